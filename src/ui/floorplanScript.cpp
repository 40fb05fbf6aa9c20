/*
 * Builds the floor plan once and refreshes it on each opening. Awake creates the hit boxes and
 * room buttons; OnEnable colours, marks and places them for the current room; Update slides
 * between floors and pulses icons. m_zoneButtons and m_zonePulse run parallel to the stage's
 * m_zones, so one index means the same room in all three, while the floor arrays are indexed by 0
 * or 1. A room button leads to ChangeZoneTo, which keeps the direction of the move for Lerp to
 * slide the plan by.
 */
#include "ui/floorplanScript.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "input/uiEventSystemExtension.h"
#include "stage/gameScript.h"
#include "state/gameStateScript.h"
#include "ui/gameUIScript.h"

ENGINE_REGISTER_COMPONENT(floorplanScript)

namespace {
// Only the set-up warning uses this number; the icon lookup checks the real length of the list.
constexpr size_t kRoomTypes = 11;

// Lightens the three colour channels by d, so 0.5 with d = 0.4 becomes 0.9. Alpha is raised by a
// full 1 instead, which makes the result opaque even from a transparent room colour.
engine::Color Add(engine::Color c, float d) { return {c.r + d, c.g + d, c.b + d, c.a + 1.0f}; }
// Inverted grey: 0.25 gives 0.75, and a larger value gives a darker icon.
engine::Color Shade(float v) {
    const float w = 1.0f - v;
    return {w, w, w, 1};
}
// A negative index, one past the end and an empty reference all come back as null, so callers need
// a single check.
template <class T> T* At(const std::vector<engine::Ref<T>>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get() : nullptr;
}
// Works on a copy of the whole block, so the colours for the other states stay as they were.
void SetTints(engine::ui::Selectable& s, engine::Color normal, engine::Color disabled) {
    engine::ui::ColorBlock colors = s.colors();
    colors.normalColor = normal;
    colors.disabledColor = disabled;
    s.set_colors(colors);
}
engine::ui::Image* ImageOf(engine::ui::Button* b) { return b ? b->GetComponent<engine::ui::Image>() : nullptr; }
}  // namespace

gameScript* floorplanScript::game() const {
    // The game held by the UI script comes first; the search is only the fallback.
    const gameUIScript* ui = m_uiScript.get();
    return ui && ui->m_game ? ui->m_game.get() : gameScript::Find();
}

int32_t floorplanScript::FloorOf(int32_t zone) const {
    // A missing game or room counts as floor 0, so the result can index the two-entry floor arrays
    // without a further test.
    const gameScript* g = game();
    const zoneScript* z = g ? At(g->m_zones, zone) : nullptr;
    const int32_t f = z ? z->m_floorplanFloor : 0;
    return f == 0 || f == 1 ? f : 0;
}

engine::ui::Button* floorplanScript::FloorButton(int32_t i) const { return At(m_floorButtons, i); }
engine::ui::RectTransform* floorplanScript::FloorRoot(int32_t i) const { return At(m_floor, i); }

std::shared_ptr<engine::Material> floorplanScript::IconMaterial(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_iconMaterials.size()
               ? m_iconMaterials[static_cast<size_t>(index)]
               : nullptr;
}

void floorplanScript::SetFloorInteractable(int32_t floor, bool value) const {
    if (engine::ui::RectTransform* root = FloorRoot(floor))
        if (auto* group = root->GetComponent<engine::ui::CanvasGroup>()) group->set_interactable(value);
}

void floorplanScript::Awake() { SetupFloorplan(); }

// The direction of the last room change is cleared, so that Lerp uses its plain vertical movement
// for this opening.
void floorplanScript::OnEnable() {
    ConfigureFloorplan();
    m_changeDirection = 0;
}

// ---- set-up -------------------------------------------------------------------------------------------

void floorplanScript::SetupFloorplan() {
    // A second run would instantiate all the hit boxes and room buttons again.
    if (m_setup) return;
    m_setup = true;
    gameScript* g = game();
    if (!g) return;
    if (m_zoneIcons.size() < kRoomTypes)
        engine::Log::Warning("floorplanScript : " + std::to_string(m_zoneIcons.size()) + " room icons of " +
                                 std::to_string(kRoomTypes) + "; rooms without one show none",
                             this);
    size_t floors = g->m_floorplanData.size();
    if (floors > static_cast<size_t>(c_floors)) {
        engine::Log::Warning("floorplanScript : " + std::to_string(floors) + " floors in the plan; only two are drawn",
                             this);
        floors = c_floors;
    }
    for (size_t i = 0; i < floors; ++i) {
        const gameScript::floorplanData& data = g->m_floorplanData[i];
        if (engine::ui::Image* walls = At(m_floorplan, static_cast<int32_t>(i))) walls->set_sprite(data.walls);
        engine::ui::Image* fill = At(m_floorplanFill, static_cast<int32_t>(i));
        if (fill) fill->set_sprite(data.floor);
        if (!fill || !m_hitboxTemplate) continue;
        for (const auto& r : data.hitbox) {
            engine::Object* hit = engine::Instantiate(m_hitboxTemplate.get(), &fill->transform());
            if (hit) hit->SetActive(true);  // the template may be kept hidden in the scene
            if (auto* rect = hit ? hit->GetComponent<engine::ui::RectTransform>() : nullptr) {
                rect->set_anchoredPosition({static_cast<float>(r.x), static_cast<float>(r.y)});
                rect->set_sizeDelta({static_cast<float>(r.width), static_cast<float>(r.height)});
            }
        }
    }
    // With one floor m_multiFloor stays false, which makes ChangeFloor return at once and leaves
    // the floor buttons' holder as the scene has it.
    if (floors > 1) {
        m_multiFloor = true;
        if (engine::Object* holder = m_floorButtonsRoot.get()) holder->SetActive(true);
        m_floorValid = {true, true};
        m_floorPulse = {false, false};
    }
    m_zoneButtons.clear();
    m_zonePulse.assign(g->m_zones.size(), false);
    for (size_t i = 0; i < g->m_zones.size(); ++i) {
        const zoneScript* z = g->m_zones[i].get();
        const int32_t raw = z ? z->m_floorplanFloor : 0;
        if (raw != 0 && raw != 1)
            engine::Log::Warning("floorplanScript : room " + std::to_string(i) + " is on floor " + std::to_string(raw) +
                                     "; it is drawn on floor 0",
                                 this);
        engine::ui::Image* walls = At(m_floorplan, FloorOf(static_cast<int32_t>(i)));
        // The button goes below the walls image of its own floor, or below this object when there
        // is no such image.
        engine::Object* o = m_zoneButtonTemplate ? engine::Instantiate(m_zoneButtonTemplate.get(),
                                                                       walls ? &walls->transform() : &transform())
                                                 : nullptr;
        if (o) o->SetActive(true);
        auto* button = o ? o->GetComponent<engine::ui::Button>() : nullptr;
        // Stored even when null: skipping an entry would shift every later button to the wrong
        // room.
        m_zoneButtons.emplace_back(button);
        if (!o || !z) continue;
        if (auto* image = o->GetComponent<engine::ui::Image>()) {
            // As an unsigned value a negative type becomes a huge index, so the one comparison
            // below covers both ends and such a room gets no sprite.
            const auto type = static_cast<size_t>(z->m_type);
            image->set_sprite(type < m_zoneIcons.size() ? m_zoneIcons[type] : nullptr);
        }
        // Plan positions count y downwards and the interface counts it upwards, so (40, 25) is
        // placed at (40, -25).
        if (auto* rect = o->GetComponent<engine::ui::RectTransform>())
            rect->set_anchoredPosition({z->m_floorplanPosition.x, -z->m_floorplanPosition.y});
        if (button) {
            // Captured by value so that each listener keeps its own room number after the loop has
            // moved on.
            const auto zone = static_cast<int32_t>(i);
            button->onClick.AddListener([this, zone](const engine::Arg&) { ChangeZoneTo(zone); });
        }
    }
}

// ---- configure on every opening -------------------------------------------------------------------------

void floorplanScript::ConfigureFloorplan() {
    gameScript* g = game();
    if (!g) return;
    m_pulseAnimate = gameStateScript::PulseAnimate();
    const int32_t current = g->zoneIndex();
    const zoneScript* here = At(g->m_zones, current);
    const engine::Color c = here ? here->m_color : engine::Color::white();
    if (m_multiFloor) {
        m_currentFloor = FloorOf(current);
        // Both floors return to the centre and only the current room's floor is shown, whichever
        // floor was browsed last.
        for (int32_t i = 0; i < c_floors; ++i)
            if (engine::ui::RectTransform* root = FloorRoot(i)) {
                root->set_anchoredPosition({0, 0});
                root->gameObject().SetActive(i == m_currentFloor);
            }
        SetFloorInteractable(m_currentFloor, true);
        ColorFloorButtons();
        m_floorValid = {true, true};
        m_floorPulse = {false, false};
    }
    const engine::Color others = Add(c, 0.125f), mine = Add(c, 0.4f);
    // Marking and pulsing exclude each other: while this holds, rooms are marked as valid or not;
    // otherwise rooms with boxes left may pulse.
    const bool showInvalid = g->m_phase == gameScript::gamePhase::validate &&
                             g->m_endMode == gameScript::gameEndMode::unfinished;
    // While the current room still has boxes no other room pulses, so the player is drawn
    // elsewhere only when this one is done.
    const bool hereHasBoxes = here && here->BoxesRemain();
    for (size_t i = 0; i < m_zoneButtons.size(); ++i) {
        engine::ui::Button* button = m_zoneButtons[i].get();
        const zoneScript* z = g->m_zones[i].get();
        m_zonePulse[i] = false;
        if (!button || !z) continue;
        const engine::Color tint = static_cast<int32_t>(i) == current ? mine : others;
        // The disabled tint equals the normal one, so the room buttons do not change colour at
        // rest when ControlsActive switches the group off.
        SetTints(*button, tint, tint);
        engine::ui::Image* image = ImageOf(button);
        // The same 0.5 that m_pulseValue is reset to below, so a pulse starts from the resting
        // shade without a jump.
        if (image) image->set_color(Shade(0.5f));
        const int32_t floor = FloorOf(static_cast<int32_t>(i));
        if (showInvalid) {
            const bool valid = z->isZoneValid();
            if (image) image->set_material(IconMaterial(valid ? 0 : 1));
            // One invalid room is enough to mark its whole floor.
            if (!valid) m_floorValid[static_cast<size_t>(floor)] = false;
        } else {
            if (image) image->set_material(IconMaterial(0));
            if (!hereHasBoxes && z->BoxesRemain()) {
                m_zonePulse[i] = true;
                m_floorPulse[static_cast<size_t>(floor)] = true;
                m_pulseActive = true;
            }
        }
    }
    // The current floor's button speaks for the other floor: with floor 0 shown it takes its mark
    // from m_floorValid[1]. It is the one that can be pressed, and the other floor is out of
    // sight.
    if (m_multiFloor)
        if (engine::ui::Image* image = ImageOf(FloorButton(m_currentFloor)))
            image->set_material(IconMaterial(m_floorValid[static_cast<size_t>(1 - m_currentFloor)] ? 0 : 1));
    m_pulseValue = 0.5f;
    m_pulsePhase = 0;
    // The current room's highlight patches, coloured like it with its saturation raised.
    float h = 0, s = 0, v = 0;
    engine::Color::RGBToHSV(c, h, s, v);
    engine::Color glow = engine::Color::HSVToRGB(h, s * 2.5f, v);
    // The trip through hue, saturation and value carries no alpha, so it is copied over.
    glow.a = c.a;
    // Without a current room this is 0, so every patch takes the hiding branch below and the room
    // is not read.
    const size_t k = here ? here->m_floorplanHighlight.size() : 0;
    if (k > m_highlights.size())
        engine::Log::Warning("floorplanScript : the room has " + std::to_string(k) + " highlight rectangles and " +
                                 std::to_string(m_highlights.size()) + " patches; the rest are not drawn",
                             this);
    engine::ui::RectTransform* floorRoot = FloorRoot(m_multiFloor ? m_currentFloor : FloorOf(current));
    for (size_t i = 0; i < m_highlights.size(); ++i) {
        engine::ui::RectTransform* patch = m_highlights[i].get();
        if (!patch) continue;
        if (i >= k) {
            patch->gameObject().SetActive(false);
            continue;
        }
        const engine::Vector4 r = here->m_floorplanHighlight[i];
        // The patches are shared between the floors, so each opening moves them below the current
        // room's floor, directly after its first child.
        if (floorRoot) {
            patch->transform().SetParent(&floorRoot->transform(), false);
            patch->transform().SetSiblingIndex(1);
        }
        // The vector holds x, y, width and height: (10, 20, 30, 40) gives a patch of 30 by 40 at
        // (10, -20).
        patch->set_anchoredPosition({r.x, -r.y});
        patch->set_sizeDelta({r.z, r.w});
        if (auto* image = patch->GetComponent<engine::ui::Image>()) image->set_color(glow);
        patch->gameObject().SetActive(true);
    }
    // The current room's button is selected without a sound.
    if (engine::ui::Button* button = At(m_zoneButtons, current)) {
        // The flag has to be up before the selection changes; ControlsActive takes it down again.
        if (gameUIScript* ui = m_uiScript.get()) ui->m_ignoreNextMenuChange = true;
        if (engine::ui::EventSystem* events = engine::ui::EventSystem::current())
            events->SetSelectedGameObject(&button->gameObject());
        uiEventSystemExtension::enteredSelectable = button;
    }
    // Icon size relative to the pixel scale.
    const float scale = std::max(1.0f, g->GetPixelSize());
    const auto iconSize = static_cast<float>(
        gameStateScript::GetAccessSetting(gameStateScript::accessSetting::iconsize));
    // The setting adds a fixed amount to the pixel scale, so it weighs less at larger scales: a
    // setting of 1 gives 1.5 at scale 2 and 1.25 at scale 4.
    const float sz = (scale + iconSize) / scale;
    for (const auto& b : m_zoneButtons)
        if (engine::ui::Button* button = b.get()) button->transform().set_localScale({sz, sz, sz});
    // The holder takes the width factor and each button the height factor. The negative height
    // turns the second button upside down.
    if (engine::Object* holder = m_floorButtonsRoot.get()) holder->transform().set_localScale({sz, 1, 1});
    if (engine::ui::Button* b = FloorButton(0)) b->transform().set_localScale({1, sz, 1});
    if (engine::ui::Button* b = FloorButton(1)) b->transform().set_localScale({1, -sz, 1});
}

void floorplanScript::ColorFloorButtons() {
    const gameScript* g = game();
    const zoneScript* here = g ? At(g->m_zones, g->zoneIndex()) : nullptr;
    const engine::Color c = here ? here->m_color : engine::Color::white();
    const engine::Color d = Add(c, 0.25f);
    for (int32_t i = 0; i < c_floors; ++i)
        if (engine::ui::Button* b = FloorButton(i)) {
            const bool mine = i == m_currentFloor;
            // Only the current floor's button can be pressed. The other one is darkened to 0.625
            // of the room colour, so a channel of 0.8 shows as 0.5.
            b->set_interactable(mine);
            SetTints(*b, d, mine ? d : engine::Color{0.625f * c.r, 0.625f * c.g, 0.625f * c.b, c.a});
        }
}

// ---- moving ---------------------------------------------------------------------------------------------

void floorplanScript::ChangeZoneTo(int32_t zone) {
    gameScript* g = game();
    const int32_t direction = g ? g->ChangeZoneTo(zone) : 0;
    // Kept before the plan is told to resume, since Lerp reads it to choose the way out. Without a
    // game it is 0, which takes the plain way.
    m_changeDirection = direction;
    gameUIScript* ui = m_uiScript.get();
    if (!ui) return;
    if (direction != 0) ui->ResumeFloorplan(2.0f);
    else
        ui->ResumeFloorplan();
}

void floorplanScript::ChangeFloor(int32_t change) {
    if (!m_multiFloor) return;
    SetFloorInteractable(m_currentFloor, false);
    const int32_t old = m_currentFloor;
    // Only the sign counts: anything above 0 means floor 1, and 0 or less means floor 0.
    const int32_t next = change > 0 ? 1 : 0;
    // The button being left was showing the state of the floor now coming into view, so its mark
    // and pulse shade are put back to rest.
    if (engine::ui::Image* image = ImageOf(FloorButton(old))) {
        if (!m_floorValid[static_cast<size_t>(next)]) image->set_material(IconMaterial(0));
        if (m_floorPulse[static_cast<size_t>(next)]) image->set_color(Shade(0.5f));
    }
    m_currentFloor = next;
    if (m_floorChange) {
        // Turning back in mid-slide mirrors the progress: 0.3 becomes 0.7. With the floors' roles
        // swapped as well, Update's curves give both the positions they already had, so nothing
        // jumps.
        m_floorLerp = 1.0f - m_floorLerp;
    } else {
        m_floorChange = true;
        m_floorLerp = 0;
    }
    SetFloorInteractable(next, true);
    if (engine::ui::RectTransform* root = FloorRoot(next)) {
        root->gameObject().SetActive(true);
        // Floor 1 comes in from +600 and floor 0 from -600, the points where Update's curve begins
        // at progress 0.
        root->set_anchoredPosition({0, next == 0 ? -600.0f : 600.0f});
    }
    // Has to follow the change of m_currentFloor, which decides the button that can be pressed.
    ColorFloorButtons();
}

// ---- the frame and the messages ---------------------------------------------------------------------------

void floorplanScript::Update() {
    const float dt = engine::Time::deltaTime;
    if (m_floorChange) {
        // Three per second, so a full slide takes a third of a second.
        m_floorLerp += 3.0f * dt;
        const float p = m_floorLerp;
        const float a = m_currentFloor == 1 ? 1.0f : -1.0f;
        const int32_t other = 1 - m_currentFloor;
        // Past 1 the offset is set to 0 directly, since a negative base with a fractional exponent
        // would give NaN. Halfway to floor 1, 0.5 to the power 1.7 is about 0.308, so the arriving
        // floor is at 185 and the leaving one at -185.
        if (engine::ui::RectTransform* mine = FloorRoot(m_currentFloor))
            mine->set_anchoredPosition({0, p > 1 ? 0.0f : engine::Round(a * std::pow(1.0f - p, 1.7f) * 600.0f)});
        if (engine::ui::RectTransform* away = FloorRoot(other))
            away->set_anchoredPosition({0, engine::Round(-a * std::pow(std::min(p, 1.0f), 1.7f) * 600.0f)});
        // The leaving floor stays visible until the slide is over. Only then does the new floor's
        // button take on the mark of an invalid floor behind it.
        if (p >= 1) {
            if (engine::ui::RectTransform* away = FloorRoot(other)) away->gameObject().SetActive(false);
            m_floorChange = false;
            if (!m_floorValid[static_cast<size_t>(other)])
                if (engine::ui::Image* image = ImageOf(FloorButton(m_currentFloor)))
                    image->set_material(IconMaterial(1));
        }
    }
    if (!m_pulseActive) return;
    if (m_pulseAnimate) {
        m_pulsePhase += 6.0f * dt;
        // The target swings between -0.1 and 0.9 about once a second, but the value may move only
        // 0.5 per second. It trails behind, and the visible swing is much smaller and softer.
        m_pulseValue = engine::MoveTowards(m_pulseValue, 0.4f + 0.5f * std::cos(m_pulsePhase), 0.5f * dt);
    } else {
        // With animation off the shade settles at 0.25, a steady light grey of 0.75, so these
        // rooms still stand out from the resting 0.5.
        m_pulseValue = engine::MoveTowards(m_pulseValue, 0.25f, 0.5f * dt);
    }
    const engine::Color shade = Shade(m_pulseValue);
    for (size_t i = 0; i < m_zoneButtons.size() && i < m_zonePulse.size(); ++i)
        if (m_zonePulse[i])
            if (engine::ui::Image* image = ImageOf(m_zoneButtons[i].get())) image->set_color(shade);
    // As with the marks, the button of the floor in view pulses for the floor out of sight.
    if (m_multiFloor && m_floorPulse[static_cast<size_t>(1 - m_currentFloor)])
        if (engine::ui::Image* image = ImageOf(FloorButton(m_currentFloor))) image->set_color(shade);
}

void floorplanScript::ControlsActive(bool value) {
    if (auto* group = GetComponent<engine::ui::CanvasGroup>()) group->set_interactable(value);
    // Ends the silent selection begun in ConfigureFloorplan, whichever value is passed.
    if (gameUIScript* ui = m_uiScript.get()) ui->m_ignoreNextMenuChange = false;
}

void floorplanScript::Lerp(float t) {
    if (engine::ui::CanvasGroup* base = m_base.get()) base->set_alpha(t);
    // The distance left, squared, so the movement slows down towards its resting place at t = 1.
    // At t = 0.5 it is 0.25, an offset of 300 after a room change and 150 otherwise.
    const float q = (1.0f - t) * (1.0f - t);
    const int32_t d = m_changeDirection;
    if (engine::ui::RectTransform* root = m_root.get()) {
        // Directions 1 and -1 move the plan sideways, against the sign of the direction. Other
        // non-zero values move it vertically with their sign, and 0 is the plain opening or
        // closing.
        if (d == 1 || d == -1) root->set_anchoredPosition({-static_cast<float>(d) * engine::Round(1200.0f * q), 0});
        else if (d != 0)
            root->set_anchoredPosition({0, (d > 0 ? 1.0f : -1.0f) * engine::Round(1200.0f * q)});
        else
            root->set_anchoredPosition({0, engine::Round(600.0f * q)});
    }
    if (auto* rect = GetComponent<engine::ui::RectTransform>()) {
        // Rounded before doubling, so the size is an even whole number: 30 at t = 0.5, and 0 once
        // the plan is in place.
        const float s = 2.0f * engine::Round(60.0f * q);
        rect->set_sizeDelta({s, s});
    }
}

void floorplanScript::fields(engine::Fields& f) {
    f("m_uiScript", m_uiScript);
    f("m_base", m_base);
    f("m_root", m_root);
    f("m_floorButtonsRoot", m_floorButtonsRoot);
    f("m_floorButtons", m_floorButtons);
    f("m_floor", m_floor);
    f("m_floorplan", m_floorplan);
    f("m_floorplanFill", m_floorplanFill);
    f("m_hitboxTemplate", m_hitboxTemplate);
    f("m_highlights", m_highlights);
    f("m_zoneButtonTemplate", m_zoneButtonTemplate);
    f("m_zoneIcons", m_zoneIcons);
    f("m_iconMaterials", m_iconMaterials);
}

void floorplanScript::bindings(engine::Bindings& b) {
    b.method("ChangeZoneTo", &floorplanScript::ChangeZoneTo);
    b.method("ChangeFloor", &floorplanScript::ChangeFloor);
    b.method("ControlsActive", &floorplanScript::ControlsActive);
    b.method("Lerp", &floorplanScript::Lerp);
}
