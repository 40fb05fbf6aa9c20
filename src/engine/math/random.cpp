#include "engine/math/random.h"

#include <algorithm>
#include <random>

namespace engine {

namespace {

struct State {
    uint32_t s[4];
};

uint32_t splitmix32(uint32_t& x) {
    uint32_t z = (x += 0x9e3779b9u);
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    return z ^ (z >> 16);
}

State seeded(uint32_t seed) {
    State st;
    for (uint32_t& w : st.s) w = splitmix32(seed);
    // splitmix32 is a bijection of its counter, so four zero words cannot all come out.
    return st;
}

State& state() {
    static State st = seeded(std::random_device{}());
    return st;
}

uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::Seed(uint32_t seed) { state() = seeded(seed); }

uint32_t Random::next() {
    uint32_t* s = state().s;
    uint32_t result = rotl(s[1] * 5u, 7) * 9u;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Unbiased bounded draw (multiply and reject the short first slice).
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    uint64_t m = static_cast<uint64_t>(next()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(next()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32));
}

float Random::value() {
    // 24 bits divided by 2^24 - 1: exactly 0 and exactly 1 are both reachable.
    return static_cast<float>(next() >> 8) / 16777215.0f;
}

float Random::Range(float a, float b) {
    float t = value();
    // This form gives a exactly at t = 0 and b at t = 1; rounding between is clamped back in.
    float r = a * (1.0f - t) + b * t;
    return std::clamp(r, std::min(a, b), std::max(a, b));
}

Vector2 Random::insideUnitCircle() {
    // Rejection from the square: plain arithmetic, unlike sin and cos of a random angle.
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

}  // namespace engine
