#include "album/creditsScript.h"

#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(creditsScript)

namespace {
const bool s_resolutionTarget =
    gameStateScript::AddResolutionTarget(5, &gameStateScript::ResolutionToFirst<creditsScript>);
}  // namespace

void creditsScript::SetResolution(int, int) {}
