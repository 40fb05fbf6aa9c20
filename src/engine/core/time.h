// Frame time, like the engines the game is written against: scaled and unscaled.
#pragma once

namespace engine {

struct Time {
    static inline float deltaTime = 0;          // scaled by timeScale
    static inline float unscaledDeltaTime = 0;
    static inline float time = 0;               // scaled time since start
    static inline float unscaledTime = 0;
    static inline double realtimeSinceStartup = 0;
    static inline float timeScale = 1;
    static inline int frameCount = 0;
    // Frames per second the loop aims for; -1 means uncapped.
    static inline int targetFrameRate = -1;
    static inline float maximumDeltaTime = 1.0f / 3.0f;

    // Back to the start state (tests, a new World).
    static void Reset();
    // Advances the clocks by one frame of dt real seconds.
    static void Advance(float unscaledDt);
};

}  // namespace engine
