/*
 * Moves the static clock on one frame at a time and copies it to and from a TimeState, so worlds
 * can swap clocks.
 */
#include "engine/core/time.h"

namespace engine {

void Time::Reset() { Load(TimeState{}); }

void Time::Advance(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    realtimeSinceStartup += unscaledDt;
    // A long stall (a breakpoint, a slow load) must not make the game leap ahead.
    float dt = unscaledDt > maximumDeltaTime ? maximumDeltaTime : unscaledDt;
    unscaledDeltaTime = dt;
    unscaledTime += dt;
    deltaTime = dt * timeScale;
    time += deltaTime;
    // The remainder carries over: from zero, 0.05 s of scaled time makes two steps, fixedTime
    // reaches 0.04, and 0.01 waits for later frames.
    while (time - fixedTime >= fixedDeltaTime) {
        fixedTime += fixedDeltaTime;
        ++fixedStepCount;
    }
    ++frameCount;
}

TimeState Time::Save() {
    // Filled by position, so the order must match TimeState's members.
    return {deltaTime, unscaledDeltaTime, time,      unscaledTime,  realtimeSinceStartup,
            timeScale, frameCount,        fixedTime, fixedStepCount};
}

void Time::Load(const TimeState& s) {
    deltaTime = s.deltaTime;
    unscaledDeltaTime = s.unscaledDeltaTime;
    time = s.time;
    unscaledTime = s.unscaledTime;
    realtimeSinceStartup = s.realtimeSinceStartup;
    timeScale = s.timeScale;
    frameCount = s.frameCount;
    fixedTime = s.fixedTime;
    fixedStepCount = s.fixedStepCount;
}

}  // namespace engine
