// The rumble shapes, made in the editor (data/input/vibrations.json): per shape the moments that
// start it, its peak levels per motor, its length and how the level runs over it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "input/vibrationScript.h"

struct vibrationData {
    enum class vibrationType : std::int32_t { simple = 0, fade = 1, curve = 2, dualCurve = 3 };
    enum class HDvibrationType : std::int32_t { mono = 0, stereo = 1, ping = 2 };

    struct vibration {
        std::string desc;
        std::vector<vibrationScript::moment> moments;
        engine::Vector2 strength;  // x the left (low-frequency) motor, y the right one, 0..1
        float length = 0;          // seconds
        vibrationType type = vibrationType::simple;
        engine::AnimationCurve curve, curveHigh;
        bool Match(vibrationScript::moment _moment) const;
        // (left, right) at progress t (0..1).
        engine::Vector2 Evaulate(float _t) const;
        void fields(engine::Fields& f);
    };
    // For four-motor controllers; built, not played.
    struct HDvibration {
        std::string desc;
        std::vector<vibrationScript::moment> moments;
        engine::Vector2 strength;
        float length = 0;
        HDvibrationType type = HDvibrationType::mono;
        engine::AnimationCurve leftLow, leftHigh, rightLow, rightHigh;
        bool Match(vibrationScript::moment _moment) const;
        // (left low, left high, right low, right high) at progress t, panned (0 left .. 1 right).
        std::array<float, 4> Evaulate(float _t, float _pan) const;
        void fields(engine::Fields& f);
    };

    std::vector<vibration> vibrations;
    std::vector<HDvibration> HDvibrations;
    void fields(engine::Fields& f);

    // The asset loader; a shape whose length is not above zero is warned about (it runs one frame).
    static void RegisterLoader();
    static std::shared_ptr<vibrationData> FromJson(const std::string& _text, const std::string& _file);
};

ENGINE_ENUM(vibrationData::vibrationType, simple, fade, curve, dualCurve)
ENGINE_ENUM(vibrationData::HDvibrationType, mono, stereo, ping)
