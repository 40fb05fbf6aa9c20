// Colour gradients as the editor makes them: colour keys and alpha keys on a 0..1 line.
#pragma once

#include <vector>

#include "engine/math/vector.h"

namespace engine {

class Fields;  // the editor-data visitor lives in core; the field lists are in core/fields_math.cpp

struct GradientColorKey {
    Color color;  // only r, g, b are used; alpha comes from the alpha keys
    float time = 0;
    void fields(Fields& f);
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    void fields(Fields& f);
};

enum class GradientMode {
    Blend = 0,  // linear between neighbouring keys
    Fixed = 1,  // each key's value holds from the previous key up to and including its own time
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
             GradientMode mode = GradientMode::Blend);  // sorts both key lists by time

    // Outside the keys the nearest end key holds. No colour keys: white; no alpha keys: opaque.
    Color Evaluate(float time) const;

    // Editor data: "colorKeys", "alphaKeys", "mode" ("Blend" or "Fixed"); keys sorted when read.
    void fields(Fields& f);

    // Kept in time order; code that fills them directly must keep them sorted.
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;
    GradientMode mode = GradientMode::Blend;

private:
    void sortKeys();
};

}  // namespace engine
