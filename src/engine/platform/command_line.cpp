#include "engine/platform/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
std::string s_program;
std::vector<std::string> s_args;
EngineOptions s_options;
std::vector<std::string> s_problems;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void problem(std::string text) {
    Log::Warning(text);
    s_problems.push_back(std::move(text));
}

std::string KnownSwitches() {
    return "--headless, --frames N, --screenshot FILE.png, --scene NAME, --stage NAME, --fixed-dt SECONDS and --help";
}

void parse() {
    s_options = {};
    s_problems.clear();
    const size_t n = s_args.size();
    // The value after a flag, or null with a warning when it is missing.
    auto value = [&](size_t& i, std::string_view flag) -> const std::string* {
        if (i + 1 >= n) {
            problem("command line: " + std::string(flag) + " needs a value; ignored");
            return nullptr;
        }
        return &s_args[++i];
    };
    for (size_t i = 0; i < n; ++i) {
        const std::string& a = s_args[i];
        if (a == "--headless") {
            s_options.headless = true;
        } else if (a == "--help" || a == "-h") {
            s_options.help = true;
        } else if (a == "--frames") {
            if (const std::string* v = value(i, a)) {
                int frames = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), frames);
                if (ec != std::errc{} || p != v->data() + v->size() || frames < 0)
                    problem("command line: --frames wants a whole number of at least 0, not \"" + *v + "\"; ignored");
                else
                    s_options.frames = frames;
            }
        } else if (a == "--screenshot") {
            if (const std::string* v = value(i, a)) {
                if (v->empty()) problem("command line: --screenshot wants a file name; ignored");
                else s_options.screenshot = *v;
            }
        } else if (a == "--scene") {
            if (const std::string* v = value(i, a)) {
                // A scene is a name below data/scenes, never a path.
                const bool plain = !v->empty() && v->find('/') == std::string::npos &&
                                   v->find('\\') == std::string::npos && *v != "." && *v != "..";
                if (!plain) problem("command line: --scene wants a scene name, not \"" + *v + "\"; starting the first stage");
                else s_options.scene = *v;
            }
        } else if (a == "--stage") {
            // Checked against the stage scenes by the game, which knows them.
            if (const std::string* v = value(i, a)) s_options.stage = *v;
        } else if (a == "--fixed-dt") {
            if (const std::string* v = value(i, a)) {
                float dt = 0;
                auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), dt);
                if (ec != std::errc{} || p != v->data() + v->size() || !std::isfinite(dt) || dt <= 0 || dt > 1)
                    problem("command line: --fixed-dt wants seconds between 0 and 1, not \"" + *v + "\"; ignored");
                else
                    s_options.fixedDt = dt;
            }
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            // The engine's switches are the "--" ones: a mistyped one ("--frame 10") must not go
            // unnoticed. The game's own ("-safe") are single-dash words.
            s_options.unknown.push_back(a);
            problem("command line: unknown switch \"" + a + "\"; the known switches are " + KnownSwitches());
        }
        // Anything else is left for the game to read.
    }
}
}  // namespace

void CommandLine::Set(int argc, const char* const* argv) {
    std::vector<std::string> args;
    s_program = argc > 0 && argv[0] ? argv[0] : "";
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    s_args = std::move(args);
    parse();
}

void CommandLine::Set(std::vector<std::string> args) {
    s_args = std::move(args);
    parse();
}

const std::vector<std::string>& CommandLine::args() { return s_args; }
const std::string& CommandLine::program() { return s_program; }

bool CommandLine::Has(std::string_view name) {
    return std::find(s_args.begin(), s_args.end(), name) != s_args.end();
}

bool CommandLine::HasEnding(std::string_view ending) {
    const std::string e = lower(ending);
    for (const auto& a : s_args) {
        const std::string l = lower(a);
        if (l.size() >= e.size() && l.compare(l.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

std::string CommandLine::ValueOf(std::string_view name, std::string fallback) {
    for (size_t i = 0; i + 1 < s_args.size(); ++i)
        if (s_args[i] == name) return s_args[i + 1];
    return fallback;
}

const EngineOptions& CommandLine::options() { return s_options; }
const std::vector<std::string>& CommandLine::problems() { return s_problems; }

std::string CommandLine::Usage() {
    return "usage: tarrowick [--headless] [--frames N] [--screenshot FILE.png] [--scene NAME] [--stage NAME]\n"
           "                 [--fixed-dt SECONDS]\n"
           "  --headless        run without a window (also chosen when there is no display)\n"
           "  --frames N        stop after N frames\n"
           "  --screenshot F    write the last frame to the PNG file F\n"
           "  --scene NAME      start in data/scenes/NAME.json (default: the first stage)\n"
           "  --stage NAME      start the stage scene NAME fresh, outside any album\n"
           "  --fixed-dt S      advance every frame by S seconds instead of the clock\n";
}

}  // namespace engine
