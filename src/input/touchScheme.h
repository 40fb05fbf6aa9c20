// Touch sources. LATER: the native source over the device's touches and the touch widgets; until
// then the native source reports no touches.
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

// The touch source in use.
class touchScheme_native : public touchScheme {};
