#include "stage/stageLaunch.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/core.h"
#include "engine/core/json_skim.h"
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

// Looks through a scene's JSON, keeping nothing, for a root object named "Game" with a gameScript among
// its components. The stage scenes are over half a megabyte, and the scene load parses the file
// again: a document built only to look at three keys took a tenth of the first stage's start. As
// with a document, a key given twice counts by its last value, and a file that is not JSON is no stage.
class StageControllerScan : public nlohmann::json_sax<nlohmann::json> {
public:
    bool found = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool string(string_t& val) override {
        if (InRootObject() && m_key == "name") m_nameIsGame = val == "Game";
        else if (InComponent() && m_key == "type")
            m_typeIsScript = val == "gameScript";
        return true;
    }
    bool key(string_t& val) override {
        m_key = val;
        if (InRootObject() && m_key == "components") m_components = false;  // the last list counts
        return true;
    }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_object() override {
        if (InComponent()) m_components = m_components || m_typeIsScript;
        else if (InRootObject())
            found = found || (m_nameIsGame && m_components);
        m_stack.pop_back();
        return true;
    }
    bool end_array() override {
        m_stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Level {
        bool array;
        bool named;  // opened as the value of the key that matters at its depth
    };
    bool Open(bool array) {
        // The file's "objects" list, its root objects, their "components" list, the components.
        const std::size_t depth = m_stack.size();
        const bool named = (depth == 1 && array && m_key == "objects" && Named(0, false)) ||
                           (depth == 2 && !array && Named(1, true)) ||
                           (depth == 3 && array && m_key == "components" && Named(2, false)) ||
                           (depth == 4 && !array && Named(3, true)) || depth == 0;
        m_stack.push_back({array, named && (depth != 0 || !array)});
        if (InRootObject()) m_nameIsGame = m_components = false;
        if (InComponent()) m_typeIsScript = false;
        m_key.clear();
        return true;
    }
    bool Named(std::size_t depth, bool array) const { return m_stack[depth].named && m_stack[depth].array == array; }
    bool InRootObject() const { return m_stack.size() == 3 && Named(2, false); }
    bool InComponent() const { return m_stack.size() == 5 && Named(4, false); }

    std::vector<Level> m_stack;
    std::string m_key;
    bool m_nameIsGame = false, m_components = false, m_typeIsScript = false;
};

// The same look through the text without the library: the scan above reads a character at a time
// and copies every key and token, a twentieth of the first stage's start. This one skips what does
// not matter in place and answers nothing (false) wherever the library must decide: any text it does
// not take as plainly valid JSON (a byte-order mark, an error, a number that may not fit, deep nesting)
// goes to the scan above, so every answer is the library's.
class QuickStageScan : engine::JsonSkim {
public:
    using JsonSkim::JsonSkim;

    // True when the text was read; then `found` is the answer.
    bool Document() {
        space();
        if (!value(Level::root, 0)) return false;
        space();
        return m_p == m_end;
    }
    bool found = false;

private:
    // Which value is being read: the levels that matter, as in the scan above; `other` is skipped.
    enum class Level { root, objects, rootObject, components, component, other };
    bool value(Level level, int depth) {
        if (m_p < m_end && level != Level::other && *m_p == '{') return object(level, depth + 1);
        if (m_p < m_end && level != Level::other && *m_p == '[') return array(level, depth + 1);
        return skip(depth);
    }

    bool object(Level level, int depth) {
        if (depth > kMaxDepth) return false;
        bool nameIsGame = false, components = false, typeIsScript = false;
        const bool ok = items('}', [&] {
            if (m_p == m_end || *m_p != '"' || !string(&m_key)) return false;
            space();
            if (m_p == m_end || *m_p != ':') return false;
            ++m_p;
            space();
            if (m_p == m_end) return false;
            Level inner = Level::other;
            if (level == Level::root && m_key == "objects" && *m_p == '[') inner = Level::objects;
            else if (level == Level::rootObject && m_key == "components") {
                components = false;  // the last list counts
                if (*m_p == '[') inner = Level::components;
            } else if (*m_p == '"' && ((level == Level::rootObject && m_key == "name") ||
                                       (level == Level::component && m_key == "type"))) {
                if (!string(&m_text)) return false;
                if (level == Level::rootObject) nameIsGame = m_text == "Game";
                else
                    typeIsScript = m_text == "gameScript";
                return true;
            }
            if (inner != Level::components) return value(inner, depth);
            m_anyScript = false;
            if (!value(inner, depth)) return false;
            components = m_anyScript;
            return true;
        });
        if (level == Level::component) m_anyScript = m_anyScript || typeIsScript;
        else if (level == Level::rootObject)
            found = found || (nameIsGame && components);
        return ok;
    }

    bool array(Level level, int depth) {
        if (depth > kMaxDepth) return false;
        const Level inner = level == Level::objects      ? Level::rootObject
                            : level == Level::components ? Level::component
                                                         : Level::other;
        return items(']', [&] {
            if (m_p == m_end) return false;
            return value(*m_p == '{' ? inner : Level::other, depth);
        });
    }

    std::string m_key, m_text;
    bool m_anyScript = false;
};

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
    const char* text = reinterpret_cast<const char*>(bytes.data());
    const bool mark = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
    if (!mark) {
        QuickStageScan quick(text, text + bytes.size());
        if (quick.Document()) return quick.found;
    }
    StageControllerScan scan;
    return nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &scan) && scan.found;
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
