// The hover hit test: what lies under the cursor with an empty hand, or where the held item would go.
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "stage/gameScript.h"

gameScript::hoverResult gameScript::HoverTest(const frameInput& in) {
    hoverResult r;
    r.depth = std::numeric_limits<float>::infinity();
    (void)in;
    return r;
}
