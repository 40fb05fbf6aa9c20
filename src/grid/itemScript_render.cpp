// PENDING renderer and physics headers.
#include "grid/itemScript.h"
#include "stage/gameScript.h"

// Gives these itemScript members inert bodies: collider() and BlinkRenderer() return null,
// GetSpriteColor() returns white and the others do nothing. Init tests collider() for null, so it
// then leaves m_flippableOffsetCol alone.
void itemScript::fieldsArt(engine::Fields& f) { (void)f; }
engine::Collider2D* itemScript::collider() const { return nullptr; }
void itemScript::EvaluateEnabled() {}
void itemScript::SetMaskInteraction(maskInteraction, bool) {}
engine::Color itemScript::GetSpriteColor() const { return engine::Color::white(); }
void itemScript::setDelayCamera() {}
void itemScript::ChangeShaderTwo() {}
void itemScript::ChangeShaderDefault() {}
void itemScript::Update() {}
engine::SpriteRenderer* itemScript::BlinkRenderer() const { return nullptr; }
