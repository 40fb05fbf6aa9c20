#include "stage/gameScript.h"

// LATER: the stage camera and the hints follow the screen size with the stage controller's layout.
void gameScript::SetResolution(int, int) {}
