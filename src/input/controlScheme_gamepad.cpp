/*
 * Turns a polled controller into action states, axes, prompt icons and rebinds. FromJson builds
 * the scheme from its asset, Init then completes the profiles' manifests and finds the fallback,
 * and Load picks the profile by device name and lays the saved bindings over the defaults. Poll
 * keeps two snapshots of the inputs, the current and the previous one, and the action queries read
 * them through the binding table. So Poll has to run before the queries and before UpdateRebind,
 * which looks for a released button in the same two snapshots.
 */
#include "input/controlScheme_gamepad.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/gzip.h"
#include "engine/platform/input.h"
#include "engine/render/sprite.h"
#include "input/inputHandler.h"
#include "input/vibrationScript.h"

using engine::Controllers;
using engine::Vector2;
namespace Log = engine::Log;
using GI = controlScheme_gamepad::GamepadInput;

namespace {

// The position of a name is its GamepadInput value, and these strings are also what the binding
// file and the asset store. Reordering the table renames inputs, and changing a string makes older
// records of it read as unbound.
constexpr std::string_view c_inputNames[] = {
    "None",           "LeftStick",     "RightStick",    "ActionBottomRow1", "ActionBottomRow2", "ActionBottomRow3",
    "ActionTopRow1",  "ActionTopRow2", "ActionTopRow3", "LeftShoulder1",    "LeftShoulder2",    "RightShoulder1",
    "RightShoulder2", "Center1",       "Center2",       "Center3",          "LeftStickButton",  "RightStickButton",
    "DPadUp",         "DPadRight",     "DPadDown",      "DPadLeft",         "LeftStickUp",      "LeftStickRight",
    "LeftStickDown",  "LeftStickLeft", "RightStickUp",  "RightStickRight",  "RightStickDown",   "RightStickLeft",
};
// Checks the count only. An order that differs from the enum still compiles and gives the wrong
// names.
static_assert(std::size(c_inputNames) == controlScheme_gamepad::c_inputCount);

// The range of real buttons, D-pad included. The whole sticks lie before it and the stick
// directions after it, so loops over this range neither report nor capture stick movement.
constexpr int c_firstButton = static_cast<int>(GI::ActionBottomRow1), c_lastButton = static_cast<int>(GI::DPadLeft);

// Compares the squared length, so a stick counts as centred below a length of about 0.00001. This
// absorbs rounding noise and is no dead zone: a lean of 0.01 squares to 0.0001 and counts as
// moved.
bool isZero(Vector2 v) { return v.x * v.x + v.y * v.y < 1e-10f; }

// A name this build does not know reads as unbound; `unknown` notes it ("None" and "Empty" name no input).
GI parseInput(const std::string& name, bool* unknown) {
    GI g = GI::None;
    if (controlScheme_gamepad::InputFromName(name, g)) return g;
    // The flag is only ever set here, so one flag can gather the result of many names.
    if (unknown && name != "Empty" && !name.empty()) *unknown = true;
    return GI::None;
}

// Builds a complete table: each action gets an entry, and one without a record is left with all
// four codes unbound. Records whose action name matches nothing are ignored and do not set the
// unknown flag.
std::map<InputAction, controlScheme_gamepad::MappedInput> tableFrom(
    const std::vector<controlScheme::SerializedBinding>& records, bool* unknown = nullptr) {
    std::map<InputAction, controlScheme_gamepad::MappedInput> table;
    for (int i = 0; i < kInputActionCount; ++i) {
        const auto action = static_cast<InputAction>(i);
        controlScheme_gamepad::MappedInput m;
        const std::string_view name = InputActionName(action);
        for (const auto& b : records)
            if (b.ia == name) {
                m = {parseInput(b.p1, unknown), parseInput(b.p2, unknown), parseInput(b.s1, unknown),
                     parseInput(b.s2, unknown)};
                // With duplicate records for one action the first one counts.
                break;
            }
        table[action] = m;
    }
    return table;
}

std::string noFallback(const std::string& name) {
    return "No default fallback device profile has been set! Unable to find '" + name + "' profile.";
}

}  // namespace

std::string_view controlScheme_gamepad::InputName(GamepadInput i) {
    const int n = static_cast<int>(i);
    // A value outside the table gives an empty name, which parseInput reads back as unbound
    // without noting it as unknown.
    return n >= 0 && n < c_inputCount ? c_inputNames[n] : std::string_view{};
}

// Exact, case-sensitive match. On failure the output keeps the value the caller gave it.
bool controlScheme_gamepad::InputFromName(std::string_view name, GamepadInput& out) {
    for (int i = 0; i < c_inputCount; ++i)
        if (c_inputNames[i] == name) {
            out = static_cast<GamepadInput>(i);
            return true;
        }
    return false;
}

controlScheme_gamepad::DeviceProfile controlScheme_gamepad::DeviceProfile::Clone(const DeviceProfile& o) {
    DeviceProfile p;
    // The changed name means the copy no longer matches its source's name, either as the fallback
    // or in a binding file.
    p.m_name = o.m_name + " (Clone)";
    p.m_idTags = o.m_idTags;
    // Copies the list of pointers, so both profiles share the same InputInfo objects and a changed
    // icon shows in both.
    p.m_inputManifest = o.m_inputManifest;
    return p;
}

std::string controlScheme_gamepad::BindingsFilePath() {
    return engine::files::PersistentDataPath() + "/bindings_gamepad.sav";
}

// ---- init, load, save --------------------------------------------------------------------------------

void controlScheme_gamepad::Init() {
    // A handler starting anew starts from a quiet controller and an untouched file.
    m_file = {};
    m_curGamepadButtonState.fill(false);
    m_prevGamepadButtonState.fill(false);
    m_leftJoystick = m_rightJoystick = m_leftJoystickRaw = m_rightJoystickRaw = {};
    // Slot 0 means no controller has been seen. The first Poll that finds one then sees a change
    // of slot and fetches the device name.
    m_currentActiveGamepadSlot = 0;
    m_menuAcceptLock = false;
    m_defaultFallback = nullptr;
    for (auto& profile : m_deviceProfiles) {
        if (!profile) continue;
        // Icons are looked up by input value, so each manifest is brought to exactly one place per
        // input: a short one grows with null places, filled below, and a longer one is cut.
        profile->m_inputManifest.resize(static_cast<size_t>(c_inputCount));
        for (int i = 0; i < c_inputCount; ++i) {
            auto& entry = profile->m_inputManifest[static_cast<size_t>(i)];
            if (!entry) entry = std::make_shared<InputInfo>();
            entry->m_name = std::string(c_inputNames[i]);
        }
        // There is no break, so if several profiles carry the fallback name the last one is used.
        if (profile->m_name == m_defaultFallbackName) m_defaultFallback = profile;
    }
    if (!m_defaultFallback) Log::Error(noFallback(m_defaultFallbackName));
}

void controlScheme_gamepad::OnActivate() {
    controlScheme::OnActivate();
    // The bindings are read again on each activation, using the device name that the latest Poll
    // stored.
    Load();
}

void controlScheme_gamepad::Load() {
    // Cleared first, so a profile matched for an earlier device cannot outlive a failed search.
    m_currentDeviceProfile = nullptr;
    if (!m_deviceName.empty())
        for (const auto& profile : m_deviceProfiles) {
            if (!profile) continue;
            // A profile matches when one of its tags occurs anywhere in the device name: the tag
            // "Pad" matches "Wireless Pad 2". The first matching profile wins, so specific tags
            // belong before general ones in the asset.
            const bool match = std::any_of(profile->m_idTags.begin(), profile->m_idTags.end(), [&](const auto& tag) {
                // An empty string is found in every name, so without this check an empty tag would
                // match every device.
                return !tag.empty() && m_deviceName.find(tag) != std::string::npos;
            });
            if (match) {
                m_currentDeviceProfile = profile;
                break;
            }
        }
    if (!m_currentDeviceProfile) {
        if (!m_defaultFallback) {
            Log::Error(noFallback(m_defaultFallbackName));
            // Leaves without a profile and with the binding table as it was. GetIcons and
            // GetBindingString check for this state after their own call of Load.
            return;
        }
        Log::Info("No Device Profile found with device name '" + m_deviceName + "'. Using default device profile '" +
                  m_defaultFallbackName + "'.");
        m_currentDeviceProfile = m_defaultFallback;
    }
    // The defaults go in first, so whenever readFile gives up early they are what remains.
    m_currentBindings = tableFrom(m_defaultBindings);
    const std::string path = BindingsFilePath();
    readFile(path);
    // Comes after the file, because the handler's stick setting decides the stick roles, whatever
    // the file or the defaults say.
    RefreshAnalogSticks();
}

void controlScheme_gamepad::readFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // Covers a missing file as well as an unreadable or damaged one; ReadBindingFile has already
    // logged and flagged what needs it.
    if (!ReadBindingFile(path, bytes)) return;
    std::vector<DeviceBindings> profiles;
    try {
        // The whole file is decoded before the table is touched, so a file that breaks off halfway
        // leaves no mixture of saved and default bindings.
        profiles = DecodeGamepadBindings(bytes);
    } catch (const std::exception& e) {
        Log::Error("Load : " + path + ": " + e.what());
        // The bytes unpacked but their content did not decode. The suffix makes MayWrite move the
        // file aside before the next save.
        m_file.asideSuffix = ".damaged";
        return;
    }
    bool known = false, unknown = false;
    for (const DeviceBindings& d : profiles) {
        const bool found = std::any_of(m_deviceProfiles.begin(), m_deviceProfiles.end(),
                                       [&](const auto& p) { return p && p->m_name == d.name; });
        if (!found) {
            Log::Warning("Could not find DeviceProfile '" + d.name + "'");
            continue;
        }
        known = true;
        // Each known profile replaces the whole table, so the last one in the file decides. Save
        // writes the same list under every profile, so for a file it wrote the order makes no
        // difference. The unknown flag carries over from one list to the next.
        m_currentBindings = tableFrom(d.list.Records(), &unknown);
    }
    // A file with no profiles at all is not treated as unknown: the defaults apply and the next
    // save may replace it directly.
    if (!profiles.empty() && !known) {
        Log::Warning(path +
                     " names no device profile this build knows; the defaults apply, and the file is kept "
                     "aside before the next save");
        m_file.asideSuffix = ".unknown";
    } else if (unknown) {
        Log::Warning(path +
                     " names inputs this build does not know; they are unbound, and the file is kept aside "
                     "before the next save");
        m_file.asideSuffix = ".unknown";
    }
    Log::Info(path + " loaded successfully");
}

void controlScheme_gamepad::Save() {
    std::vector<SerializedBinding> records;
    // The map yields actions in ascending order, so unchanged bindings produce the records in the
    // same order, which the byte comparison below relies on.
    for (const auto& [action, m] : m_currentBindings)
        records.emplace_back(std::string(InputActionName(action)), std::string(InputName(m.p1)),
                             std::string(InputName(m.p2)), std::string(InputName(m.s1)), std::string(InputName(m.s2)));
    const BindingList list = BindingList::FromRecords(std::move(records));
    std::vector<DeviceBindings> profiles;
    // Bindings belong to the player and not to one device, so the one list is stored under each
    // profile's name.
    for (const auto& p : m_deviceProfiles)
        if (p) profiles.push_back({p->m_name, list});
    const std::string path = BindingsFilePath();
    // May move the existing file aside. The comparison below then finds nothing at the path and
    // the new file is written.
    if (!MayWrite(path)) return;
    try {
        const std::vector<std::uint8_t> bytes = engine::gzip::Compress(EncodeGamepadBindings(profiles));
        // The durable write is nearly all of a save's time: bindings the file already holds are not
        // written again. Otherwise a temporary file renamed into place, so a failed write keeps the
        // old bindings file whole.
        const engine::files::StoredFile held = engine::files::ReadStored(path, 1u << 20);
        if (!held.read() || held.bytes != bytes) engine::files::WriteAll(path, bytes);
        // Reached only when the file holds the current bindings, so after a revert that could not
        // delete the old file, reading is allowed again.
        m_file.readRefused = false;
        Log::Info(path + " saved successfully");
    } catch (const std::exception& e) {
        Log::Error(path + "Exception: " + e.what());
    }
}

void controlScheme_gamepad::RevertToDefault() {
    // Must come before Load. Either the file is gone or readRefused is set, and in both cases Load
    // ends up with the defaults.
    DeleteForRevert(BindingsFilePath());
    Load();
}

void controlScheme_gamepad::RefreshAnalogSticks() {
    // Asked quietly: a scheme used before any handler exists keeps the usual roles.
    const inputHandler* h = inputHandler::state().m_instance.get();
    // Without a handler this is false, so the normal column applies.
    const bool reversed = h && h->m_areAnalogSticksReversed;
    const struct {
        InputAction action;
        GI normal, swapped;
    } roles[] = {
        {InputAction::Menu_Navigate, GI::LeftStick, GI::RightStick},
        {InputAction::Gameplay_CursorMove, GI::LeftStick, GI::RightStick},
        {InputAction::Gameplay_ScreenPanMove, GI::RightStick, GI::LeftStick},
        {InputAction::Floorplan_Up, GI::RightStickUp, GI::LeftStickUp},
        {InputAction::Floorplan_Down, GI::RightStickDown, GI::LeftStickDown},
    };
    // Assigns the role outright and does not exchange the two sticks, so repeated calls give the
    // same result. Only the primary input is replaced: with reversed sticks Floorplan_Up gets
    // LeftStickUp, and its modifier and secondary stay as they are.
    for (const auto& r : roles)
        if (auto it = m_currentBindings.find(r.action); it != m_currentBindings.end())
            it->second.p1 = reversed ? r.swapped : r.normal;
}

void controlScheme_gamepad::RefreshDerivedTriggers() {
    auto gameplayPrimary = [&](GI input) {
        // Walks the actions by number, so the gameplay actions must stay contiguous between these
        // two enum members. Only primary inputs are compared; a secondary use of the trigger does
        // not block it.
        for (int a = static_cast<int>(InputAction::Gameplay_CursorMove);
             a <= static_cast<int>(InputAction::Gameplay_ChangeZoneRight); ++a)
            if (auto it = m_currentBindings.find(static_cast<InputAction>(a));
                it != m_currentBindings.end() && it->second.p1 == input)
                return true;
        return false;
    };
    // The secondary input of the two zone actions follows from their primary: LeftShoulder1 brings
    // LeftShoulder2 along unless a gameplay action has that as its primary. If another gameplay
    // action is rebound to LeftShoulder2, the zone action's secondary becomes None. Whatever the
    // secondary held before is replaced.
    for (InputAction a : {InputAction::Gameplay_ChangeZoneLeft, InputAction::Gameplay_ChangeZoneRight}) {
        auto it = m_currentBindings.find(a);
        if (it == m_currentBindings.end()) continue;
        MappedInput& m = it->second;
        if (m.p1 == GI::LeftShoulder1 && !gameplayPrimary(GI::LeftShoulder2)) m.s1 = GI::LeftShoulder2;
        else if (m.p1 == GI::RightShoulder1 && !gameplayPrimary(GI::RightShoulder2))
            m.s1 = GI::RightShoulder2;
        else
            m.s1 = GI::None;
    }
}

// ---- polling -------------------------------------------------------------------------------------------

void controlScheme_gamepad::Poll() {
    // Returns before the snapshots move, so both stay as they were while the controllers are not
    // ready.
    if (!Controllers::ready()) return;
    // Must precede every change of the current states. Pressed and released are the difference
    // between the two arrays, so a second Poll in the same frame would wipe out the edges.
    m_prevGamepadButtonState = m_curGamepadButtonState;
    const int active = Controllers::lastActive();
    if (active < 0) {
        // No controller (never one, or the last was pulled out): everything goes up and the
        // sticks centre, so nothing stays held and a leaning stick switches nothing.
        m_curGamepadButtonState.fill(false);
        // The slot number is kept, so state still answers and a button held at the moment of loss
        // reports one release.
        m_leftJoystick = m_rightJoystick = m_leftJoystickRaw = m_rightJoystickRaw = {};
        return;
    }
    m_leftJoystick = Controllers::GetAxis2D(m_actionIdLeftStickX, m_actionIdLeftStickY);
    m_leftJoystickRaw = Controllers::GetAxis2DRaw(m_actionIdLeftStickX, m_actionIdLeftStickY);
    m_rightJoystick = Controllers::GetAxis2D(m_actionIdRightStickX, m_actionIdRightStickY);
    m_rightJoystickRaw = Controllers::GetAxis2DRaw(m_actionIdRightStickX, m_actionIdRightStickY);
    auto& cur = m_curGamepadButtonState;
    // A whole stick counts as held by its raw value, while the directions below use the other
    // reading, so the two can disagree for a slight lean.
    cur[static_cast<size_t>(GI::LeftStick)] = !isZero(m_leftJoystickRaw);
    cur[static_cast<size_t>(GI::RightStick)] = !isZero(m_rightJoystickRaw);
    for (int i = c_firstButton; i <= c_lastButton; ++i)
        cur[static_cast<size_t>(i)] = Controllers::GetButton(m_gamepadInputActionIds[static_cast<size_t>(i)]);
    // Up and right are positive. A diagonal sets two directions at once: (0.3, -0.2) holds right
    // and down, and a centred stick holds none.
    auto directions = [&](Vector2 v, GI up, GI right, GI down, GI left) {
        cur[static_cast<size_t>(up)] = v.y > 0;
        cur[static_cast<size_t>(right)] = v.x > 0;
        cur[static_cast<size_t>(down)] = v.y < 0;
        cur[static_cast<size_t>(left)] = v.x < 0;
    };
    directions(m_leftJoystick, GI::LeftStickUp, GI::LeftStickRight, GI::LeftStickDown, GI::LeftStickLeft);
    directions(m_rightJoystick, GI::RightStickUp, GI::RightStickRight, GI::RightStickDown, GI::RightStickLeft);
    // The slot is the controller's index plus one, leaving 0 for none. The rest runs only when a
    // different controller takes over, so the name lookup and the XInput switching do not happen
    // every frame.
    if (active + 1 == m_currentActiveGamepadSlot) return;
    m_currentActiveGamepadSlot = active + 1;
    vibrationScript::SetJoystick(active);
    if (m_allowXInputToggling && m_startWithXInputOn) {
        // The name is looked up in the list as it stands with XInput off, and XInput is turned on
        // again afterwards. The list must therefore be read between the two calls. If no joystick
        // has this slot's id, the name stays "<Unknown>".
        Controllers::SetXInput(false);
        m_deviceName = "<Unknown>";
        for (const auto& c : Controllers::list())
            if (c.type == engine::ControllerType::Joystick && c.id + 1 == m_currentActiveGamepadSlot) {
                m_deviceName = c.name;
                break;
            }
        Controllers::SetXInput(true);
    } else {
        m_deviceName = Controllers::info(active).name;
    }
}

void controlScheme_gamepad::Update() {
    // The lock falls once Menu_Accept is up, so a press begun before or during the rebind cannot
    // submit a menu.
    if (m_menuAcceptLock && !IsInputActionDown(InputAction::Menu_Accept)) m_menuAcceptLock = false;
}

// ---- queries ----------------------------------------------------------------------------------------------

bool controlScheme_gamepad::state(GI i, bool current) const {
    const int n = static_cast<int>(i);
    // None is value 0 and reads as not held. Before the first controller is seen, every input
    // does.
    if (n <= 0 || n >= c_inputCount || m_currentActiveGamepadSlot <= 0) return false;
    return current ? m_curGamepadButtonState[static_cast<size_t>(n)] : m_prevGamepadButtonState[static_cast<size_t>(n)];
}

bool controlScheme_gamepad::test(InputAction action, ActionTest t) const {
    auto it = m_currentBindings.find(action);
    // Went down means held now and not in the previous snapshot, went up the reverse. A missing
    // action passes null, which TestAction answers with false.
    return TestAction(
        it == m_currentBindings.end() ? nullptr : &it->second, t, [&](GI i) { return state(i, true); },
        [&](GI i) { return state(i, true) && !state(i, false); },
        [&](GI i) { return !state(i, true) && state(i, false); });
}

bool controlScheme_gamepad::IsInputActionDown(InputAction a) { return test(a, ActionTest::Down); }
bool controlScheme_gamepad::IsInputActionPressed(InputAction a) { return test(a, ActionTest::Pressed); }
bool controlScheme_gamepad::IsInputActionReleased(InputAction a) { return test(a, ActionTest::Released); }

Vector2 controlScheme_gamepad::stick(GI i, bool raw) const {
    // Only the two whole sticks carry an axis; a button or a single stick direction gives zero.
    if (m_currentActiveGamepadSlot <= 0) return {};
    if (i == GI::LeftStick) return raw ? m_leftJoystickRaw : m_leftJoystick;
    if (i == GI::RightStick) return raw ? m_rightJoystickRaw : m_rightJoystick;
    return {};
}

Vector2 controlScheme_gamepad::axis(InputAction a, bool raw) const {
    auto it = m_currentBindings.find(a);
    if (it == m_currentBindings.end()) return {};
    const Vector2 v = stick(it->second.p1, raw);
    // The secondary stick is read only while the primary is centred, so the two are not added
    // together. Modifiers play no part in axes.
    return isZero(v) ? stick(it->second.s1, raw) : v;
}

Vector2 controlScheme_gamepad::GetAxis2D(InputAction a) { return axis(a, false); }
Vector2 controlScheme_gamepad::GetAxis2DRaw(InputAction a) { return axis(a, true); }

float controlScheme_gamepad::GetHorizontalAxis() {
    // Adds the digital directions to the stick. Left and right held together cancel out, and a
    // stick at 0.6 with right held makes 1.6, which the clamp brings back to 1.
    const float x = GetAxis2D(InputAction::Menu_Navigate).x -
                    (IsInputActionDown(InputAction::Menu_NavigateLeft) ? 1.0f : 0.0f) +
                    (IsInputActionDown(InputAction::Menu_NavigateRight) ? 1.0f : 0.0f);
    return std::clamp(x, -1.0f, 1.0f);
}

float controlScheme_gamepad::GetVerticalAxis() {
    const float y = GetAxis2D(InputAction::Menu_Navigate).y +
                    (IsInputActionDown(InputAction::Menu_NavigateUp) ? 1.0f : 0.0f) -
                    (IsInputActionDown(InputAction::Menu_NavigateDown) ? 1.0f : 0.0f);
    return std::clamp(y, -1.0f, 1.0f);
}

bool controlScheme_gamepad::IsSubmitButtonPressed() {
    // The lock covers submit only; IsInputActionPressed itself still reports the press, and cancel
    // is not held back.
    return !m_menuAcceptLock && IsInputActionPressed(InputAction::Menu_Accept);
}
bool controlScheme_gamepad::IsCancelButtonPressed() { return IsInputActionPressed(InputAction::Menu_Back); }

bool controlScheme_gamepad::AnyKeyOrButtonDown() {
    for (int i = c_firstButton; i <= c_lastButton; ++i)
        if (m_curGamepadButtonState[static_cast<size_t>(i)]) return true;
    return false;
}

bool controlScheme_gamepad::AnyKeyOrButtonPressed() {
    // Compares button by button, so a new press is noticed even while another button is being
    // held.
    for (int i = c_firstButton; i <= c_lastButton; ++i)
        if (m_curGamepadButtonState[static_cast<size_t>(i)] && !m_prevGamepadButtonState[static_cast<size_t>(i)])
            return true;
    return false;
}

bool controlScheme_gamepad::AnyAxisMoved() { return !isZero(m_leftJoystick) || !isZero(m_rightJoystick); }

controlScheme::SpriteArray controlScheme_gamepad::GetIcons(InputAction action, int slot, bool tutorial) {
    // Lets prompts be asked for before the scheme was activated.
    if (!m_currentDeviceProfile || m_currentBindings.empty()) Load();
    if (!m_currentDeviceProfile || m_currentBindings.empty()) {
        Log::Warning("No current device or fallback profile.");
        return nullptr;
    }
    auto it = m_currentBindings.find(action);
    if (it == m_currentBindings.end() || (slot != 0 && slot != 1)) return nullptr;
    const MappedInput& m = it->second;
    const GI main = slot == 0 ? m.p1 : m.s1, mod = slot == 0 ? m.p2 : m.s2;
    const auto& manifest = m_currentDeviceProfile->m_inputManifest;
    auto icon = [&](GI i, bool tut) -> std::shared_ptr<engine::Sprite> {
        const auto n = static_cast<size_t>(i);
        // A missing place gives a null icon and not a shorter list, so callers must expect null
        // entries.
        if (n >= manifest.size() || !manifest[n]) return nullptr;
        return tut ? manifest[n]->m_iconTutorial : manifest[n]->m_icon;
    };
    auto out = std::make_shared<std::vector<std::shared_ptr<engine::Sprite>>>();
    // The first entry is the main input, even when it is unbound, in which case it is the icon of
    // None. The tutorial variant exists for the primary slot's main input only; modifiers use the
    // ordinary icon.
    out->push_back(icon(main, tutorial && slot == 0));
    if (mod != GI::None) out->push_back(icon(mod, false));
    return out;
}

std::string controlScheme_gamepad::GetBindingString(InputAction action, int slot) {
    if (!m_currentDeviceProfile || m_currentBindings.empty()) Load();
    if (!m_currentDeviceProfile || m_currentBindings.empty()) {
        Log::Warning("No current device or fallback profile.");
        return "";
    }
    auto it = m_currentBindings.find(action);
    if (it == m_currentBindings.end() || (slot != 0 && slot != 1)) return "";
    const MappedInput& m = it->second;
    const GI main = slot == 0 ? m.p1 : m.s1, mod = slot == 0 ? m.p2 : m.s2;
    // Yields the stored input names, such as "LeftShoulder1 + DPadUp". An unbound main input reads
    // "None", while an unknown action or slot gives an empty string.
    std::string s(InputName(main));
    if (mod != GI::None) s += " + " + std::string(InputName(mod));
    return s;
}

void controlScheme_gamepad::SendVibration(int motor, float level, float duration) {
    if (Controllers::ready()) Controllers::SetMotor(motor, level, duration);
}

// ---- rebinding ------------------------------------------------------------------------------------------------

void controlScheme_gamepad::BeginRebind(InputAction a, int slot, std::vector<InputAction> list) {
    controlScheme::BeginRebind(a, slot, std::move(list));
    // Keeps the accept button from submitting while it may be part of the rebind; Update lifts the
    // lock.
    m_menuAcceptLock = true;
}

void controlScheme_gamepad::UpdateRebind() {
    if (m_rebindLayoutSlot < 0 || m_currentActiveGamepadSlot <= 0) return;
    GI button = GI::None;
    // A button is captured when it is released, not when it is pressed. If several go up in the
    // same Poll, the one with the lowest input value is taken.
    for (int i = c_firstButton; i <= c_lastButton && button == GI::None; ++i)
        if (!m_curGamepadButtonState[static_cast<size_t>(i)] && m_prevGamepadButtonState[static_cast<size_t>(i)])
            button = static_cast<GI>(i);
    if (button == GI::None) return;
    inputHandler::OnInputRebindCaptured.Invoke();
    // A copy of the old binding, since SwapAway still needs the input that is being given up. The
    // count check keeps the lookup from inserting an entry.
    MappedInput record = m_currentBindings.count(m_rebindInputAction) ? m_currentBindings[m_rebindInputAction]
                                                                      : MappedInput{};
    // Must run before the record changes. If Menu_Accept moves from ActionBottomRow1 to
    // ActionBottomRow2 and the listed Menu_Back holds ActionBottomRow2, Menu_Back receives
    // ActionBottomRow1 and no input is lost.
    SwapAway(m_currentBindings, m_conflictResolutionList, m_rebindLayoutSlot, record, button);
    if (m_rebindLayoutSlot == 1) record.s1 = button;
    else if (m_rebindLayoutSlot == 0)
        record.p1 = button;
    // Stored after the swap, so the captured button stands even if the rebound action is in the
    // conflict list itself.
    m_currentBindings[m_rebindInputAction] = record;
    // Needs the finished table, because both the rebind and the swap can change which triggers are
    // free. It precedes Save so that the file holds the derived inputs too.
    RefreshDerivedTriggers();
    // Ends the rebind before the file is written and the handler is told, so code run from there
    // finds no rebind in progress.
    m_rebindLayoutSlot = -1;
    Save();
    if (inputHandler* h = inputHandler::Instance()) h->EndRebind();
}

// ---- the asset ----------------------------------------------------------------------------------------------------

std::shared_ptr<controlScheme_gamepad> controlScheme_gamepad::FromJson(const std::string& text,
                                                                       const std::string& file) {
    // The result is not null even for broken text: parts that cannot be read are reported and keep
    // the values the scheme was constructed with.
    auto scheme = std::make_shared<controlScheme_gamepad>();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        Log::Warning("controlScheme_gamepad : " + file + ": " + e.what());
        return scheme;
    }
    auto warn = [&](const std::string& what) { Log::Warning("controlScheme_gamepad : " + file + ": " + what); };
    // A missing key and a value of the wrong type are treated alike and give the default.
    auto str = [](const nlohmann::json& o, const char* k, const char* def) {
        return o.contains(k) && o[k].is_string() ? o[k].get<std::string>() : std::string(def);
    };
    if (!j.is_object()) {
        warn("expected an object");
        return scheme;
    }
    scheme->m_defaultFallbackName = str(j, "m_defaultFallbackName", "");
    if (j.contains("m_defaultBindings") && j["m_defaultBindings"].is_array()) {
        scheme->m_defaultBindings.clear();
        for (const auto& b : j["m_defaultBindings"]) {
            if (!b.is_object()) {
                warn("m_defaultBindings: expected an object");
                continue;
            }
            // An input left out of the asset becomes "Empty", which parseInput takes as unbound
            // without calling it unknown.
            scheme->m_defaultBindings.emplace_back(str(b, "ia", "Empty"), str(b, "p1", "Empty"), str(b, "p2", "Empty"),
                                                   str(b, "s1", "Empty"), str(b, "s2", "Empty"));
        }
    } else {
        warn("no m_defaultBindings list");
    }
    // All or nothing: the ids are matched to inputs by position, so a list of another length is
    // rejected whole. Within a list of the right length, an entry that is not an integer becomes
    // -1.
    if (j.contains("m_gamepadInputActionIds") && j["m_gamepadInputActionIds"].is_array() &&
        j["m_gamepadInputActionIds"].size() == static_cast<size_t>(c_inputCount)) {
        for (int i = 0; i < c_inputCount; ++i) {
            const auto& v = j["m_gamepadInputActionIds"][static_cast<size_t>(i)];
            scheme->m_gamepadInputActionIds[static_cast<size_t>(i)] = v.is_number_integer() ? v.get<int>() : -1;
        }
    } else {
        warn("m_gamepadInputActionIds: expected 30 numbers");
    }
    auto id = [&](const char* k, int& out) {
        // On a missing or wrong value the field keeps its previous id.
        if (j.contains(k) && j[k].is_number_integer()) out = j[k].get<int>();
        else
            warn(std::string(k) + ": expected a number");
    };
    id("m_actionIdLeftStickX", scheme->m_actionIdLeftStickX);
    id("m_actionIdLeftStickY", scheme->m_actionIdLeftStickY);
    id("m_actionIdRightStickX", scheme->m_actionIdRightStickX);
    id("m_actionIdRightStickY", scheme->m_actionIdRightStickY);
    if (j.contains("m_deviceProfiles") && j["m_deviceProfiles"].is_array()) {
        for (const auto& p : j["m_deviceProfiles"]) {
            if (!p.is_object()) {
                warn("m_deviceProfiles: expected an object");
                continue;
            }
            auto profile = std::make_shared<DeviceProfile>();
            profile->m_name = str(p, "m_name", "New Device Profile");
            if (p.contains("m_idTags") && p["m_idTags"].is_array())
                for (const auto& t : p["m_idTags"])
                    if (t.is_string()) profile->m_idTags.push_back(t.get<std::string>());
            if (p.contains("m_inputManifest") && p["m_inputManifest"].is_array()) {
                profile->m_inputManifest.clear();
                for (const auto& e : p["m_inputManifest"]) {
                    // Created even for an entry that is not an object, since the position in the
                    // list is the input value and a skipped entry would shift all later icons.
                    auto info = std::make_shared<InputInfo>();
                    if (e.is_object()) {
                        const std::string icon = str(e, "m_icon", ""), tutorial = str(e, "m_iconTutorial", "");
                        if (!icon.empty()) info->m_icon = engine::Assets::Load<engine::Sprite>(icon);
                        if (!tutorial.empty()) info->m_iconTutorial = engine::Assets::Load<engine::Sprite>(tutorial);
                    }
                    profile->m_inputManifest.push_back(info);
                }
            }
            // The asset's order is kept, and Load depends on it when several profiles match a
            // device.
            scheme->m_deviceProfiles.push_back(profile);
        }
    } else {
        warn("no m_deviceProfiles list");
    }
    return scheme;
}

void controlScheme_gamepad::RegisterLoader() {
    static std::once_flag once;
    // Repeated calls register the loader once, so the startup call below and an explicit call
    // elsewhere do not conflict.
    std::call_once(once, [] {
        engine::Assets::RegisterLoader<controlScheme_gamepad>(
            [](const std::string& path) -> std::shared_ptr<controlScheme_gamepad> {
                std::string text;
                // Null means the file could not be opened. A file with invalid JSON still yields a
                // scheme, with a warning.
                return ReadAssetText(path, "controlScheme_gamepad", text) ? FromJson(text, path) : nullptr;
            });
    });
}

namespace {
// The constant exists for its initialiser, which registers the loader during static
// initialisation.
const bool s_loaderRegistered = [] {
    controlScheme_gamepad::RegisterLoader();
    return true;
}();
}  // namespace
