// What the input layer calls on the screen controllers above it (the title's and the in-level
// one): they derive from this, so the navigation handler and the credits scroller find them
// without reaching up the layers.
#pragma once

class uiMenuHooks {
public:
    virtual ~uiMenuHooks() = default;
    // The title screen's controller answers true; the in-level one false.
    virtual bool IsTitleScreen() const = 0;
    // The gamepad selection moved to another control.
    virtual void MenuSelectionChange() {}
    // The credits ran out at the bottom: leave them.
    virtual void ReturnFromCredits() {}
};
