#include "album/stickerSceneScript.h"

#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(stickerSceneScript)

namespace {
const bool s_resolutionTarget =
    gameStateScript::AddResolutionTarget(4, &gameStateScript::ResolutionToFirst<stickerSceneScript>);
}  // namespace

void stickerSceneScript::SetResolution(int, int) {}
