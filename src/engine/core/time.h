// Frame time, like the engines the game is written against: scaled and unscaled.
//
// Each World owns its clock (TimeState). The static spellings (Time::deltaTime, Time::timeScale =
// 0.5f ...) read and write the clock of the world that is stepping, else of the current world, so
// two worlds stepped side by side never share a clock. Without any world they use a spare clock.
#pragma once

namespace engine {

struct TimeState {
    float deltaTime = 0;  // scaled by timeScale
    float unscaledDeltaTime = 0;
    float time = 0;  // scaled time since start
    float unscaledTime = 0;
    double realtimeSinceStartup = 0;
    float timeScale = 1;
    int frameCount = 0;

    // Advances the clocks by one frame of dt real seconds, a long stall cut to maximumDeltaTime.
    void Advance(float unscaledDt, float maximumDeltaTime);
};

namespace detail {
TimeState& CurrentTime();

// One clock value of the world that is stepping, readable and writable like a plain variable.
template <class T, T TimeState::*Member> struct TimeValue {
    operator T() const { return CurrentTime().*Member; }
    TimeValue& operator=(T v) {
        CurrentTime().*Member = v;
        return *this;
    }
    TimeValue& operator+=(T v) {
        CurrentTime().*Member += v;
        return *this;
    }
};
}  // namespace detail

struct Time {
    static inline detail::TimeValue<float, &TimeState::deltaTime> deltaTime;
    static inline detail::TimeValue<float, &TimeState::unscaledDeltaTime> unscaledDeltaTime;
    static inline detail::TimeValue<float, &TimeState::time> time;
    static inline detail::TimeValue<float, &TimeState::unscaledTime> unscaledTime;
    static inline detail::TimeValue<double, &TimeState::realtimeSinceStartup> realtimeSinceStartup;
    static inline detail::TimeValue<float, &TimeState::timeScale> timeScale;
    static inline detail::TimeValue<int, &TimeState::frameCount> frameCount;
    // Settings of the frame loop, not of a clock: one per process.
    // Frames per second the loop aims for; -1 means uncapped.
    static inline int targetFrameRate = -1;
    static inline float maximumDeltaTime = 1.0f / 3.0f;

    // The current world's clock back to the start state (tests).
    static void Reset();
    // Advances the current world's clock by one frame of dt real seconds.
    static void Advance(float unscaledDt);
};

}  // namespace engine
