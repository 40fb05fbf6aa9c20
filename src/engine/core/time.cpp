#include "engine/core/time.h"

namespace engine {

void Time::Reset() {
    deltaTime = unscaledDeltaTime = time = unscaledTime = 0;
    realtimeSinceStartup = 0;
    timeScale = 1;
    frameCount = 0;
}

void Time::Advance(float unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    realtimeSinceStartup += unscaledDt;
    // A long stall (a breakpoint, a slow load) must not make the game leap ahead.
    float dt = unscaledDt > maximumDeltaTime ? maximumDeltaTime : unscaledDt;
    unscaledDeltaTime = dt;
    unscaledTime += dt;
    deltaTime = dt * timeScale;
    time += deltaTime;
    ++frameCount;
}

}  // namespace engine
