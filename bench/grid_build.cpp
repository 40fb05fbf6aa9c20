// Building a zone's node grid: neighbour linking once per stage start, from 100 to about 5000 nodes;
// the fitted complexity shows whether the cost grows linearly.
#include <benchmark/benchmark.h>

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

void BM_FindNeighbours(benchmark::State& state) {
    // Linking writes every slot of every node afresh, so the same list is linked again each time:
    // the timing holds the linking alone, no copy of its input.
    auto nodes = Floor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        zoneScript::FindNeighbours(nodes);
        benchmark::DoNotOptimize(nodes.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.counters["ns_per_node"] = benchmark::Counter(double(state.iterations()) * double(nodes.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetComplexityN(static_cast<int64_t>(nodes.size()));
}
// Sides of 10 to 71 nodes: 100 to 5041 nodes.
BENCHMARK(BM_FindNeighbours)->Arg(10)->Arg(20)->Arg(30)->Arg(50)->Arg(71)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
