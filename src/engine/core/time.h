// Frame time, like the engines the game is written against: scaled and unscaled.
//
// Each World owns its clock. The static members below are the clock of the world that is
// stepping (World::Step brings its clock in and, when another world was resident, hands the
// statics back afterwards); between frames they are the newest world's clock. Two worlds stepped
// side by side therefore never share a clock, and game code reads plain floats.
#pragma once

namespace engine {

// One world's clock while it is not the one in the Time statics.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float time = 0;
    float unscaledTime = 0;
    double realtimeSinceStartup = 0;
    float timeScale = 1;
    int frameCount = 0;
    float fixedTime = 0;
    int fixedStepCount = 0;
};

struct Time {
    static inline float deltaTime = 0;  // scaled by timeScale
    static inline float unscaledDeltaTime = 0;
    static inline float time = 0;  // scaled time since start
    static inline float unscaledTime = 0;
    static inline double realtimeSinceStartup = 0;
    static inline float timeScale = 1;
    static inline int frameCount = 0;
    // Fixed-rate steps of game time: the world counts one each time scaled time passes another
    // fixedDeltaTime (a paused clock makes none). Routines can wait for the next one.
    static constexpr float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0;
    static inline int fixedStepCount = 0;
    // Settings of the frame loop, not of a clock: one per process.
    // Frames per second the loop aims for; -1 means uncapped.
    static inline int targetFrameRate = -1;
    static inline float maximumDeltaTime = 1.0f / 3.0f;

    // Back to the start state (tests, a new World).
    static void Reset();
    // Advances the clocks by one frame of dt real seconds.
    static void Advance(float unscaledDt);
    // The statics as a clock, and back.
    static TimeState Save();
    static void Load(const TimeState& state);
};

}  // namespace engine
