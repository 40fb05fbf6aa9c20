// A stress run of the save writer, not a timing: the gzip writer is run 500 times for each case
// while spinning threads keep every allowed core busy, held to 1, 2, 4 or 8 cores (its own thread
// count follows them) and called from one or several threads at once. Each output must be one
// standard gzip member (zlib inflates it to its end with no byte after it) holding the input, and
// calls with the same input give the same bytes. A failure stops the case with the first fault;
// the "faults" counter of every case must read 0.
//
//   build/release/stress_gzip            (every case: a minute or two on a loaded machine)
#include <benchmark/benchmark.h>
#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/gzip.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// What a save holds, roughly: runs of repeated records between stretches of picture bytes that do
// not shrink (which the writer stores), laid out differently for every seed.
Bytes SaveLike(std::size_t n, unsigned seed) {
    Bytes data(n);
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < n;) {
        const std::size_t run = std::min<std::size_t>(n - i, 1 + rng() % 40000);
        const bool noise = rng() % 3 == 0;
        const std::uint8_t period = static_cast<std::uint8_t>(2 + rng() % 30);
        for (std::size_t k = 0; k < run; ++k, ++i) data[i] = static_cast<std::uint8_t>(noise ? rng() : k % period);
    }
    return data;
}

// Empty when the stream is one gzip member that zlib inflates to `data` and ends exactly at the
// member's trailer; else what is wrong.
std::string CheckOneMember(const Bytes& packed, const Bytes& data) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return "inflateInit2 failed";
    Bytes out(data.size() + 1);
    zs.next_in = const_cast<Bytef*>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    const size_t left = zs.avail_in, total = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return "zlib stopped with " + std::to_string(rc);
    if (left != 0) return std::to_string(left) + " bytes after the first member";
    out.resize(total);
    if (out != data)
        return "zlib read back other bytes (" + std::to_string(total) + " of " + std::to_string(data.size()) + ")";
    return {};
}

// Holds the calling thread to the first `cores` cores it may run on.
cpu_set_t HoldTo(int cores) {
    cpu_set_t all, some;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&some);
    for (int c = 0, n = 0; c < CPU_SETSIZE && n < cores; ++c)
        if (CPU_ISSET(c, &all)) CPU_SET(c, &some), ++n;
    sched_setaffinity(0, sizeof some, &some);
    return all;
}

// Two spinning threads per allowed core for as long as it lives.
class Load {
public:
    explicit Load(const cpu_set_t& cores) {
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &cores))
                for (int k = 0; k < 2; ++k)
                    m_threads.emplace_back([this, c] {
                        cpu_set_t one;
                        CPU_ZERO(&one);
                        CPU_SET(c, &one);
                        sched_setaffinity(0, sizeof one, &one);
                        volatile std::uint64_t x = 0;
                        while (!m_stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ull + 1;
                    });
    }
    ~Load() {
        m_stop = true;
        for (auto& t : m_threads) t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Arg 0: cores the writer may use; arg 1: threads calling it at once.
void BM_GzipWriterUnderLoad(benchmark::State& state) {
    const int cores = static_cast<int>(state.range(0)), callers = static_cast<int>(state.range(1));
    const cpu_set_t all = HoldTo(cores);
    cpu_set_t held;
    sched_getaffinity(0, sizeof held, &held);
    std::string fault;
    long runs = 0;
    {
        Load load(held);
        unsigned seed = 1;
        for (auto _ : state) {
            // Sizes about chunk ends and across many chunks: 0, one byte over 64 KiB, ... 2 MB.
            static const std::size_t sizes[] = {0, 1, 65535, 65536, 65537, 3 * 65536 - 1, 700000, 2000000};
            const Bytes data = SaveLike(sizes[seed % std::size(sizes)], seed);
            ++seed;
            std::vector<Bytes> out(static_cast<size_t>(callers));
            std::vector<std::thread> threads;
            for (int k = 1; k < callers; ++k)
                threads.emplace_back([&, k] {
                    sched_setaffinity(0, sizeof held, &held);
                    out[size_t(k)] = engine::gzip::Compress(data);
                });
            out[0] = engine::gzip::Compress(data);
            for (auto& t : threads) t.join();
            for (const Bytes& o : out) {
                ++runs;
                if (fault.empty() && o != out[0]) fault = "two calls with one input gave different bytes";
                if (fault.empty()) fault = CheckOneMember(o, data);
            }
            if (!fault.empty()) {
                state.SkipWithError(fault.c_str());
                break;
            }
        }
    }
    sched_setaffinity(0, sizeof all, &all);
    state.counters["runs"] = static_cast<double>(runs);
    state.counters["faults"] = fault.empty() ? 0 : 1;
}

void Cases(benchmark::internal::Benchmark* b) {
    for (int cores : {1, 2, 4, 8})
        for (int callers : {1, 3}) b->Args({cores, callers});
    b->ArgNames({"cores", "callers"})->Iterations(500)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_GzipWriterUnderLoad)->Apply(Cases);

}  // namespace
