#include "stage/stageLaunch.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/core.h"
#include "engine/io/files.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/saveFile.h"

namespace stageLaunch {
namespace {

bool Plain(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// Reads the scene file and looks for "Game" with a gameScript among its root objects. A file that
// is missing or cannot be read is no stage.
bool HasStageController(const std::string& file) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = engine::files::ReadAll(file);
    } catch (const std::exception&) {
        return false;
    }
    if (bytes.empty()) return false;
    const auto scene = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (scene.is_discarded() || !scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        return false;
    for (const auto& o : scene["objects"]) {
        if (!o.is_object() || o.value("name", std::string()) != "Game" || !o.contains("components")) continue;
        for (const auto& c : o["components"])
            if (c.is_object() && c.value("type", std::string()) == "gameScript") return true;
    }
    return false;
}

std::string ScenesFolder() { return engine::Assets::DataRoot() + "/scenes"; }

// Runs the album switches in its first frame: made after the game-state service, before the scene,
// so its start comes after the service read the saves and before the stage's start.
class launchAlbumScript : public engine::Component {
    ENGINE_COMPONENT(launchAlbumScript)
public:
    int number = -1;
    bool load = false;
    int replay = 0;
    int stage = 0;
    void Start() override {
        const bool open = OpenAlbum(number);
        if (open && replay > 0) RequestReplay(stage, replay);
        else if (open && load)
            RequestLoad(stage);
        engine::Destroy(this);
    }
};
ENGINE_REGISTER_COMPONENT(launchAlbumScript)

}  // namespace

bool OpenAlbum(int number) {
    if (number < 0 || number > saveData::c_maxFileNumber) return saveData::SaveActive();
    const std::string path = saveData::AlbumPath(number);
    if (!saveFile::Taken(path)) {
        saveData::NewSave("", 0);
        if (!saveData::SaveActive()) return false;
        engine::Log::Info("tarrowick: no album " + std::to_string(number) + "; created album " +
                          std::to_string(saveData::store().m_index));
        return true;
    }
    // Read first, so that a file the game cannot use never becomes current (a stand-in would be).
    const saveFile::result file = saveFile::ReadGzip(path, saveData::c_maxFileSize);
    std::string problem = file.message;
    if (file.state == saveFile::status::read) {
        try {
            const auto album = saveData::DecodeGame(file.bytes);
            if (album && album->ver() < saveData::c_ver) problem = "an album of an old version";
        } catch (const std::exception& e) {
            problem = e.what();
        }
    } else if (problem.empty()) {
        problem = "it cannot be read";
    }
    if (file.state != saveFile::status::read || !problem.empty()) {
        engine::Log::Warning("tarrowick: --album " + std::to_string(number) + " : " + path + " : " + problem +
                             "; no album is current and the file is left as it is");
        return false;
    }
    saveData::Load(number);
    return saveData::SaveActive() && !saveData::IsStandIn();
}

void RequestLoad(int stageIndex) {
    if (!saveData::GetStageInProgress(stageIndex)) {
        engine::Log::Warning("tarrowick: --load : album " + std::to_string(saveData::store().m_index) +
                             " holds no saved arrangement of stage " + std::to_string(stageIndex + 1) +
                             "; starting it fresh");
        return;
    }
    gameStateScript::SetLoadStage();
}

void RequestReplay(int stageIndex, int mode) {
    if (!saveData::CheckStageComplete(stageIndex)) {
        engine::Log::Warning("tarrowick: --replay : album " + std::to_string(saveData::store().m_index) +
                             " has not finished stage " + std::to_string(stageIndex + 1) + "; starting it fresh");
        return;
    }
    gameStateScript::SetPlaybackStage(mode);
}

void UseAlbum(engine::Object& service, int number, bool load, const std::string& scene, int replay) {
    if (number < 0) return;
    auto* launch = service.AddComponent<launchAlbumScript>();
    launch->number = number;
    launch->load = load;
    launch->replay = replay;
    launch->stage = gameScript::StageIndexFromScene(scene, 0);
}

std::vector<std::string> StageScenes() {
    std::vector<std::string> out;
    for (const std::string& path : engine::files::List(ScenesFolder(), "*.json")) {
        const std::string file = path.substr(path.find_last_of('/') + 1);
        if (HasStageController(path)) out.push_back(file.substr(0, file.size() - 5));
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool IsStageScene(const std::string& name) {
    return Plain(name) && HasStageController(ScenesFolder() + "/" + name + ".json");
}

std::string ChooseScene(const std::optional<std::string>& stage, const std::string& scene) {
    if (stage) {
        if (IsStageScene(*stage)) return *stage;
        std::string list;
        for (const std::string& s : StageScenes()) list += (list.empty() ? "" : ", ") + s;
        engine::Log::Warning("tarrowick: \"" + *stage + "\" is not a stage; the stages are " +
                             (list.empty() ? std::string("(none)") : list) + "; starting \"" + kFirstStage + "\"");
        return kFirstStage;
    }
    return scene.empty() ? std::string(kBootScene) : scene;
}

}  // namespace stageLaunch
