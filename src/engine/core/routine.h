// Routines: C++20 coroutines that run on a component and wait for time, frames or conditions.
//
//   engine::Routine Fade() {
//       while (alpha > 0) { alpha -= Time::deltaTime; co_await engine::NextFrame(); }
//       co_await engine::Wait(0.5f);
//   }
//   StartRoutine(Fade());
//
// A routine runs synchronously until its first wait. Waits resume after the frame's Update calls
// (end-of-frame waits after rendering). A routine stops when its component is disabled or destroyed.
// A routine awaited inline (co_await Child()) belongs to its parent and stops with it; one started
// with StartRoutine from inside another is independent and runs on.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Component;
using RoutineId = uint64_t;

namespace detail {
struct WaitState {
    enum class Kind { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, Child, FixedStep };
    Kind kind = Kind::None;
    double until = 0;   // Seconds: scaled time; Realtime: unscaled time
    int frame = 0;      // the frame in which the wait began
    int fixedStep = 0;  // FixedStep: the fixed-step count when the wait began
    std::function<bool()> predicate;
    RoutineId child = 0;
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::WaitState wait;
        Component* owner = nullptr;
        RoutineId id = 0;
        bool done = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }
    explicit operator bool() const { return static_cast<bool>(m_handle); }
    Handle release() { return std::exchange(m_handle, {}); }

    // Awaiting a routine runs it as a child on the same component and resumes when it ends.
    bool await_ready() const noexcept { return !m_handle; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle m_handle;
};

namespace detail {
struct SimpleWait {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct UntilWait {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits this many seconds of scaled time (at least until the next frame).
detail::SimpleWait Wait(float seconds);
// Waits this many seconds of unscaled time.
detail::SimpleWait WaitRealtime(float seconds);
detail::SimpleWait NextFrame();
detail::SimpleWait EndOfFrame();
// Waits until the world's next fixed-rate step has run (Time::fixedStepCount grew).
detail::SimpleWait NextFixedStep();
// Waits until the predicate holds (checked once per frame; no wait when it holds already).
detail::UntilWait Until(std::function<bool()> predicate);

// Keeps the running routines of a world. Not for game code: use Component::StartRoutine.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    // parent: the routine awaiting this one inline; stopping the parent stops it too.
    RoutineId Start(Component* owner, Routine routine, RoutineId parent = 0);
    void Stop(RoutineId id);
    void StopAll(Component* owner);
    int CountFor(const Component* owner) const;
    bool IsRunning(RoutineId id) const;
    // After Update: resumes frame, time, condition and child waits that are due.
    void TickAfterUpdate();
    // After rendering: resumes end-of-frame waits.
    void TickEndOfFrame();
    void Clear();

private:
    struct Entry {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
        RoutineId parent = 0;
        bool running = false;
        bool stopRequested = false;
    };
    void resume(size_t index);
    void tick(bool endOfFrame);
    void stopWhere(const std::function<bool(const Entry&)>& match);
    bool due(const Entry& e, bool endOfFrame) const;
    void sweep();
    std::vector<Entry> m_entries;
    RoutineId m_next = 1;
    int m_depth = 0;  // resumes in progress; entries are only erased at depth 0
};

}  // namespace engine
