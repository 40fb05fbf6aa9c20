#pragma once
// The base of the device schemes: the stored binding record and its files, the rebind fields and
// the 31 operations the input handler calls, with the base answers (nothing, false, zero, none),
// and the one rule that turns a binding's input states into down, pressed and released.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "input/inputTypes.h"

namespace engine {
class Sprite;
}

class controlScheme {
public:
    virtual ~controlScheme() = default;

    // The binding of one action on one scheme: primary and its modifier, secondary and its
    // modifier; code 0 is unbound. Each scheme names its own input code.
    template <class Code> struct MappedInputOf {
        Code p1{}, p2{}, s1{}, s2{};
        bool operator==(const MappedInputOf&) const = default;
    };

    enum class ActionTest { Down, Pressed, Released };

    // The rules for one action over a scheme's three per-input tests (held, went down, went up this
    // frame); null (no entry) answers false. Pressed and released with a modifier also count the
    // modifier's own edge while the main input is held.
    template <class Code, class Held, class WentDown, class WentUp>
    static bool TestAction(const MappedInputOf<Code>* m, ActionTest test, const Held& held, const WentDown& wentDown,
                           const WentUp& wentUp) {
        if (!m) return false;
        auto pair = [&](Code main, Code mod) {
            if (main == Code{}) return false;
            switch (test) {
                case ActionTest::Down: return held(main) && (mod == Code{} || held(mod));
                case ActionTest::Pressed:
                    if (mod == Code{}) return wentDown(main);
                    return (wentDown(main) && held(mod)) || (held(main) && wentDown(mod));
                case ActionTest::Released:
                    if (mod == Code{}) return wentUp(main);
                    return (wentUp(main) && held(mod)) || (held(main) && wentUp(mod));
            }
            return false;
        };
        return pair(m->p1, m->p2) || pair(m->s1, m->s2);
    }

    // The conflict swap of a captured rebind: each listed action holding the captured input in the
    // rebound slot (0 primary, 1 secondary) receives the rebound action's old input there.
    template <class Code>
    static void SwapAway(std::map<InputAction, MappedInputOf<Code>>& table, const std::vector<InputAction>& list,
                         int slot, const MappedInputOf<Code>& old, Code captured) {
        for (InputAction a : list) {
            auto it = table.find(a);
            if (it == table.end()) continue;
            if (slot == 1 && it->second.s1 == captured) it->second.s1 = old.s1;
            else if (slot == 0 && it->second.p1 == captured)
                it->second.p1 = old.p1;
        }
    }

    using SpriteArray = std::shared_ptr<std::vector<std::shared_ptr<engine::Sprite>>>;

    // ---- fields ---------------------------------------------------------------------------------
    std::string m_deviceName;
    InputAction m_rebindInputAction = InputAction::Menu_Navigate;
    int m_rebindLayoutSlot = -1;  // -1: no rebind in progress
    std::vector<InputAction> m_conflictResolutionList;
    bool m_isActive = false;
    bool IsActive() const { return m_isActive; }

    // ---- operations, in slot order --------------------------------------------------------------
    virtual void Init() {}
    virtual void OnActivate() { m_isActive = true; }
    virtual void OnDeactivate() { m_isActive = false; }
    virtual void Load() {}
    virtual void Save() {}
    virtual void RevertToDefault() {}
    virtual void BeginRebind(InputAction _inputAction, int _layoutSlot,
                             std::vector<InputAction> _conflictResolutionList) {
        m_rebindInputAction = _inputAction;
        m_rebindLayoutSlot = _layoutSlot;
        m_conflictResolutionList = std::move(_conflictResolutionList);
    }
    virtual void UpdateRebind() {}
    virtual void CancelRebind() { m_rebindLayoutSlot = -1; }
    virtual void RefreshAnalogSticks() {}
    virtual void Poll() {}
    virtual void ControllerApplet(bool /*_vertical*/) {}
    virtual void Update() {}
    virtual bool IsInputActionDown(InputAction) { return false; }
    virtual bool IsInputActionPressed(InputAction) { return false; }
    virtual bool IsInputActionReleased(InputAction) { return false; }
    virtual engine::Vector2 GetAxis2D(InputAction) { return {}; }
    virtual engine::Vector2 GetAxis2DRaw(InputAction) { return {}; }
    virtual engine::Vector2 GetAxisTilt(input_types::tiltMode) { return {}; }
    virtual float GetHorizontalAxis() { return 0; }
    virtual float GetVerticalAxis() { return 0; }
    virtual bool IsSubmitButtonPressed() { return false; }
    virtual bool IsCancelButtonPressed() { return false; }
    virtual bool AnyKeyOrButtonDown() { return false; }
    virtual bool AnyKeyOrButtonPressed() { return false; }
    virtual bool AnyAxisMoved() { return false; }
    virtual SpriteArray GetIcons(InputAction, int /*_layoutSlot*/, bool /*_tutorial*/) { return nullptr; }
    virtual std::string GetBindingString(InputAction, int /*_layoutSlot*/) { return "<null>"; }
    virtual void SendVibration(int /*_motorIndex*/, float /*_motorLevel*/, float /*_duration*/) {}
    virtual void SetVibration(engine::Vector4 /*_left*/, engine::Vector4 /*_right*/) {}
    virtual void StopVibration() {}

    // A prompt icon of an action; nothing uses it.
    struct InputActionIcon {
        InputAction inputAction = InputAction::Menu_Navigate;
        std::shared_ptr<engine::Sprite> icon;
    };

    // The binding of one action as text: the action's member name and the
    // member names of the scheme's input codes ("Empty" names no input code).
    struct SerializedBinding {
        std::string ia;
        std::string p1 = "Empty";
        std::string p2 = "Empty";
        std::string s1 = "Empty";
        std::string s2 = "Empty";
        SerializedBinding() = default;
        SerializedBinding(std::string _ia, std::string _p1, std::string _p2, std::string _s1, std::string _s2)
            : ia(std::move(_ia)), p1(std::move(_p1)), p2(std::move(_p2)), s1(std::move(_s1)), s2(std::move(_s2)) {}
        // Editor data: the default lists are authored as these five strings.
        template <class F> void fields(F& f) {
            f("ia", ia);
            f("p1", p1);
            f("p2", p2);
            f("s1", s1);
            f("s2", s2);
        }
    };

    // A stored list of bindings as a generic list keeps it: the backing array
    // (null places past the count), the count and the change counter.
    struct BindingList {
        std::vector<std::shared_ptr<SerializedBinding>> items;  // the backing array, capacity places
        std::int32_t size = 0;
        std::int32_t version = 0;
        // The list a sequence of additions builds: capacity grown 4, 8, 16...
        static BindingList FromRecords(std::vector<SerializedBinding> _records);
        // The first `size` places, null places skipped.
        std::vector<SerializedBinding> Records() const;
    };

    struct DeviceBindings {
        std::string name;
        BindingList list;
    };

    // The binding file's safety, shared by both schemes: a file the scheme could not use is kept
    // aside before anything writes over it, and one it could not read or delete is left alone.
    struct bindingFile {
        std::string asideSuffix;    // keep the file aside under this suffix before the next save
        bool writeRefused = false;  // not written over this run
        bool readRefused = false;   // a revert could not delete it: not read again this run
    };
    bindingFile m_file;
    // Moves the file to path + suffix (".2", ".3"... appended when taken); the name it got, or ""
    // (with the reason) when it could not be moved.
    static std::string KeepAside(const std::string& _path, const std::string& _suffix, std::string* _reason = nullptr);
    // Before a save: runs a pending keep-aside; false, with a warning, when the file must not be written.
    bool MayWrite(const std::string& _path);
    // The player's revert: deletes the file; a failed delete is an error naming the path, and the
    // file is neither read nor written over until a save succeeds.
    void DeleteForRevert(const std::string& _path);

    // A binding file's bytes, decompressed, into `out`; false when there is nothing to use: no file,
    // an unreadable one (a warning; never written over this run) or a damaged one (the error
    // "Load : "; kept aside before the next save).
    bool ReadBindingFile(const std::string& _path, std::vector<std::uint8_t>& _out);
    // A scheme asset's text: false, with an error naming the scheme's type, when it cannot be opened.
    static bool ReadAssetText(const std::string& _path, std::string_view _typeName, std::string& _text);

    // The keyboard file: one graph, a list. The gamepad file: a count graph,
    // then per device profile a name graph and a list graph. MS-NRBF without
    // gzip; decoding throws std::runtime_error on anything else.
    static std::vector<std::uint8_t> EncodeBindings(const BindingList& _list);
    static BindingList DecodeBindings(std::span<const std::uint8_t> _bytes);
    static std::vector<std::uint8_t> EncodeGamepadBindings(const std::vector<DeviceBindings>& _profiles);
    // The first graph's count; the profiles read (none when it is not positive).
    static std::vector<DeviceBindings> DecodeGamepadBindings(std::span<const std::uint8_t> _bytes,
                                                             std::int32_t* _count = nullptr);
};
