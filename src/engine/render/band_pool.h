// Threads that draw bands of a frame side by side, kept from frame to frame.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Threads that run one job per band and wait for the next frame; the caller draws band 0.
//
// Waking a sleeping thread takes tens to hundreds of microseconds on a virtual machine, as long as
// a whole banded frame, so the hand-off is by atomics: a worker that finished spins a short while
// for the next frame (frames drawn back to back find it awake) and only then sleeps on the
// condition variable, and the caller spins until the bands are done.
class BandPool {
public:
    explicit BandPool(int threads) {
        for (int i = 1; i < threads; ++i) m_threads.emplace_back([this, i] { work(i); });
    }
    ~BandPool() {
        {
            std::lock_guard lock(m_mutex);
            m_stop.store(true);
        }
        m_wake.notify_all();
        for (auto& t : m_threads) t.join();
    }
    int size() const { return int(m_threads.size()) + 1; }
    // Runs job(0) .. job(size() - 1), job(0) on the calling thread; returns when all are done.
    // The job is called through a plain pointer: a frame allocates nothing to hand it out.
    template <class Job> void Run(Job& job) {
        run(&job, [](void* j, int band) { (*static_cast<Job*>(j))(band); });
    }

private:
    using Call = void (*)(void*, int);
    // How long a worker stays awake for the next frame.
    static constexpr auto kSpin = std::chrono::microseconds(300);

    static void pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }
    void run(void* job, Call call) {
        m_job = job, m_call = call;
        m_pending.store(int(m_threads.size()));
        m_generation.fetch_add(1);
        if (m_sleepers.load() > 0) {
            // Taking the lock waits until a worker on its way to sleep is asleep, so none misses this.
            { std::lock_guard lock(m_mutex); }
            m_wake.notify_all();
        }
        call(job, 0);
        for (int spins = 0; m_pending.load(std::memory_order_acquire) != 0; ++spins) {
            if (spins < 4096) pause();
            else
                std::this_thread::yield();  // a worker waits for a core: give it ours
        }
    }
    void work(int index) {
        uint64_t seen = 0;
        for (;;) {
            if (!awaitFrame(seen)) return;
            m_call(m_job, index);
            m_pending.fetch_sub(1, std::memory_order_release);
        }
    }
    // Waits for a frame after seen; false when the pool stops.
    bool awaitFrame(uint64_t& seen) {
        const auto until = std::chrono::steady_clock::now() + kSpin;
        for (int spins = 0;; ++spins) {
            const uint64_t g = m_generation.load();
            if (g != seen) return seen = g, true;
            if (m_stop.load()) return false;
            pause();
            if ((spins & 63) == 63 && std::chrono::steady_clock::now() > until) break;
        }
        std::unique_lock lock(m_mutex);
        m_sleepers.fetch_add(1);
        m_wake.wait(lock, [&] { return m_stop.load() || m_generation.load() != seen; });
        m_sleepers.fetch_sub(1);
        if (m_stop.load()) return false;
        seen = m_generation.load();
        return true;
    }
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Written before the generation moves on, read after it did.
    void* m_job = nullptr;
    Call m_call = nullptr;
    std::atomic<int> m_pending{0}, m_sleepers{0};
    std::atomic<uint64_t> m_generation{0};
    std::atomic<bool> m_stop{false};
};

// The pool the renderer draws its bands on, sized by CameraDrawList::SetThreadCount; null while
// one thread is set.
BandPool* RenderBandPool();

}  // namespace engine
