#include "stage/stageLaunch.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/io/files.h"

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

}  // namespace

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
    return scene.empty() ? std::string(kFirstStage) : scene;
}

}  // namespace stageLaunch
