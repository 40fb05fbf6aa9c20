// The keyboard-and-mouse scheme: binds every action to keys (mouse buttons are keys too), answers
// the action tests from the key states, turns mouse motion and the four pan actions into 2D axes,
// names keys for the controls screen, and keeps the player's bindings in "/bindings_kbm.sav".
// A shared asset (data/input/controlScheme_kbm.json) loaded through the asset cache.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/input.h"
#include "input/controlScheme.h"

class controlScheme_kbm : public controlScheme {
public:
    using MappedInput = MappedInputOf<engine::KeyCode>;
    struct KeyNamePair {
        std::string key;   // a key-code member name
        std::string name;  // the text shown for that key
        template <class F> void fields(F& f) {
            f("key", key);
            f("name", name);
        }
    };

    // ---- editor data ------------------------------------------------------------------------------
    std::vector<SerializedBinding> defaultBindings;
    std::vector<KeyNamePair> m_keyNamePairs;
    float panSpeed = 0.2f;

    // ---- state ------------------------------------------------------------------------------------
    std::map<InputAction, MappedInput> currentBindings;  // all 48 actions after a load
    engine::Vector2 m_mouse, m_mouseRaw, m_screenPan;
    std::map<int, std::string> m_keyDisplayNames;
    engine::Vector2 m_mouseScroll;  // not used

    // ---- the scheme operations ----------------------------------------------------------------------
    void Init() override;
    void OnActivate() override;
    void Load() override;
    void Save() override;
    void RevertToDefault() override;
    // LATER: capturing a key while a rebind listens; rebinding never listens yet.
    void UpdateRebind() override {}
    void Poll() override;
    void Update() override;
    bool IsInputActionDown(InputAction action) override;
    bool IsInputActionPressed(InputAction action) override;
    bool IsInputActionReleased(InputAction action) override;
    engine::Vector2 GetAxis2D(InputAction action) override;
    engine::Vector2 GetAxis2DRaw(InputAction action) override;
    float GetHorizontalAxis() override;
    float GetVerticalAxis() override;
    bool IsSubmitButtonPressed() override;
    bool IsCancelButtonPressed() override;
    bool AnyKeyOrButtonDown() override;
    bool AnyKeyOrButtonPressed() override;
    bool AnyAxisMoved() override;
    std::string GetBindingString(InputAction action, int layoutSlot) override;

    // The display name of a key, else its member name.
    std::string GetKeyName(engine::KeyCode key) const;
    static std::string BindingsFilePath();

    // The scheme from its asset text; problems are warnings and leave the field at its default.
    static std::shared_ptr<controlScheme_kbm> FromJson(const std::string& text, const std::string& file);
    // Registers the asset loader (idempotent); the handler calls it before reading its fields.
    static void RegisterLoader();

private:
    // The file over the defaults: a damaged, clashing or unknown-key file is kept aside (at once
    // for a clash, else before the next save) and never deleted.
    void readFile(const std::string& path);
    bool test(InputAction action, ActionTest t) const;
};
