// Animators: play named states whose clips key local position, scale, z rotation, colour, the
// active flag and sprite frames of objects below the animator, and fire animation events as
// operations by name (engine::Bindings) on the animator's object.
//
// States come from data: an AnimatorController JSON file (loaded as an asset), e.g.
//
//   {"defaultState": "off",
//    "states": [{"name": "router_on", "speed": 1, "next": "router_idle",
//                "clip": {"length": 0.5, "loop": false,
//                         "tracks": [{"path": "Lights/L1", "property": "sprite",
//                                     "keys": [{"t": 0, "sprite": "sprites/router.png#on"}]},
//                                    {"path": "", "property": "localPosition.y",
//                                     "keys": [{"t": 0, "v": 0}, {"t": 0.5, "v": 0.02}]}],
//                         "events": [{"t": 0.25, "function": "BallMove"}]}}],
//    "transitions": [{"from": "any", "trigger": "start", "to": "router_on"}]}
//
// Properties are those the component classes list as animatable (engine/core/animatable.h): the
// transform's "localPosition", "localScale", "localEulerAngles" (three values, or one part such as
// "localPosition.y") and the object's "active" (0 or 1); a sprite renderer's or UI graphic's
// "color" (four values, or ".r", ".g", ".b", ".a") and a sprite renderer's or Image's "sprite" (an
// asset path per key); a rect transform's "anchoredPosition" and "sizeDelta" (two values, or ".x",
// ".y") and a canvas group's "alpha". A track acts on the first component of its target, in the
// object's component order, that has its property. Numbers interpolate linearly between keys;
// "active" and "sprite" hold each key until the next. A clip's "loop" wraps its time; a state's "next" follows
// when a non-looping clip has run to its end.
//
// Time: normalizedTime is the state's time over its clip length, not wrapped: 2.5 means a looping
// state is half-way through its third pass; a finished non-looping state keeps counting past 1
// while it holds its last pose.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Sprite;

struct AnimationKey {
    float time = 0;
    std::vector<float> values;               // numbers: one per component
    std::string sprite;                      // sprite tracks: the asset path
    mutable std::shared_ptr<Sprite> loaded;  // the sprite, loaded on first use
    mutable bool tried = false;
};

struct AnimationTrack {
    std::string path;      // below the animator's object; empty for the object itself
    std::string property;  // the animatable property's name, without a part ("localPosition")
    bool sprite = false;   // the keys name sprites
    bool holds = false;    // each key holds until the next
    int firstComponent = 0;
    int componentCount = 1;
    std::vector<AnimationKey> keys;  // sorted by time
};

struct AnimationEventKey {
    float time = 0;
    std::string function;
    Arg argument;
};

struct AnimationClip {
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEventKey> events;  // sorted by time
};

struct AnimatorState {
    std::string name;
    float speed = 1;
    std::string next;  // followed when a non-looping clip ends; empty stays
    std::shared_ptr<const AnimationClip> clip;
};

struct AnimatorTransition {
    std::string from;  // a state name, or "any"
    std::string trigger;
    std::string to;
};

class AnimatorController {
public:
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* Find(std::string_view name) const;
    // Parses the JSON form above; problems are appended to errors and the broken part is skipped.
    static std::shared_ptr<AnimatorController> FromJson(const std::string& text, std::vector<std::string>& errors,
                                                        const std::string& file = "<memory>");
};

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator final : public Component {
    ENGINE_COMPONENT(Animator)
public:
    // "Play from the start" and "keep the current time" as normalizedTime arguments.
    static constexpr float kFromStart = 0.0f;

    std::shared_ptr<AnimatorController> controller() const { return m_controller; }
    void set_controller(std::shared_ptr<AnimatorController> c);

    // Plays the state from normalizedTime (0 its start, 1 its end). The layer is accepted for the
    // callers' sake; there is one layer. An unknown state logs a warning and changes nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kFromStart);
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    const std::string& currentState() const { return m_state; }
    bool HasState(std::string_view state) const;

    float speed() const { return m_speed; }
    void set_speed(float s) { m_speed = s; }
    // When set, disabling the animator (or its object) keeps the state and time; otherwise the
    // animator returns to the default state from its start.
    bool keepAnimatorStateOnDisable() const { return m_keepStateOnDisable; }
    void set_keepAnimatorStateOnDisable(bool v) { m_keepStateOnDisable = v; }

    // Advances by dt seconds (scaled by speed and the state's speed), applies the pose and fires
    // the events passed. Update() calls it with the frame time; tests may call it directly.
    void Advance(float dt);

    void fields(Fields& f) override;
    // "SetTrigger", "ResetTrigger" and "Play" by name (a button's click can fire a trigger).
    void bindings(Bindings& b) override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void setTriggerNamed(std::string t) { SetTrigger(t); }
    void resetTriggerNamed(std::string t) { ResetTrigger(t); }
    void playNamed(std::string s) { Play(s); }
    void enter(const AnimatorState& s, float normalizedTime);
    void applyPose();
    void fireEvents(float from, float to, bool includeFrom);
    bool takeTransition();

    std::shared_ptr<AnimatorController> m_controller;
    float m_speed = 1;
    bool m_keepStateOnDisable = false;

    std::string m_state;
    const AnimatorState* m_current = nullptr;
    float m_time = 0;           // seconds into the state, not wrapped
    bool m_freshStart = false;  // events at the start time still to fire
    bool m_entered = false;
    std::vector<std::string> m_triggers;
};

}  // namespace engine
