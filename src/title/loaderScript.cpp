/*
 * Starts one scene load, either from a press seen in Update or through the bound Load method.
 * m_started is shared by both ways in, so whichever comes first shuts out the other.
 */
#include "title/loaderScript.h"

#include "engine/physics/collider.h"
#include "input/inputHandler.h"
#include "state/gameStateScript.h"
#include "title/animAudioEventScript.h"

ENGINE_REGISTER_COMPONENT(loaderScript)

void loaderScript::fields(engine::Fields& f) {
    f("m_levelToLoadDemo", m_levelToLoadDemo);
    f("m_loadPlane", m_loadPlane);
    f("m_animEventScript", m_animEventScript);
}

void loaderScript::bindings(engine::Bindings& b) { b.method("Load", &loaderScript::Load); }

void loaderScript::Update() {
    if (m_started) return;
    if (!inputHandler::IsPointerOverObject() && inputHandler::IsPressed(InputAction::Gameplay_LiftAndPlace, false))
        Load();
}

void loaderScript::Load() {
    // One load: a second click while the first is under way would restart the fade for nothing.
    if (m_started) return;
    m_started = true;
    if (m_loadPlane) m_loadPlane->SetActive(true);
    // The load is begun before anything advances it. With a title driver the advance is left to
    // its fade-down; without one it follows at once.
    gameStateScript::LoadSceneStart(m_levelToLoadDemo);
    if (m_animEventScript) m_animEventScript->TriggerFadeDownAndAdvance();
    else
        gameStateScript::LoadSceneAdvance();
    if (auto* collider = GetComponent<engine::Collider2D>()) collider->set_enabled(false);
}
