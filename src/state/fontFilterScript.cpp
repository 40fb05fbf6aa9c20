/*
 * Applies point filtering once; an object without a text target is skipped.
 */
#include "state/fontFilterScript.h"

#include "state/uiTargets.h"

ENGINE_REGISTER_COMPONENT(fontFilterScript)

void fontFilterScript::Start() {
    if (auto text = uiTextTarget::Of(gameObject())) text->SetPointFiltering();
}
