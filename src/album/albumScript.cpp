#include "album/albumScript.h"

#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(albumScript)

namespace {
const bool s_resolutionTarget = gameStateScript::AddResolutionTarget(3, &gameStateScript::ResolutionToFirst<albumScript>);
}  // namespace

void albumScript::SetResolution(int, int) {}
