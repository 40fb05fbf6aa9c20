#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(gameStateScript)

void gameStateScript::PrefSaveDirty() { s_prefSaveDirty = true; }

// LATER: the cursor comes with the service's start-up.
uiCursor* gameStateScript::GetCursor() { return nullptr; }
