#include "engine/platform/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>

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

// Whether the argument, lower-cased, ends with ending (given in lower case).
bool endsWithLower(std::string_view arg, std::string_view ending) {
    const std::string l = lower(arg);
    return l.size() >= ending.size() && l.compare(l.size() - ending.size(), ending.size(), ending) == 0;
}

void problem(std::string text) {
    Log::Warning(text);
    s_problems.push_back(std::move(text));
}

// The one list of what the command line accepts (tools/play reads the same file).
struct Accepted {
    std::string_view name, value, help;
};
constexpr Accepted kSwitches[] = {
#define SWITCH(name, value, help) {name, value, help},
#define WORD(word, help)
#include "engine/platform/switches.def"
#undef SWITCH
#undef WORD
};
constexpr Accepted kWords[] = {
#define SWITCH(name, value, help)
#define WORD(word, help) {word, "", help},
#include "engine/platform/switches.def"
#undef SWITCH
#undef WORD
};

const Accepted* findSwitch(std::string_view a) {
    for (const Accepted& s : kSwitches)
        if (s.name == a) return &s;
    return nullptr;
}

// The start-up words are read by their ending, so that is what is accepted too.
bool isWord(std::string_view a) {
    return std::any_of(std::begin(kWords), std::end(kWords),
                       [&](const Accepted& w) { return endsWithLower(a, w.name); });
}

// "--frames N": the switch and what it takes. Appended piece by piece: GCC's restrict check takes
// the concatenation of short constant texts for an overlapping copy.
std::string Named(const Accepted& s) {
    std::string out(s.name);
    if (!s.value.empty()) {
        out += ' ';
        out += s.value;
    }
    return out;
}

std::string KnownSwitches() {
    std::string out;
    for (const Accepted& s : kSwitches) {
        if (s.name.size() < 3) continue;  // "-h" is --help again
        if (!out.empty()) out += ", ";
        out += Named(s);
    }
    out += ", the words";
    for (const Accepted& w : kWords) {
        out += ' ';
        out += w.name;
    }
    return out + " and --";
}

void apply(std::string_view name, const std::string* v) {
    if (name == "--headless") {
        s_options.headless = true;
    } else if (name == "--help" || name == "-h") {
        s_options.help = true;
    } else if (name == "--frames") {
        int frames = 0;
        auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), frames);
        if (ec != std::errc{} || p != v->data() + v->size() || frames < 0)
            problem("command line: --frames wants a whole number of at least 0, not \"" + *v + "\"; ignored");
        else
            s_options.frames = frames;
    } else if (name == "--screenshot") {
        if (v->empty()) problem("command line: --screenshot wants a file name; ignored");
        else
            s_options.screenshot = *v;
    } else if (name == "--scene") {
        // A scene is a name below data/scenes, never a path.
        const bool plain = !v->empty() && v->find('/') == std::string::npos && v->find('\\') == std::string::npos &&
                           *v != "." && *v != "..";
        if (!plain) problem("command line: --scene wants a scene name, not \"" + *v + "\"; starting the first stage");
        else
            s_options.scene = *v;
    } else if (name == "--stage") {
        // Checked against the stage scenes by the game, which knows them.
        s_options.stage = *v;
    } else if (name == "--album") {
        // Album files are numbered with one digit.
        if (v->size() != 1 || (*v)[0] < '0' || (*v)[0] > '9') {
            problem("command line: --album wants an album number from 0 to 9, not \"" + *v + "\"");
            s_options.refused.push_back(std::string(name) + ' ' + *v);
        } else {
            s_options.album = (*v)[0] - '0';
        }
    } else if (name == "--load") {
        s_options.load = true;
    } else if (name == "--replay") {
        if (v->size() != 1 || (*v)[0] < '1' || (*v)[0] > '3') {
            problem("command line: --replay wants 1 (GIF), 2 (watch) or 3 (watch and record), not \"" + *v + "\"");
            s_options.refused.push_back(std::string(name) + ' ' + *v);
        } else {
            s_options.replay = (*v)[0] - '0';
        }
    } else if (name == "--fixed-dt") {
        float dt = 0;
        auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), dt);
        if (ec != std::errc{} || p != v->data() + v->size() || !std::isfinite(dt) || dt <= 0 || dt > 1)
            problem("command line: --fixed-dt wants seconds between 0 and 1, not \"" + *v + "\"; ignored");
        else
            s_options.fixedDt = dt;
    }
    // The rest of the list is read where the game needs it (CommandLine::ValueOf, Has).
}

void parse() {
    s_options = {};
    s_problems.clear();
    const size_t n = s_args.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string& a = s_args[i];
        // What follows "--" is left to the game as it stands.
        if (a == "--") break;
        if (const Accepted* s = findSwitch(a)) {
            const std::string* v = nullptr;
            if (!s->value.empty()) {
                if (i + 1 >= n) {
                    problem("command line: " + a + " needs a value; ignored");
                    // Without its number, the album asked for cannot be chosen: the run stops.
                    if (s->name == "--album") s_options.refused.push_back(a);
                    continue;
                }
                v = &s_args[++i];
            }
            apply(s->name, v);
            continue;
        }
        if (isWord(a)) continue;
        // A mistyped switch ("--frame 10", "-frames", "--scene=x") must not start a run nobody asked for.
        s_options.unknown.push_back(a);
        problem("command line: unknown argument \"" + a + "\"; the known ones are " + KnownSwitches());
    }
    // A saved stage belongs to an album: there is nothing to load without one.
    if (s_options.load && s_options.album < 0 && !s_options.help) {
        problem("command line: --load needs --album N, the album whose saved stage to load");
        s_options.refused.push_back("--load");
    }
    if (s_options.replay > 0 && s_options.album < 0 && !s_options.help) {
        problem("command line: --replay needs --album N, the album whose finished stage to replay");
        s_options.refused.push_back("--replay");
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

bool CommandLine::Has(std::string_view name) { return std::find(s_args.begin(), s_args.end(), name) != s_args.end(); }

bool CommandLine::HasEnding(std::string_view ending) {
    const std::string e = lower(ending);
    return std::any_of(s_args.begin(), s_args.end(), [&](const std::string& a) { return endsWithLower(a, e); });
}

std::string CommandLine::ValueOf(std::string_view name, std::string fallback) {
    for (size_t i = 0; i + 1 < s_args.size(); ++i)
        if (s_args[i] == name) return s_args[i + 1];
    return fallback;
}

const EngineOptions& CommandLine::options() { return s_options; }
const std::vector<std::string>& CommandLine::problems() { return s_problems; }

std::string CommandLine::Usage() {
    auto row = [](std::string left, std::string_view help) {
        if (left.size() < 24) left.resize(24, ' ');
        else
            left += ' ';
        return "  " + left + std::string(help) + "\n";
    };
    std::string out = "usage: tarrowick [SWITCH...] [WORD...] [-- ARGUMENT...]\n";
    for (const Accepted& s : kSwitches) out += row(Named(s), s.help);
    out += "start-up words (in any case, with or without dashes):\n";
    for (const Accepted& w : kWords) out += row(std::string(w.name), w.help);
    out += row("--", "ends the list: what follows is left to the game as it stands");
    return out;
}

}  // namespace engine
