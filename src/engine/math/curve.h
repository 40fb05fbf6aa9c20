// Keyed animation curves as the editor makes them: cubic Hermite between keys.
#pragma once

#include <vector>


namespace engine {

class Fields;  // the editor-data visitor lives in core; the field lists are in core/fields_math.cpp

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key; an infinite tangent holds the value (a step)
    bool operator==(const Keyframe&) const = default;
    void fields(Fields& f);
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);  // sorts by time

    // No keys: 0. One key: its value. Before the first key or after the last: that key's value.
    float Evaluate(float time) const;

    // Inserts in time order and returns the index; a key at the same time as another goes after it.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    int length() const { return static_cast<int>(keys.size()); }

    // A straight line from (t0, v0) to (t1, v1): both tangents are the line's slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends: an S from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // Editor data: "keys" (sorted by time when read).
    void fields(Fields& f);

    // Kept in time order; code that fills it directly must keep it sorted.
    std::vector<Keyframe> keys;

private:
    void sortKeys();
};

}  // namespace engine
