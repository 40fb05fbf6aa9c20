// The stage controller answers the game-state service's resolution change first among the screens.
#include "stage/gameScript.h"
#include "state/gameStateScript.h"

namespace {
const bool s_resolutionTarget = gameStateScript::AddResolutionTarget(1,
                                                                     &gameStateScript::ResolutionToFirst<gameScript>);
}  // namespace
