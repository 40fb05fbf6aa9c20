// Which scene the game opens with: the stage named by "--stage", a scene named by "--scene", or the
// boot scene (intro, logo, then the title).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace stageLaunch {

inline constexpr const char* kFirstStage = "1_childRoom";
inline constexpr const char* kBootScene = "boot";

// The scenes under data/scenes whose object "Game" carries the stage controller, sorted by name.
std::vector<std::string> StageScenes();
// Whether name is a plain scene name (no folder parts) of a stage scene.
bool IsStageScene(const std::string& name);
// The scene to open: a valid stage; else a given scene; else the boot scene. A stage name that is
// not a stage scene (an empty one included) warns with the list of stage scenes and gives the first
// stage.
std::string ChooseScene(const std::optional<std::string>& stage, const std::string& scene);

// "--album N": makes that album current once the saves are read. A missing album is created (as the
// next free number, which is logged); one that cannot be read (or is of an old version) is warned
// about and left as it is on disk, and then no album is current. True when an album is current.
bool OpenAlbum(int number);
// "--load": the stage's load flag, when the current album holds a saved arrangement of that stage
// (otherwise it starts fresh, with a warning).
void RequestLoad(int stageIndex);
// Both, at the right moment: after the game-state service read the saves and before the stage
// starts. The service object is the one of the persistent service; the scene the one being opened.
void UseAlbum(engine::Object& service, int number, bool load, const std::string& scene, int replay = 0);
// "--replay M": the stage's replay flag, when the current album holds it finished (otherwise it
// starts fresh, with a warning).
void RequestReplay(int stageIndex, int mode);

}  // namespace stageLaunch
