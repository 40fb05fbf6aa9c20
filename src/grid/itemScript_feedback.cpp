// The put-down feedback and the blink of an invalid item while the validation overlay is on.
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/render/polyline.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"
#include "stage/stageServices.h"

static stageServices* GameOnObject() {
    engine::Object* game = engine::FindObject("Game");
    return game ? game->GetComponent<stageServices>() : nullptr;
}

void itemScript::setDelayCamera() {
    stageServices* game = GameOnObject();
    if (game) game->itemMoving = false;
    engine::Log::Info("放下了", this);
    if (game) game->PlayDropSound();
    if (engine::PolygonCollider2D* poly = m_polyCollision.get()) {
        const engine::SpriteRenderer* main = m_renderer.get();
        if (main && main->sprite()) {
            const auto& shapes = main->sprite()->physicsShapes();
            poly->set_pathCount(static_cast<int>(shapes.size()));
            for (size_t i = 0; i < shapes.size(); ++i)
                poly->SetPath(static_cast<int>(i), engine::SimplifyPolyline(shapes[i], 0.05f));
        }
    }
    if (openNowGuangGao) m_invalid = false;
}

engine::SpriteRenderer* itemScript::BlinkRenderer() const {
    // The art sits on the first child of the first child; an item built otherwise does not blink.
    const engine::Transform& t = transform();
    if (t.childCount() == 0) return nullptr;
    const engine::Transform* first = t.GetChild(0);
    // Grid tiles are no art.
    if (!first || first == m_gridShadowPivot.get() || first == m_gridPivot.get() || first->childCount() == 0)
        return nullptr;
    return first->GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>();
}

void itemScript::ChangeShaderTwo() {
    engine::SpriteRenderer* r = BlinkRenderer();
    if (!r) return;
    const float dt = engine::Time::deltaTime;
    shake += dt;
    const float fraction = shake - std::floor(shake);
    const float t = alphaSpeed * dt;
    alphavalue = fraction <= 0.5f ? engine::Lerp(1.0f, 0.1f, t) : engine::Lerp(0.1f, 1.0f, t);
    // One blink material per item, made once; the item's own material is kept to give back.
    if (!m_blinkMaterial)
        m_blinkMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Custom/ShaderForTest2"));
    if (!m_blinking) {
        // Once as the blink starts, not every frame it runs.
        engine::Log::Info("无效的", this);
        m_blinkSavedMaterial = r->sharedMaterial();
        r->set_sharedMaterial(m_blinkMaterial);
        m_blinking = true;
    }
    m_blinkMaterial->SetColor("_Color", engine::Color(1, alphavalue, 1, 1));
}

void itemScript::ChangeShaderDefault() {
    engine::SpriteRenderer* r = BlinkRenderer();
    if (!r) return;
    r->set_color(engine::Color::white());
    if (m_blinking) {
        r->set_sharedMaterial(m_blinkSavedMaterial);
        m_blinkSavedMaterial.reset();
        m_blinking = false;
    }
}

bool itemScript::OverlayOn() {
    if (!m_overlay) {
        if (stageServices* game = GameOnObject()) m_overlay = game->validationOverlay();
    }
    const engine::Component* overlay = m_overlay.get();
    return overlay && overlay->enabled();
}

void itemScript::Update() {
    if (OverlayOn()) {
        if (m_invalid) ChangeShaderTwo();
        else
            ChangeShaderDefault();
    } else if (m_blinking) {
        // The overlay went off mid-blink: the item shows its own material again.
        if (engine::SpriteRenderer* r = BlinkRenderer()) r->set_sharedMaterial(m_blinkSavedMaterial);
        m_blinkSavedMaterial.reset();
        m_blinking = false;
    }
}
