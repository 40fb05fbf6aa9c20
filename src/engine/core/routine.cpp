/*
 * Runs coroutines cooperatively for a world: Start stores the coroutine handle and resumes it at
 * once, and a co_await that suspends leaves a wait record in the promise. The two ticks compare
 * these records with the Time statics and resume what is due. The scheduler owns the handles it is
 * given and destroys them when their routines finish or are stopped. Since a resumed routine can
 * start or stop others, finished entries are swept out only when no resume or tick is in progress.
 */
#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the game goes on.
    try {
        // Rethrows the exception in flight so that its type can be told. Afterwards the coroutine
        // reaches final_suspend, which sets done and lets the scheduler destroy it.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine : ") + e.what(), owner);
    } catch (...) {
        Log::Error("Routine : unknown exception", owner);
    }
}

bool Routine::await_suspend(Handle parent) {
    Component* owner = parent.promise().owner;
    World* w = owner ? owner->gameObject().world() : World::current();
    if (!w) return false;
    // The child runs right here up to its first wait. The parent is still marked running, so a
    // child that finishes now does not resume it; returning false below does.
    RoutineId id = w->routines().Start(owner, Routine(release()), parent.promise().id);
    if (!w->routines().IsRunning(id)) return false;  // finished synchronously: go straight on
    parent.promise().wait = {};
    parent.promise().wait.kind = detail::WaitState::Kind::Child;
    parent.promise().wait.child = id;
    parent.promise().wait.frame = Time::frameCount;
    return true;
}

namespace detail {
void SimpleWait::await_suspend(Routine::Handle h) {
    h.promise().wait = state;
    h.promise().wait.frame = Time::frameCount;
}
void UntilWait::await_suspend(Routine::Handle h) {
    auto& w = h.promise().wait;
    w = {};
    w.kind = WaitState::Kind::Until;
    w.predicate = predicate;
    w.frame = Time::frameCount;
}
}  // namespace detail

detail::SimpleWait Wait(float seconds) {
    detail::SimpleWait w;
    w.state.kind = detail::WaitState::Kind::Seconds;
    // With time at 2.0, Wait(0.5f) gives 2.5; the wait ends at the first tick of a later frame
    // with time at or past that.
    w.state.until = static_cast<double>(Time::time) + seconds;
    return w;
}
detail::SimpleWait WaitRealtime(float seconds) {
    detail::SimpleWait w;
    w.state.kind = detail::WaitState::Kind::Realtime;
    w.state.until = static_cast<double>(Time::unscaledTime) + seconds;
    return w;
}
detail::SimpleWait NextFrame() {
    detail::SimpleWait w;
    w.state.kind = detail::WaitState::Kind::NextFrame;
    return w;
}
detail::SimpleWait EndOfFrame() {
    detail::SimpleWait w;
    w.state.kind = detail::WaitState::Kind::EndOfFrame;
    return w;
}
detail::SimpleWait NextFixedStep() {
    detail::SimpleWait w;
    w.state.kind = detail::WaitState::Kind::FixedStep;
    w.state.fixedStep = Time::fixedStepCount;
    return w;
}
detail::UntilWait Until(std::function<bool()> predicate) { return detail::UntilWait{std::move(predicate)}; }

// ---- scheduler -------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Component* owner, Routine routine, RoutineId parent) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    RoutineId id = m_next++;
    h.promise().owner = owner;
    h.promise().id = id;
    // Stored before the first resume so that the routine can be found by id while it runs. Ids
    // start at 1, leaving 0 for an empty routine or no parent.
    m_entries.push_back({id, owner, h, parent});
    resume(m_entries.size() - 1);
    return id;
}

void RoutineScheduler::resume(size_t index) {
    // Copies the id and handle, since a routine started during the resume can reallocate
    // m_entries.
    RoutineId id = m_entries[index].id;
    Routine::Handle h = m_entries[index].handle;
    m_entries[index].running = true;
    h.promise().wait.kind = detail::WaitState::Kind::None;
    ++m_depth;
    h.resume();
    --m_depth;
    // Entries are only appended while resuming, so the index still names this routine.
    Entry& e = m_entries[index];
    e.running = false;
    if (h.promise().done || e.stopRequested) {
        h.destroy();
        e.handle = {};
        // A parent waiting on this routine goes on in the same frame.
        for (size_t i = 0; i < m_entries.size(); ++i) {
            Entry& p = m_entries[i];
            if (p.handle && !p.running && p.handle.promise().wait.kind == detail::WaitState::Kind::Child &&
                p.handle.promise().wait.child == id) {
                resume(i);
                // The search must end here because the nested resume may have swept m_entries,
                // which shifts the indexes.
                break;
            }
        }
    }
    if (m_depth == 0) sweep();
}

bool RoutineScheduler::due(const Entry& e, bool endOfFrame) const {
    const auto& w = e.handle.promise().wait;
    using K = detail::WaitState::Kind;
    if (endOfFrame) return w.kind == K::EndOfFrame;
    // Keeps a wait begun during this frame's tick from ending in the same frame, so even Wait(0)
    // lasts until the next one.
    bool laterFrame = Time::frameCount > w.frame;
    switch (w.kind) {
        case K::NextFrame: return laterFrame;
        case K::Seconds: return laterFrame && static_cast<double>(Time::time) >= w.until;
        case K::Realtime: return laterFrame && static_cast<double>(Time::unscaledTime) >= w.until;
        case K::Until: return laterFrame && w.predicate && w.predicate();
        // Covers a child destroyed by stopWhere, which does not resume the waiting parent itself.
        case K::Child: return !IsRunning(w.child);
        case K::FixedStep: return Time::fixedStepCount > w.fixedStep;
        case K::EndOfFrame:
        case K::None: return false;
    }
    return false;
}

void RoutineScheduler::tick(bool endOfFrame) {
    ++m_depth;
    // Routines started during this pass have already run to their first wait, so they are left for
    // a later tick. The raised depth keeps indexes stable meanwhile.
    size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = m_entries[i];
        if (!e.handle || e.running || e.stopRequested) continue;
        if (due(e, endOfFrame)) resume(i);
    }
    --m_depth;
    sweep();
}

void RoutineScheduler::TickAfterUpdate() { tick(false); }
void RoutineScheduler::TickEndOfFrame() { tick(true); }

void RoutineScheduler::stopWhere(const std::function<bool(const Entry&)>& match) {
    std::vector<RoutineId> stopped;
    auto stop = [&](Entry& e) {
        stopped.push_back(e.id);
        // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
        // only flagged and resume destroys it.
        if (e.running) {
            e.stopRequested = true;  // it ends when it next waits
        } else {
            e.handle.destroy();
            e.handle = {};
        }
    };
    for (auto& e : m_entries)
        if (e.handle && !e.stopRequested && match(e)) stop(e);
    // Routines awaited inline go with their parents, however deep the chain (children are always
    // later entries than their parents, but a worklist does not rely on it).
    for (size_t i = 0; i < stopped.size(); ++i)
        for (auto& e : m_entries)
            if (e.handle && !e.stopRequested && e.parent == stopped[i]) stop(e);
    if (m_depth == 0) sweep();
}

void RoutineScheduler::Stop(RoutineId id) {
    stopWhere([id](const Entry& e) { return e.id == id; });
}

void RoutineScheduler::StopAll(Component* owner) {
    stopWhere([owner](const Entry& e) { return e.owner == owner; });
}

int RoutineScheduler::CountFor(const Component* owner) const {
    int n = 0;
    for (auto& e : m_entries) n += (e.owner == owner && e.handle && !e.stopRequested);
    return n;
}

// Also false for ids never issued and for entries already destroyed but not yet swept.
bool RoutineScheduler::IsRunning(RoutineId id) const {
    for (auto& e : m_entries)
        if (e.id == id) return e.handle && !e.stopRequested && !e.handle.promise().done;
    return false;
}

void RoutineScheduler::sweep() {
    std::erase_if(m_entries, [](const Entry& e) { return !e.handle; });
}

void RoutineScheduler::Clear() {
    for (auto& e : m_entries)
        if (e.handle && !e.running) e.handle.destroy();
    m_entries.clear();
}

}  // namespace engine
