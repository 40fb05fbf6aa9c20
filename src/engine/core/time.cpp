#include "engine/core/time.h"

#include "engine/core/world.h"

namespace engine {

namespace detail {
TimeState& CurrentTime() {
    static TimeState spare;  // for code that runs before any world exists
    World* w = World::current();
    return w ? w->time() : spare;
}
}  // namespace detail

void TimeState::Advance(float unscaledDt, float maximumDeltaTime) {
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

void Time::Reset() { detail::CurrentTime() = TimeState{}; }

void Time::Advance(float unscaledDt) { detail::CurrentTime().Advance(unscaledDt, maximumDeltaTime); }

}  // namespace engine
