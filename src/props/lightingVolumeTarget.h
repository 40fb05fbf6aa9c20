// What the level clock asks of a lighting component other than the engine's post-processing volume
// (which the clock sets directly): a full-screen effect blended in by a weight. `Of` finds it among
// an object's components (null when the object has none).
#pragma once

#include "engine/core/object.h"

class lightingVolumeTarget {
public:
    virtual ~lightingVolumeTarget() = default;
    virtual void SetWeight(float weight) = 0;
    virtual float GetWeight() const = 0;

    static lightingVolumeTarget* Of(const engine::Object& object);
};
