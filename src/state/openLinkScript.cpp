/*
 * Hands the stored address to the engine when the scene calls the bound method.
 */
#include "state/openLinkScript.h"

#include "engine/platform/open_link.h"

ENGINE_REGISTER_COMPONENT(openLinkScript)

void openLinkScript::OpenURL() { engine::OpenLink(m_url); }

void openLinkScript::bindings(engine::Bindings& b) { b.method("OpenURL", &openLinkScript::OpenURL); }
