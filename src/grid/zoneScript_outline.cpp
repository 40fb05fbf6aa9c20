// PENDING renderer: outline tint.
#include "grid/zoneScript.h"

void zoneScript::SetOutlineColor(engine::Color color) { (void)color; }
void zoneScript::SetOutlineColor() {}
void zoneScript::boxMask::fields(engine::Fields& f) { f("height", height); }
