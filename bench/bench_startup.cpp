// Start-up: the game run headless to the first frame of the first stage ("1_childRoom", one frame,
// then quit; /boot:1 the boot scene, the default start), against the process's own start (`tarrowick --help`), in turns in the same run: the
// Time column is the start to the first frame, the counters each one's median and the ratio.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench_util.h"

extern char** environ;

namespace {

// Runs the game with args, its output to /dev/null and its data folder `home`; false when it fails.
bool Run(const std::vector<std::string>& args, const std::string& home) {
    std::vector<char*> argv;
    // TARROWICK_BENCH_BINARY names another build of the game to time (an A/B in turns).
    const char* other = std::getenv("TARROWICK_BENCH_BINARY");
    std::string binary = other && *other ? other : TARROWICK_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> own = args;
    for (auto& a : own) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"TARROWICK_DATA_HOME=" + home};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("TARROWICK_DATA_HOME=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, binary.c_str(), &io, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    char pattern[] = "/tmp/tarrowick_bench_startup.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string home = made;
    // 0: the first stage, as named; 1: the boot scene (the intro video, then the title), the default start.
    std::vector<std::string> stage{"--headless", "--frames", "1"};
    if (state.range(0) == 0) stage.insert(stage.end(), {"--stage", "1_childRoom"});
    const std::vector<std::string> help{"--help"};
    std::vector<double> tStage, tHelp;
    bool ok = Run(stage, home);  // the first run writes the settings; the rest start as a player does
    for (auto _ : state) {
        const double t = bench::TimeMs([&] { ok = Run(stage, home) && ok; });
        tStage.push_back(t);
        state.SetIterationTime(t / 1000);
        tHelp.push_back(bench::TimeMs([&] { Run(help, home); }));
    }
    std::filesystem::remove_all(home);
    if (!ok) state.SkipWithError("the game did not run to its first frame");
    state.counters["start_ms"] = bench::Median(tStage);
    state.counters["help_ms"] = bench::Median(tHelp);
    state.counters["vs_help"] = bench::Median(tStage) / bench::Median(tHelp);
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgName("boot")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);

}  // namespace
