// What hinged doors ask of a drawer stack that stands in their way or shares their floor.
#include "props/drawerManagerScript.h"

void drawerManagerScript::TryClose(std::vector<int32_t>& useList) {
    // LATER: drawer stacks: use every open drawer, last to first; until drawers move, none is out.
    (void)useList;
}

void drawerManagerScript::RefreshGridSize() {
    // LATER: drawer stacks: write the smallest drawer height into the floor area's clearance.
}
