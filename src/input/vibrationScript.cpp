/*
 * Loads the rumble shapes from JSON and plays them on one controller. Trigger hands a moment to
 * the current player, which adds one event per matching shape to m_events; EvaulateVibration then
 * samples the events, keeps the strongest level per motor, advances them and sends the result.
 * SetJoystick chooses the controller and may run before a player exists, in which case Awake picks
 * the id up.
 */
#include "input/vibrationScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/platform/input.h"
#include "input/inputHandler.h"
#include "input/vibrationData.h"

using engine::Controllers;
using engine::Vector2;
namespace Log = engine::Log;

ENGINE_REGISTER_COMPONENT(vibrationScript)

namespace {
// Motor levels are sent every frame the mix runs; a short hold covers one slow frame.
constexpr float c_motorHold = 0.1f;
}  // namespace

// ---- shapes -----------------------------------------------------------------------------------------

void vibrationData::vibration::fields(engine::Fields& f) {
    f("desc", desc);
    f("moments", moments);
    f("strength", strength);
    f("length", length);
    f("type", type);
    f("curve", curve);
    f("curveHigh", curveHigh);
}

void vibrationData::HDvibration::fields(engine::Fields& f) {
    f("desc", desc);
    f("moments", moments);
    f("strength", strength);
    f("length", length);
    f("type", type);
    f("leftLow", leftLow);
    f("leftHigh", leftHigh);
    f("rightLow", rightLow);
    f("rightHigh", rightHigh);
}

void vibrationData::fields(engine::Fields& f) {
    f("vibrations", vibrations);
    f("HDvibrations", HDvibrations);
}

bool vibrationData::vibration::Match(vibrationScript::moment m) const {
    return std::find(moments.begin(), moments.end(), m) != moments.end();
}

bool vibrationData::HDvibration::Match(vibrationScript::moment m) const {
    return std::find(moments.begin(), moments.end(), m) != moments.end();
}

// Fade falls in a straight line from full strength: with strength 0.8, t = 0.25 gives 0.6. Simple
// leaves the switch and holds strength for the whole length.
Vector2 vibrationData::vibration::Evaulate(float t) const {
    switch (type) {
        case vibrationType::fade: return {(1 - t) * strength.x, (1 - t) * strength.y};
        case vibrationType::curve: {
            const float c = curve.Evaluate(t);
            return {c * strength.x, c * strength.y};
        }
        // The left motor follows curve and the right one curveHigh; the plain curve type drives
        // both from curve.
        case vibrationType::dualCurve: return {curve.Evaluate(t) * strength.x, curveHigh.Evaluate(t) * strength.y};
        case vibrationType::simple: break;
    }
    return strength;
}

std::array<float, 4> vibrationData::HDvibration::Evaulate(float t, float pan) const {
    const float sx = strength.x, sy = strength.y;
    switch (type) {
        case HDvibrationType::stereo:
            return {leftLow.Evaluate(t) * sx, leftHigh.Evaluate(t) * sy, rightLow.Evaluate(t) * sx,
                    rightHigh.Evaluate(t) * sy};
        case HDvibrationType::mono: {
            // The factor 2 makes up for the pan split: at pan 0.5 each side gets 2 * 0.5 = 1 times
            // the level, and at pan 0 the left side gets double and the right nothing.
            const float l = 2 * sx * leftLow.Evaluate(t), h = 2 * sy * leftHigh.Evaluate(t);
            return {l * (1 - pan), h * (1 - pan), l * pan, h * pan};
        }
        case HDvibrationType::ping:
            if (t < 1) return {};
            return {2 * sx * (1 - pan), 2 * sy * (1 - pan), 2 * sx * pan, 2 * sy * pan};
    }
    return {};
}

// The result is never null: unreadable JSON gives an object without shapes, and field errors are
// logged while whatever was read is kept.
std::shared_ptr<vibrationData> vibrationData::FromJson(const std::string& text, const std::string& file) {
    auto data = std::make_shared<vibrationData>();
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value,
    // tested below.
    engine::Json j = engine::Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Warning("vibrationData : " + file + " : cannot be read as a JSON object; no rumble");
        return data;
    }
    engine::FieldContext ctx;
    ctx.file = file;
    engine::Fields f(engine::Fields::Mode::Read, j, ctx);
    data->fields(f);
    for (const auto& e : ctx.errors) Log::Warning("vibrationData : " + e);
    for (size_t i = 0; i < data->vibrations.size(); ++i)
        if (!(data->vibrations[i].length > 0))
            Log::Warning("vibrationData : " + file + ": shape " + std::to_string(i) + " (\"" +
                         data->vibrations[i].desc + "\") has no length; it runs for one frame");
    return data;
}

void vibrationData::RegisterLoader() {
    static std::once_flag once;
    // Both the static initialiser below and outside callers may get here; the flag keeps the
    // loader from being registered twice.
    std::call_once(once, [] {
        engine::Assets::RegisterLoader<vibrationData>([](const std::string& path) -> std::shared_ptr<vibrationData> {
            std::string text;
            if (!controlScheme::ReadAssetText(path, "vibrationData", text)) return nullptr;
            return FromJson(text, path);
        });
    });
}

namespace {
const bool s_loaderRegistered = [] {
    vibrationData::RegisterLoader();
    return true;
}();
}  // namespace

// ---- the player ---------------------------------------------------------------------------------------

void vibrationScript::fields(engine::Fields& f) { f("m_data", m_data); }

void vibrationScript::Awake() {
    // Has to precede the pending check, since SetJoystick without an instance would only store the
    // id again.
    s_instance = this;
    if (!m_data) m_data = engine::Assets::Load<vibrationData>("input/vibrations.json");
    // A controller named before the player existed.
    if (s_pendingJoystick >= 0) {
        const int id = s_pendingJoystick;
        s_pendingJoystick = -1;
        SetJoystick(id);
    }
}

void vibrationScript::Update() { EvaulateVibration(); }

void vibrationScript::OnDisable() { Stop(); }

void vibrationScript::OnDestroy() {
    // A newer player may have taken the slot already; it must not be cleared by the old one's end.
    if (s_instance == this) s_instance = nullptr;
}

void vibrationScript::Trigger(moment m, float) {
    if (s_instance) s_instance->TriggerVibration(m);
}

void vibrationScript::SetJoystick(int id) {
    // Motors are silenced before the id changes, so the previous controller is not left running at
    // its last level.
    Stop();
    if (!s_instance) {
        s_pendingJoystick = id;
        return;
    }
    s_instance->m_joystick = Controllers::SupportsVibration(id) ? id : -1;
}

void vibrationScript::Stop() {
    if (Controllers::ready()) Controllers::StopMotors();
}

void vibrationScript::TriggerVibration(moment m) {
    // A moment that arrives while one of these conditions fails is dropped, not queued for later.
    if (!inputHandler::IsVibrationEnabled() ||
        inputHandler::CurrentControllerInputType() != input_types::ControllerInputType::Gamepad || m_joystick < 0 ||
        !m_data)
        return;
    for (size_t i = 0; i < m_data->vibrations.size(); ++i) {
        const auto& shape = m_data->vibrations[i];
        if (!shape.Match(m)) continue;
        vibrationEvent e;
        e.dataId = static_cast<int>(i);
        // Progress per second: a length of 0.5 s gives a rate of 2. Zero, negative, NaN and
        // infinite lengths give 0, which ends the shape after one pass.
        e.rate = shape.length > 0 && std::isfinite(shape.length) ? 1.0f / shape.length : 0.0f;
        m_events.push_back(e);
        // Sends the new shape's first level without waiting for Update. The pass may erase
        // finished events, which is harmless here because the loop walks the shapes and not
        // m_events.
        EvaulateVibration();
    }
}

void vibrationScript::EvaulateVibration() {
    if (m_joystick < 0 || m_events.empty() || !m_data) return;
    float left = 0, right = 0;
    // Unscaled time: a paused game does not hold a rumble on.
    const float dt = engine::Time::unscaledDeltaTime;
    for (auto it = m_events.begin(); it != m_events.end();) {
        // Finished events go at the start of the pass after their last sample. When the last one
        // goes, left and right stay 0 and are still sent below, which stops the motors; later
        // passes return early on the empty list.
        if (it->lerp >= 1 || it->dataId < 0 || static_cast<size_t>(it->dataId) >= m_data->vibrations.size()) {
            it = m_events.erase(it);
            continue;
        }
        const Vector2 v = m_data->vibrations[static_cast<size_t>(it->dataId)].Evaulate(it->lerp);
        // Levels of 0.3 and 0.7 give 0.7, not 1.0, so overlapping shapes do not add up past their
        // own peaks.
        left = std::max(left, v.x);
        right = std::max(right, v.y);
        // Advancing after the sample means a shape's first level is taken at progress 0. At rate 2
        // and 0.02 s per frame each pass adds 0.04, about 25 passes in all.
        it->lerp = it->rate > 0 ? it->lerp + it->rate * dt : 1.0f;
        ++it;
    }
    Controllers::SetMotors(m_joystick, left, right, c_motorHold);
}
