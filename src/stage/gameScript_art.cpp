// The stage's shared art: materials, grid overlay sprites and pin art.
#include "stage/gameScript.h"

void gameScript::pinType::fields(engine::Fields& f) { f("tint", tint); }
