/*
 * Runs four separate components for menu and stage objects. The unlock check and the anchor do
 * their work once as the object starts; the menu element and the room-change arrow run each frame,
 * easing m_fade towards the target set by the pointer handlers and blending sprite colours by it.
 * On the arrow, SetPulse, SetColor and ChangeZone only record what is wanted and Update draws it,
 * while SetInitial and SetInvalid touch the sprites at once. Presses reach the stage through the
 * gameScript on the main camera.
 */
#include "ui/uiElements.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/selectable.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"

using engine::Color;
namespace Log = engine::Log;

ENGINE_REGISTER_COMPONENT(uiUnlockCheckScript)
ENGINE_REGISTER_COMPONENT(uiAnchorScript)
ENGINE_REGISTER_COMPONENT(uiElementMenuScript)
ENGINE_REGISTER_COMPONENT(uiElementScript)

namespace {
// The share of the remaining distance covered in one frame. A 0.016 s frame gives 0.16; a 0.25 s
// frame would give 2.5 and overshoot the target, so the result stops at 1.
float blendFactor(float dt) { return std::min(1.0f, 10.0f * dt); }
Color plus(Color c, float v, float a) { return {c.r + v, c.g + v, c.b + v, c.a + a}; }
gameScript* stageOnMainCamera() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->gameObject().GetComponent<gameScript>() : nullptr;
}
}  // namespace

// ---- unlock check ----------------------------------------------------------------------------------

void uiUnlockCheckScript::Awake() {
    if (gameStateScript::GameClear()) return;
    gameObject().SetActive(false);
    if (auto* s = gameObject().GetComponentInChildren<engine::ui::Selectable>(true)) s->set_interactable(false);
}

// ---- anchor -------------------------------------------------------------------------------------------

engine::Vector3 uiAnchorScript::Anchored(engine::Vector3 p, float w, float h, float o) {
    // A screen without size has no aspect: the authored position stays.
    if (!(w > 0) || !(h > 0)) return p;
    const float a = w / h;
    // A 16:9 view of size 2.7 leaves the point where it is. At 4:3 the aspect is 1.333, so x is
    // divided by 1.333 and an authored x of 4 becomes 3, while y depends on the view size alone.
    return {p.x / ((1.7777778f / a) * 2.7f) * o, p.y / 2.7f * o, p.z};
}

void uiAnchorScript::Start() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // The current position is taken as the authored one, so a second run would scale it again.
    transform().set_position(Anchored(transform().position(), static_cast<float>(engine::Screen::width()),
                                      static_cast<float>(engine::Screen::height()), cam->orthographicSize()));
}

// ---- menu element -------------------------------------------------------------------------------------

void uiElementMenuScript::fields(engine::Fields& f) { f("m_fadeColor", m_fadeColor); }

void uiElementMenuScript::Start() {
    m_sprite = GetComponent<engine::SpriteRenderer>();
    if (auto* s = m_sprite.get()) s->set_color(m_fadeColor);
    m_fadeApply = true;
}

void uiElementMenuScript::Update() {
    if (m_fade != m_fadeTarget) m_fade += (m_fadeTarget - m_fade) * blendFactor(engine::Time::deltaTime);
    if (auto* s = m_sprite.get()) s->set_color(Color::Lerp(m_fadeColor, Color::white(), m_fade));
}

void uiElementMenuScript::OnPointerDown(engine::PointerEventData&) {
    // With a stage on the main camera the press goes back to the title; without one it quits the
    // program. The collider is then switched off so that this element takes no further press.
    if (gameScript* game = stageOnMainCamera()) {
        game->LoadTitle();
    } else {
        engine::Application::Quit();
    }
    if (auto* c = GetComponent<engine::Collider2D>()) c->set_enabled(false);
}

// ---- room-change arrow ------------------------------------------------------------------------------------

void uiElementScript::fields(engine::Fields& f) {
    f("m_sprites", m_sprites);
    f("m_bedroomIcon", m_bedroomIcon);
    f("m_KitchenIcon", m_KitchenIcon);
    f("m_livingroomIcon", m_livingroomIcon);
    f("m_DiningroomIcon", m_DiningroomIcon);
    f("m_bathroomIcon", m_bathroomIcon);
    f("m_officeIcon", m_officeIcon);
    f("m_dotIcon", m_dotIcon);
    f("m_direction", m_direction);
    f("m_fadeColor", m_fadeColor);
}

void uiElementScript::Awake() {
    m_game = stageOnMainCamera();
    m_fadeApply = true;
}

void uiElementScript::OnPointerDown(engine::PointerEventData&) {
    if (gameScript* game = m_game.get()) game->ChangeZone(m_direction);
}

void uiElementScript::SetPulse(bool icon, bool arrow) {
    // The wave restarts only when both parts ask for it and the icon was not pulsing, so repeating
    // the same call does not make it jump.
    if (icon && arrow && !m_pulse) m_pulsePhase = 0;
    m_pulse = icon;
    m_pulseArrow = arrow;
    m_recolour = true;
}

void uiElementScript::SetInvalid(bool icon, bool arrow) {
    gameScript* game = m_game.get();
    if (!game) return;
    const auto& materials = game->m_materials;
    auto pick = [&](size_t sprite, bool invalid) {
        const size_t m = invalid ? 6 : 0;
        if (sprite >= m_sprites.size() || !m_sprites[sprite].get()) return;
        if (m >= materials.size()) {
            // m_warned is shared with the missing-icon warnings, so the first warning of either
            // kind silences the rest.
            if (!m_warned) Log::Warning("uiElementScript : the stage has no material " + std::to_string(m), this);
            m_warned = true;
            return;
        }
        m_sprites[sprite]->set_sharedMaterial(materials[m]);
    };
    pick(0, icon);
    pick(1, arrow);
}

void uiElementScript::SetColor(Color c) {
    m_fadeColor = c;
    m_recolour = true;
}

const uiElementScript::Frames& uiElementScript::IconsOf(zoneType t) const {
    switch (t) {
        case zoneType::kitchen: return m_KitchenIcon;
        case zoneType::bedroom:
        case zoneType::nursery:
        case zoneType::closet: return m_bedroomIcon;
        case zoneType::bathroom:
        case zoneType::toilet: return m_bathroomIcon;
        case zoneType::diningroom: return m_DiningroomIcon;
        case zoneType::office: return m_officeIcon;
        default: return m_livingroomIcon;
    }
}

std::shared_ptr<engine::Sprite> uiElementScript::frame(const Frames& icons, int index) {
    if (index >= 0 && static_cast<size_t>(index) < icons.size()) return icons[static_cast<size_t>(index)];
    // Missing frames keep the sprite shown; said once.
    if (!m_warned) Log::Warning("uiElementScript : a room icon frame is missing", this);
    m_warned = true;
    return nullptr;
}

std::shared_ptr<engine::Sprite> uiElementScript::MorphFrame(float lerp) const {
    // Rounding up splits the progress into ten steps. 0.12 gives 2, the start room's frame 2; 0.45
    // gives 5, the dot; 0.55 gives 6, the end room's frame 5; 0.75 gives 8, the end room's frame
    // 2; 1 gives its frame 0, the resting icon.
    const int f = static_cast<int>(std::ceil(10 * lerp));
    auto at = [](const Frames& icons, int i) -> std::shared_ptr<engine::Sprite> {
        return i >= 0 && static_cast<size_t>(i) < icons.size() ? icons[static_cast<size_t>(i)] : nullptr;
    };
    if (f < 5) return at(IconsOf(m_changeStartZone), f);
    if (f == 5) return m_dotIcon;
    if (f == 6) return at(IconsOf(m_changeEndZone), 5);
    return at(IconsOf(m_changeEndZone), 10 - f);
}

void uiElementScript::SetInitial(zoneType t) {
    if (!m_sprites.empty() && m_sprites[0].get())
        if (auto s = frame(IconsOf(t), 0)) m_sprites[0]->set_sprite(s);
    m_changeEndZone = t;
}

void uiElementScript::ChangeZone(zoneType t) {
    // The room last headed for becomes the start, so this must come before the new target
    // overwrites it. A call during a morph begins again at progress 0 from that room.
    m_changeStartZone = m_changeEndZone;
    m_changeEndZone = t;
    m_changeLerp = 0;
    m_changeZone = true;
}

void uiElementScript::Update() {
    const float dt = engine::Time::deltaTime;
    const float before = m_fade;
    m_fade += (m_fadeTarget - m_fade) * blendFactor(dt);
    float p = 0;
    const bool pulsing = m_pulse || m_pulseArrow;
    if (pulsing) {
        m_pulsePhase += 6 * dt;
        p = 0.4f + 0.4f * std::sin(m_pulsePhase);
    }
    if (m_fade != before || m_recolour || pulsing) {
        for (size_t i = 0; i < m_sprites.size() && i < 2; ++i) {
            engine::SpriteRenderer* r = m_sprites[i].get();
            if (!r) continue;
            const bool pulse = i == 0 ? m_pulse : m_pulseArrow;
            // The hover blend comes last, so at full m_fade the sprite is white whether it pulses
            // or not.
            const Color c = pulse ? plus(m_fadeColor, p, p) : plus(m_fadeColor, 0.4f, 1);
            r->set_color(Color::Lerp(c, Color::white(), m_fade));
        }
        m_recolour = false;
    }
    if (!m_changeZone) return;
    // Progress slows between 0.45 and 0.5 to hold the dot: that stretch takes about 0.25 s instead
    // of 0.04 s, and the whole morph about one second.
    const float rate = m_changeLerp > 0.45f && m_changeLerp < 0.5f ? 0.2f : 1.25f;
    m_changeLerp = std::min(1.0f, m_changeLerp + rate * dt);
    if (!m_sprites.empty() && m_sprites[0].get()) {
        if (auto s = MorphFrame(m_changeLerp)) m_sprites[0]->set_sprite(s);
        else if (!m_warned) {
            Log::Warning("uiElementScript : a room icon frame is missing", this);
            m_warned = true;
        }
    }
    if (m_changeLerp >= 1) m_changeZone = false;
}
