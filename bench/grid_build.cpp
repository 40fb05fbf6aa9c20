// Building a zone's node grid: neighbour linking once per stage start, from 100 to about 5000 nodes;
// the fitted complexity shows whether the cost grows linearly.
#include <benchmark/benchmark.h>

#include "bench_util.h"
#include "grid/zoneScript.h"

namespace {

// A square floor of side n nodes on one height level, as an authored list.
std::vector<zoneScript::itemNode> Floor(int n) {
    std::vector<zoneScript::itemNode> nodes;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            zoneScript::nodeData d(200 + 14 * i - 14 * j, 100 + 7 * i + 7 * j, 0, 99,
                                   zoneScript::itemNode::nodeType::zone1, zoneScript::itemNode::audioSurface::tile,
                                   false, 0, 0, 0);
            nodes.emplace_back(d, zoneScript::itemNode::nodeStyle::flat);
        }
    return nodes;
}

// The memory floor of linking: the two passes over the list that any linking makes (every node's
// position read once to index it, then read again and its four slots written), with no table.
void TouchTwice(std::vector<zoneScript::itemNode>& nodes) {
    int64_t sum = 0;
    for (const auto& n : nodes) sum += n.m_x ^ n.m_y ^ n.m_height;
    for (auto& n : nodes) {
        const int32_t v = n.m_x + n.m_y + n.m_height + static_cast<int32_t>(n.m_style);
        n.m_connections = {v, v + 1, v + 2, static_cast<int32_t>(sum)};
    }
    benchmark::DoNotOptimize(sum);
}

void BM_FindNeighbours(benchmark::State& state) {
    // Linking writes every slot of every node afresh, so the same list is linked again each time:
    // the timing holds the linking alone, no copy of its input. The floor runs in the same loop.
    auto nodes = Floor(static_cast<int>(state.range(0)));
    std::vector<double> floorMs;
    for (auto _ : state) {
        const double ms = bench::TimeMs([&] { zoneScript::FindNeighbours(nodes); });
        benchmark::DoNotOptimize(nodes.data());
        state.SetIterationTime(ms / 1000.0);
        floorMs.push_back(bench::TimeMs([&] { TouchTwice(nodes); }));
    }
    zoneScript::FindNeighbours(nodes);
    const double n = static_cast<double>(nodes.size());
    state.counters["nodes"] = n;
    state.counters["ns_per_node"] = benchmark::Counter(double(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["floor_ns_per_node"] = bench::Median(floorMs) * 1e6 / n;
    state.SetComplexityN(static_cast<int64_t>(nodes.size()));
}
// Sides of 10 to 71 nodes: 100 to 5041 nodes.
BENCHMARK(BM_FindNeighbours)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(50)
    ->Arg(71)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
