// Which scene the game opens with: the stage named by "--stage", a scene named by "--scene", or the
// first stage.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace stageLaunch {

inline constexpr const char* kFirstStage = "1_childRoom";

// The scenes under data/scenes whose object "Game" carries the stage controller, sorted by name.
std::vector<std::string> StageScenes();
// Whether name is a plain scene name (no folder parts) of a stage scene.
bool IsStageScene(const std::string& name);
// The scene to open: a valid stage; else a given scene; else the first stage. A stage name that is
// not a stage scene (an empty one included) warns with the list of stage scenes and gives the first
// stage.
std::string ChooseScene(const std::optional<std::string>& stage, const std::string& scene);

}  // namespace stageLaunch
