#include "state/fontFilterScript.h"

#include "state/uiTargets.h"

ENGINE_REGISTER_COMPONENT(fontFilterScript)

void fontFilterScript::Start() {
    if (uiTextTarget* text = uiTextTarget::Of(gameObject())) text->SetPointFiltering();
}
