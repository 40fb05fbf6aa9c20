// Touch sources: not a control scheme (no bindings, no actions), only the list of touches from
// which the input handler decides that touch is active, latches a menu finger and aims the pointer.
#pragma once

#include <vector>

#include "engine/platform/input.h"

class touchScheme {
public:
    virtual ~touchScheme() = default;
    bool _isActive = false;
    bool IsActive() const { return _isActive; }

    // Operations in slot order, with the base answers.
    virtual int TouchCount() { return 0; }
    virtual std::vector<engine::Touch> Touches() { return {}; }
    virtual void Init() {}
    virtual void OnActivate() { _isActive = true; }
    virtual void OnDeactivate() { _isActive = false; }
    virtual void Load() {}
    virtual void Save() {}
    virtual void RevertToDefault() {}
    virtual void Poll() {}
    virtual void Update() {}
    virtual bool IsTouchDown() { return false; }
    virtual bool IsTouchDown(int /*_index*/) { return false; }
    virtual engine::Touch GetTouch();
    virtual engine::Touch GetTouch(int _index);
};

// The touch source in use, over the device's touches.
class touchScheme_native : public touchScheme {
public:
    int TouchCount() override;
    std::vector<engine::Touch> Touches() override;
    bool IsTouchDown() override { return IsTouchDown(0); }
    bool IsTouchDown(int _index) override { return _index >= 0 && _index < TouchCount(); }
    engine::Touch GetTouch() override { return GetTouch(0); }
    engine::Touch GetTouch(int _index) override;
};
