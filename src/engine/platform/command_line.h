// The process's command line, kept for game code to query (switches such as "safe" or "nopulse" are
// read where the game needs them), and the engine's own options parsed from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct EngineOptions {
    bool headless = false;
    int frames = -1;                   // stop after this many frames; -1 runs until quit
    std::string screenshot;            // PNG written from the last frame, empty for none
    std::string scene;                 // --scene NAME; empty: the game's first stage
    std::optional<std::string> stage;  // --stage NAME, as given (even empty); none when not given
    float fixedDt = 0;                 // seconds per frame; 0 uses the real clock
    int album = -1;                    // --album N: the album made current; -1 none
    bool load = false;                 // --load: the stage starts as the album saved it
    int replay = 0;                    // --replay M: the finished stage replayed (1 GIF, 2 watch, 3 record)
    bool help = false;
    std::vector<std::string> unknown;  // arguments before "--" that are neither a switch nor a start-up word
    // Switches the game cannot start with as given (a bad album number, --load without --album):
    // like an unknown argument, the executable stops with its usage.
    std::vector<std::string> refused;
};

class CommandLine {
public:
    // Stores the arguments (argv[0] as the program) and parses the engine options against the list
    // in switches.def. Bad values get a warning each and keep their default; an argument that is
    // neither a switch nor a start-up word gets a warning listing the known ones (the executable
    // then stops with its usage). What follows "--" is not parsed.
    static void Set(int argc, const char* const* argv);
    static void Set(std::vector<std::string> args);  // without the program name

    // The program's arguments, without the program name, as given.
    static const std::vector<std::string>& args();
    static const std::string& program();
    // An argument equal to name, or (when endsWith) one whose lower-cased form ends with it.
    static bool Has(std::string_view name);
    static bool HasEnding(std::string_view ending);
    // The argument after name ("--scene title"), or fallback.
    static std::string ValueOf(std::string_view name, std::string fallback = {});

    static const EngineOptions& options();
    // Warnings of the last parse (also logged).
    static const std::vector<std::string>& problems();
    static std::string Usage();
};

}  // namespace engine
