// The game played by itself from outside, as a player would: `--drive NAME` runs the frames itself and
// injects pointer moves, clicks and typed keys from boot through the title's Play, a new album named
// NAME, every stage the album starts, to the credits. It answers on stdout, one "drive:" line per step
// that matters (tools/playthrough reads them), and ends non-zero naming the stage and step where it stuck.
#pragma once

#include <string>

namespace engine {
class App;
class World;
}  // namespace engine

namespace drive {

// Whether the command line asks for a driven run.
bool Requested();
// Runs the driven playthrough on an app made for the world; the process exit code (0 when the
// credits were reached with no warning, 3 when it stuck, 4 when the game warned on the way).
int Run(engine::App& app, engine::World& world);

}  // namespace drive
