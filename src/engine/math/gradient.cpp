/*
 * Samples colour and alpha as two separate key tracks that share one mode, then joins them into a
 * single Color. Both tracks go through the same template, which needs sorted, non-empty keys: the
 * constructor sorts them and Evaluate handles empty lists itself.
 */
#include "engine/math/gradient.h"

#include <algorithm>

#include "engine/math/mathf.h"

namespace engine {

namespace {

// One channel set over sorted keys; Value is Color or float, read through get().
template <class Key, class Get> auto evaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Get get) {
    if (t <= keys.front().time) return get(keys.front());
    if (t > keys.back().time) return get(keys.back());
    // First key at or after t: exists, since t <= back().time.
    auto hi = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float v) { return k.time < v; });
    // A NaN time passes both end tests and lands on begin(), so that check keeps hi - 1 valid.
    // With keys at 0.2 and 0.6, t = 0.4 in Fixed mode takes the key at 0.6.
    if (mode == GradientMode::Fixed || hi == keys.begin() || hi->time == t) return get(*hi);
    const Key& k0 = *(hi - 1);
    float s = InverseLerp(k0.time, hi->time, t);
    // For the same keys in Blend mode s is 0.5, halfway between the two values.
    return get(k0) + (get(*hi) - get(k0)) * s;
}

template <class Key> void sortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas, GradientMode m)
    : colorKeys(std::move(colors)), alphaKeys(std::move(alphas)), mode(m) {
    sortKeys();
}

void Gradient::sortKeys() {
    sortByTime(colorKeys);
    sortByTime(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
    Color c = Color::white();
    if (!colorKeys.empty())
        c = evaluateKeys(colorKeys, time, mode,
                         [](const GradientColorKey& k) { return Color(k.color.r, k.color.g, k.color.b, 1); });
    c.a = alphaKeys.empty() ? 1.0f
                            : evaluateKeys(alphaKeys, time, mode, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

}  // namespace engine
