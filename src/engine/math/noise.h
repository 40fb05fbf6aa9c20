// Smooth 2D gradient noise for ambience (flicker, sway).
#pragma once

namespace engine {

// Improved Perlin noise at (x, y), mapped to 0..1: 0.5 at every whole-number lattice point,
// pure arithmetic (same value on every platform), continuous with continuous slope.
// The raw noise is stretched so ordinary outputs cover most of 0..1; the rare peaks that the
// stretch would push past the ends are clamped, so the result never leaves [0, 1].
float PerlinNoise(float x, float y);

}  // namespace engine
