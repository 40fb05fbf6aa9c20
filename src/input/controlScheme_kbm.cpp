/*
 * Answers the scheme's queries from key states and mouse motion, and loads, checks and saves the
 * binding table behind them. Loading starts from the asset's defaults and lets the player's file
 * replace the whole table if it decodes and does not clash; what went wrong with a file is noted
 * in m_file for the next save. Poll samples the mouse and Update derives the pan vector from bound
 * keys, so the axis queries return what those two last stored, while the key tests ask the
 * engine's input at the time of the call.
 */
#include "input/controlScheme_kbm.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/gzip.h"

using engine::Input;
using engine::KeyCode;
namespace Log = engine::Log;

namespace {

// A name this build does not know reads as unbound; `unknown` notes it ("None" and "Empty" name no key).
KeyCode parseKey(const std::string& name, bool* unknown = nullptr) {
    KeyCode k = KeyCode::None;
    if (engine::KeyCodeFromName(name, k)) return k;
    if (unknown && name != "Empty" && !name.empty()) *unknown = true;
    return KeyCode::None;
}

// One flag serves all four keys and every record of a table: parseKey sets it and does not clear
// it, so a single unknown name marks the whole file.
controlScheme_kbm::MappedInput parseRecord(const controlScheme::SerializedBinding& b, bool* unknown) {
    return {parseKey(b.p1, unknown), parseKey(b.p2, unknown), parseKey(b.s1, unknown), parseKey(b.s2, unknown)};
}

// Every action in order, each from the first record naming it; actions the list lacks are unbound.
std::map<InputAction, controlScheme_kbm::MappedInput> tableFrom(
    const std::vector<controlScheme::SerializedBinding>& records, bool* unknown = nullptr) {
    std::map<InputAction, controlScheme_kbm::MappedInput> table;
    for (int i = 0; i < kInputActionCount; ++i) {
        const auto action = static_cast<InputAction>(i);
        controlScheme_kbm::MappedInput m;
        const std::string_view name = InputActionName(action);
        // The search stops at the first match, so a later duplicate is neither applied nor checked
        // for unknown keys. A record whose name matches no action is passed over without a
        // warning.
        for (const auto& b : records)
            if (b.ia == name) {
                m = parseRecord(b, unknown);
                break;
            }
        table[action] = m;
    }
    return table;
}

// Compares the primary main keys alone; modifiers and secondary keys do not count. An unbound or
// absent action yields None, so a table that binds neither action clashes too (None == None).
bool clashes(const std::map<InputAction, controlScheme_kbm::MappedInput>& t) {
    auto primary = [&](InputAction a) {
        auto it = t.find(a);
        return it == t.end() ? KeyCode::None : it->second.p1;
    };
    return primary(InputAction::Gameplay_LiftAndPlace) == primary(InputAction::Menu_Back);
}

}  // namespace

void controlScheme_kbm::Init() {
    m_deviceName = "KBM";
    m_keyDisplayNames.clear();
    for (const auto& p : m_keyNamePairs) {
        KeyCode k;
        // If two pairs name the same key, the later one wins; a pair with an unknown key name is
        // skipped.
        if (engine::KeyCodeFromName(p.key, k)) m_keyDisplayNames[static_cast<int>(k)] = p.name;
    }
}

// Each activation reads the file again, so changes to the table that were not saved are replaced.
void controlScheme_kbm::OnActivate() {
    controlScheme::OnActivate();
    Load();
}

std::string controlScheme_kbm::BindingsFilePath() { return engine::files::PersistentDataPath() + "/bindings_kbm.sav"; }

void controlScheme_kbm::Load() {
    // The defaults go in first because readFile either replaces the whole table or leaves it
    // untouched.
    currentBindings = tableFrom(defaultBindings);
    const std::string path = BindingsFilePath();
    readFile(path);
    if (!clashes(currentBindings)) return;
    // Only the defaults can be left clashing: a clashing file is never taken.
    Log::Error("Load : " + std::string(InputActionName(InputAction::Gameplay_LiftAndPlace)) + " and " +
               std::string(InputActionName(InputAction::Menu_Back)) +
               " share their primary key in the default bindings; keeping the defaults");
}

void controlScheme_kbm::readFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadBindingFile(path, bytes)) return;
    // Decoding fills a local table, so an exception halfway cannot leave currentBindings partly
    // overwritten.
    std::map<InputAction, MappedInput> table;
    bool unknown = false;
    try {
        table = tableFrom(DecodeBindings(bytes).Records(), &unknown);
    } catch (const std::exception& e) {
        Log::Error("Load : " + path + ": " + e.what());
        // Only the suffix is recorded here; the damaged file stays in place until a save is about
        // to overwrite it.
        m_file.asideSuffix = ".damaged";
        return;
    }
    if (clashes(table)) {
        // The pointer button and Back on one key would lock the player out of the menus: the
        // file is kept aside for them to look at, and the defaults apply.
        const std::string clash = path + " gives " + std::string(InputActionName(InputAction::Gameplay_LiftAndPlace)) +
                                  " and " + std::string(InputActionName(InputAction::Menu_Back)) + " one primary key; ";
        std::string reason;
        const std::string kept = KeepAside(path, ".clash", &reason);
        if (kept.empty()) {
            Log::Warning(clash + reason + ", so it stays and is not written over this run; using the default bindings");
            // The file could not be moved aside, so writing is blocked instead; otherwise the next
            // save would destroy the bindings the player is meant to look at.
            m_file.writeRefused = true;
        } else {
            Log::Warning(clash + "kept as " + kept + "; using the default bindings");
        }
        return;
    }
    currentBindings = std::move(table);
    if (unknown) {
        Log::Warning(path +
                     " names keys this build does not know; they are unbound, and the file is kept aside "
                     "before the next save");
        // A save would write these keys as "None" and lose their names, hence the copy kept under
        // this suffix.
        m_file.asideSuffix = ".unknown";
    }
    Log::Info(path + " loaded successfully");
}

void controlScheme_kbm::RevertToDefault() {
    // The file has to go before Load runs, or Load would read the old bindings straight back over
    // the defaults.
    DeleteForRevert(BindingsFilePath());
    Load();
}

void controlScheme_kbm::Save() {
    std::vector<SerializedBinding> records;
    // A key code without a name is stored as "None", since an empty text would not tell a reader
    // that the slot is unbound.
    auto name = [](KeyCode k) {
        std::string_view n = engine::KeyCodeName(k);
        return std::string(n.empty() ? "None" : n);
    };
    for (const auto& [action, m] : currentBindings)
        records.emplace_back(std::string(InputActionName(action)), name(m.p1), name(m.p2), name(m.s1), name(m.s2));
    const std::string path = BindingsFilePath();
    // Asked before any encoding, because the notes left by readFile can forbid the write.
    if (!MayWrite(path)) return;
    try {
        const auto bytes = engine::gzip::Compress(EncodeBindings(BindingList::FromRecords(std::move(records))));
        // A temporary file renamed into place: a failed write keeps the old bindings file whole.
        engine::files::WriteAll(path, bytes);
        // Reached only when the write did not throw: the file on disk now holds this table, so an
        // earlier refused read no longer matters.
        m_file.readRefused = false;
        Log::Info(path + " saved successfully");
    } catch (const std::exception& e) {
        Log::Error(path + "Exception: " + e.what());
    }
}

void controlScheme_kbm::Poll() {
    m_mouse = {Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
    m_mouseRaw = {Input::GetAxisRaw("Mouse X"), Input::GetAxisRaw("Mouse Y")};
}

// Opposite keys held together cancel: with panSpeed 0.2, right plus left gives 0.2 - 0.2 = 0.
// Diagonals are not normalised, so up and right give (0.2, 0.2).
void controlScheme_kbm::Update() {
    auto d = [&](InputAction a) { return IsInputActionDown(a); };
    m_screenPan.x = (d(InputAction::Gameplay_SPMove_Right) ? panSpeed : 0.0f) +
                    (d(InputAction::Gameplay_SPMove_Left) ? -panSpeed : 0.0f);
    m_screenPan.y = (d(InputAction::Gameplay_SPMove_Up) ? panSpeed : 0.0f) +
                    (d(InputAction::Gameplay_SPMove_Down) ? -panSpeed : 0.0f);
}

// An action missing from the table is passed on as a null binding, so TestAction has to accept
// null.
bool controlScheme_kbm::test(InputAction action, ActionTest t) const {
    auto it = currentBindings.find(action);
    return TestAction(
        it == currentBindings.end() ? nullptr : &it->second, t, [](KeyCode k) { return Input::GetKey(k); },
        [](KeyCode k) { return Input::GetKeyDown(k); }, [](KeyCode k) { return Input::GetKeyUp(k); });
}

bool controlScheme_kbm::IsInputActionDown(InputAction a) { return test(a, ActionTest::Down); }
bool controlScheme_kbm::IsInputActionPressed(InputAction a) { return test(a, ActionTest::Pressed); }
bool controlScheme_kbm::IsInputActionReleased(InputAction a) { return test(a, ActionTest::Released); }

engine::Vector2 controlScheme_kbm::GetAxis2D(InputAction a) {
    return a == InputAction::Gameplay_CursorMove ? m_mouse : engine::Vector2{};
}

// The pan vector is available through this raw query alone; GetAxis2D answers zero for the same
// action.
engine::Vector2 controlScheme_kbm::GetAxis2DRaw(InputAction a) {
    if (a == InputAction::Gameplay_CursorMove) return m_mouseRaw;
    if (a == InputAction::Gameplay_ScreenPanMove) return m_screenPan;
    return {};
}

// This and the next three queries use the engine's named axes and buttons, not currentBindings, so
// rebinding an action does not change them.
float controlScheme_kbm::GetHorizontalAxis() { return Input::GetAxisRaw("Horizontal"); }
float controlScheme_kbm::GetVerticalAxis() { return Input::GetAxisRaw("Vertical"); }
bool controlScheme_kbm::IsSubmitButtonPressed() { return Input::GetButtonDown("Submit"); }
bool controlScheme_kbm::IsCancelButtonPressed() { return Input::GetButtonDown("Cancel"); }

// "Down" means held here (GetKey), while "Pressed" below means went down this frame (GetKeyDown).
// Mouse buttons are included because they are key codes.
bool controlScheme_kbm::AnyKeyOrButtonDown() {
    for (int i = 0; i < engine::kKeyCodeCount; ++i)
        if (Input::GetKey(static_cast<KeyCode>(i))) return true;
    return false;
}

bool controlScheme_kbm::AnyKeyOrButtonPressed() {
    for (int i = 0; i < engine::kKeyCodeCount; ++i)
        if (Input::GetKeyDown(static_cast<KeyCode>(i))) return true;
    return false;
}

// Judges the motion stored by the last Poll, with no dead zone: any non-zero raw value counts.
bool controlScheme_kbm::AnyAxisMoved() { return m_mouseRaw.x != 0 || m_mouseRaw.y != 0; }

std::string controlScheme_kbm::GetKeyName(KeyCode key) const {
    auto it = m_keyDisplayNames.find(static_cast<int>(key));
    if (it != m_keyDisplayNames.end()) return it->second;
    return std::string(engine::KeyCodeName(key));
}

std::string controlScheme_kbm::GetBindingString(InputAction action, int layoutSlot) {
    // Covers a caller that asks for texts before the scheme was ever activated; Load fills in
    // every action.
    if (currentBindings.empty()) Load();
    if (currentBindings.empty()) {
        Log::Warning("No bindings loaded.");
        return "";
    }
    auto it = currentBindings.find(action);
    if (it == currentBindings.end() || (layoutSlot != 0 && layoutSlot != 1)) return "";
    // Slot 0 is the primary pair and slot 1 the secondary. The main key is written before its
    // modifier, so main A with modifier LeftShift reads "A + LeftShift" when neither has a display
    // name.
    const KeyCode main = layoutSlot == 0 ? it->second.p1 : it->second.s1;
    const KeyCode mod = layoutSlot == 0 ? it->second.p2 : it->second.s2;
    std::string s = GetKeyName(main);
    if (mod != KeyCode::None) s += " + " + GetKeyName(mod);
    return s;
}

std::shared_ptr<controlScheme_kbm> controlScheme_kbm::FromJson(const std::string& text, const std::string& file) {
    auto scheme = std::make_shared<controlScheme_kbm>();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        Log::Warning("controlScheme_kbm : " + file + ": " + e.what());
        // Unparsable text still gives a usable scheme with default fields, not null.
        return scheme;
    }
    auto warn = [&](const std::string& what) { Log::Warning("controlScheme_kbm : " + file + ": " + what); };
    // A missing or non-text field becomes "Empty", which parseKey takes as unbound without marking
    // it unknown. The contains test must come first, as indexing a const object with an absent key
    // is undefined.
    auto str = [](const nlohmann::json& o, const char* k) {
        return o.contains(k) && o[k].is_string() ? o[k].get<std::string>() : std::string("Empty");
    };
    if (j.contains("defaultBindings") && j["defaultBindings"].is_array()) {
        for (const auto& b : j["defaultBindings"]) {
            if (!b.is_object()) {
                warn("defaultBindings: expected an object");
                continue;
            }
            scheme->defaultBindings.emplace_back(str(b, "ia"), str(b, "p1"), str(b, "p2"), str(b, "s1"), str(b, "s2"));
        }
    } else {
        warn("no defaultBindings list");
    }
    if (j.contains("m_keyNamePairs") && j["m_keyNamePairs"].is_array()) {
        for (const auto& p : j["m_keyNamePairs"])
            if (p.is_object() && p.contains("key") && p.contains("name") && p["key"].is_string() &&
                p["name"].is_string())
                scheme->m_keyNamePairs.push_back({p["key"].get<std::string>(), p["name"].get<std::string>()});
            else
                warn("m_keyNamePairs: expected {\"key\", \"name\"}");
    }
    if (j.contains("panSpeed")) {
        if (j["panSpeed"].is_number()) scheme->panSpeed = j["panSpeed"].get<float>();
        else
            warn("panSpeed: expected a number");
    }
    return scheme;
}

void controlScheme_kbm::RegisterLoader() {
    static std::once_flag once;
    // Called both from the static initialiser below and explicitly, so the flag keeps the
    // registration to one.
    std::call_once(once, [] {
        engine::Assets::RegisterLoader<controlScheme_kbm>(
            [](const std::string& path) -> std::shared_ptr<controlScheme_kbm> {
                std::string text;
                // Null is returned only if the text cannot be read; malformed text goes through
                // FromJson and yields a default scheme.
                return ReadAssetText(path, "controlScheme_kbm", text) ? FromJson(text, path) : nullptr;
            });
    });
}

namespace {
// The variable exists for its initialiser, which registers the loader during static
// initialisation.
const bool s_loaderRegistered = [] {
    controlScheme_kbm::RegisterLoader();
    return true;
}();
}  // namespace
