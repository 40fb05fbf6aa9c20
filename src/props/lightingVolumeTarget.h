// What the level clock asks of a lighting volume: a full-screen effect blended in by a weight.
// The volume's component implements this; `Of` finds it among an object's components (null when
// the object has none).
#pragma once

#include "engine/core/object.h"

class lightingVolumeTarget {
public:
    virtual ~lightingVolumeTarget() = default;
    virtual void SetWeight(float weight) = 0;
    virtual float GetWeight() const = 0;

    // LATER: engine post-processing volume weight: the engine's volume answers here.
    static lightingVolumeTarget* Of(const engine::Object& object);
};
