/*
 * Animates the room-change buttons from flags and timers that callers set and Update advances.
 * SetInitial and ChangeZone name the rooms, Show starts the slide, and SetPulse and SetInvalid set
 * the hints; Update then moves the slide or the floor-plan reveal, blends the pulse colours and
 * steps the icon morph. Entry 0 of m_left and m_right is the icon that moves and morphs, while
 * entry 1 is only coloured and given a material. Images the scene does not supply are skipped.
 * FloorplanTutorial has to be called before the slide ends (or before an instant Show), because
 * that moment starts the reveal.
 */
#include "stage/uiZoneChangeButtons.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "stage/stageScreens.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(uiZoneChangeButtons)

namespace {
// Shown, the left button stands at x 90 and the right at -90; hidden, each beyond its edge.
constexpr float kShownX = 90;

engine::ui::RectTransform* RectOf(engine::ui::Image* image) {
    return image ? image->GetComponent<engine::ui::RectTransform>() : nullptr;
}

// Rounds to a multiple of two, so a sliding button moves in steps of two pixels: 37.3 halves to
// 18.65, rounds to 19 and gives 38.
float EvenPixel(float x) { return 2.0f * engine::Round(x / 2.0f); }

float MoveTowards(float v, float target, float step) { return engine::MoveTowards(v, target, step); }
}  // namespace

void uiZoneChangeButtons::Awake() {
    // Every icon is read at the living room's frame numbers: a shorter list would be read past its end.
    const size_t need = std::max(m_livingroomIcon.size(), c_morphFrames);
    // The names stand beside the lists only for the warning text. With 8 living room frames each
    // list needs 8; with 4 the morph's 6 still apply, and the living room's own list is warned
    // about too.
    const std::pair<const char*, const Sprites*> lists[] = {
        {"m_bedroomIcon", &m_bedroomIcon},       {"m_KitchenIcon", &m_KitchenIcon},
        {"m_livingroomIcon", &m_livingroomIcon}, {"m_DiningroomIcon", &m_DiningroomIcon},
        {"m_bathroomIcon", &m_bathroomIcon},     {"m_officeIcon", &m_officeIcon},
        {"m_nurseryIcon", &m_nurseryIcon},       {"m_toiletIcon", &m_toiletIcon},
        {"m_foyerIcon", &m_foyerIcon},           {"m_closetIcon", &m_closetIcon}};
    for (const auto& [name, list] : lists)
        if (list->size() < need)
            engine::Log::Warning(std::string("uiZoneChangeButtons : ") + name + " holds " +
                                     std::to_string(list->size()) + " frames of " + std::to_string(need) +
                                     "; the missing frames show no icon",
                                 this);
}

// Gives null for a side with too few entries as well as for an empty reference, so callers need
// one null test.
engine::ui::Image* uiZoneChangeButtons::Part(const std::vector<engine::Ref<engine::ui::Image>>& side, size_t i) const {
    return i < side.size() ? side[i].get() : nullptr;
}

// Keeps y, which belongs to Shift, so sliding and shifting do not undo each other.
void uiZoneChangeButtons::SetX(const std::vector<engine::Ref<engine::ui::Image>>& side, float x) const {
    if (auto* rect = RectOf(Part(side, 0))) rect->set_anchoredPosition({x, rect->anchoredPosition().y});
}

const uiZoneChangeButtons::Sprites& uiZoneChangeButtons::IconsOf(zoneType zone) const {
    switch (zone) {
        case zoneType::kitchen: return m_KitchenIcon;
        case zoneType::bedroom: return m_bedroomIcon;
        case zoneType::bathroom: return m_bathroomIcon;
        case zoneType::diningroom: return m_DiningroomIcon;
        case zoneType::office: return m_officeIcon;
        case zoneType::nursery: return m_nurseryIcon;
        case zoneType::closet: return m_closetIcon;
        case zoneType::toilet: return m_toiletIcon;
        case zoneType::foyer: return m_foyerIcon;
        default: return m_livingroomIcon;  // the living room, the wall and anything else
    }
}

// The frame is checked against the living room's list first, whatever the zone: out of that range
// is logged as an error, while a gap in the zone's own list gives null silently. The second test
// is still needed because the lists may differ in length.
std::shared_ptr<engine::Sprite> uiZoneChangeButtons::GetSprite(zoneType zone, int32_t frame) const {
    if (frame < 0 || static_cast<size_t>(frame) >= m_livingroomIcon.size()) {
        engine::Log::Error(std::string(engine::EnumName(zone)) + " wanted frame " + std::to_string(frame), this);
        return nullptr;
    }
    const Sprites& icons = IconsOf(zone);
    // A list shorter than the living room's was warned about at load.
    return static_cast<size_t>(frame) < icons.size() ? icons[static_cast<size_t>(frame)] : nullptr;
}

// A null sprite is passed on as it is, so a missing frame replaces the icon shown before instead
// of leaving it.
void uiZoneChangeButtons::SetIcons(std::shared_ptr<engine::Sprite> left, std::shared_ptr<engine::Sprite> right) const {
    if (engine::ui::Image* icon = Part(m_left, 0)) icon->set_sprite(std::move(left));
    if (engine::ui::Image* icon = Part(m_right, 0)) icon->set_sprite(std::move(right));
}

// Start and end are set to the same room, so the first ChangeZone morphs away from these icons.
// The pulse values become 0.5, the resting value; as they are no longer 0, Update colours the
// parts from now on, at brightness 1 - 0.5 = 0.5.
void uiZoneChangeButtons::SetInitial(zoneType left, zoneType right) {
    SetIcons(GetSprite(left, 0), GetSprite(right, 0));
    m_changeLeftStart = m_changeLeftEnd = left;
    m_changeRightStart = m_changeRightEnd = right;
    m_pulseValues.fill(0.5f);
}

// Only records the change; the icons stay until the next Update calls MorphStep. If kitchen to
// bedroom is interrupted by foyer, the new morph runs from bedroom to foyer. The old ends must be
// copied before they are overwritten.
void uiZoneChangeButtons::ChangeZone(zoneType left, zoneType right) {
    // A change during a morph starts from where the interrupted one was going.
    m_changeLeftStart = m_changeLeftEnd;
    m_changeRightStart = m_changeRightEnd;
    m_changeLeftEnd = left;
    m_changeRightEnd = right;
    m_change = true;
    m_changeLerp = 0;
}

// Cuts a morph short by showing the final icons at frame 0, the same picture a completed morph
// ends on.
void uiZoneChangeButtons::EndChange() {
    m_change = false;
    SetIcons(GetSprite(m_changeLeftEnd, 0), GetSprite(m_changeRightEnd, 0));
}

// The offset is taken from a fixed height of 20, not from the present position, so repeated calls
// do not add up: 6 pixels give y 14 each time. The x of a running slide is kept.
void uiZoneChangeButtons::Shift(int32_t pixels) {
    m_shift = pixels;
    for (const auto* side : {&m_left, &m_right})
        if (auto* rect = RectOf(Part(*side, 0)))
            rect->set_anchoredPosition({rect->anchoredPosition().x, 20.0f - static_cast<float>(pixels)});
}

// Update does the work from here: it activates the floor-plan button and moves it into place once
// no slide is running.
void uiZoneChangeButtons::StartReveal() {
    m_floorplanTutorialShow = true;
    if (stageScreenHost* ui = m_ui.get()) (void)ui->m_audioFloorplanIconAppear.empty();
}

// The pulse preference is read here, so a change to it takes effect at the next Show. The instant
// form places the buttons at once and starts the reveal itself, since no slide will end to do so.
void uiZoneChangeButtons::Show(bool instant) {
    if (m_disabled) return;
    m_pulseAnimate = gameStateScript::PulseAnimate();
    if (instant) {
        SetX(m_left, kShownX);
        SetX(m_right, -kShownX);
        if (m_floorplanTutorial) StartReveal();
    } else {
        m_show = true;
        m_showLerp = 0;
        if (stageScreenHost* ui = m_ui.get()) (void)ui->m_audioRoomIconsAppear.empty();
    }
}

void uiZoneChangeButtons::Hide() {
    SetX(m_left, -kShownX);
    SetX(m_right, kShownX);
}

// Nothing in this class clears m_disabled again, so the buttons stay off for the life of the
// component.
void uiZoneChangeButtons::Disable() {
    for (const auto* side : {&m_left, &m_right})
        if (engine::ui::Image* icon = Part(*side, 0)) icon->gameObject().SetActive(false);
    gameObject().SetActive(false);
    m_disabled = true;
}

// Besides making Show start the reveal, the flag keeps the floor-plan button pulsing in Update
// until FloorplanTutorialComplete.
void uiZoneChangeButtons::FloorplanTutorial() {
    if (engine::ui::Image* button = m_floorplan.get()) button->gameObject().SetActive(false);
    m_floorplanTutorial = true;
}

// The guard keeps the game state untouched when the floor plan is opened with no introduction
// pending.
void uiZoneChangeButtons::FloorplanTutorialComplete() {
    if (!m_floorplanTutorial) return;
    m_floorplanTutorial = false;
    gameStateScript::set_tutorialFloorplan(true);
}

void uiZoneChangeButtons::SetPulse(bool left, bool leftArrow, bool right, bool rightArrow, bool floorplan) {
    m_pulseLeft = left;
    m_pulseLeftArrow = leftArrow;
    m_pulseRight = right;
    m_pulseRightArrow = rightArrow;
    m_pulseFloorplan = floorplan;
}

// All five parts get a material on each call, so passing false is what returns a part to the
// normal one. The flags are also kept in m_invalid so that they can be read back and compared.
void uiZoneChangeButtons::SetInvalid(bool left, bool leftArrow, bool right, bool rightArrow, bool floorplan) {
    m_invalid = {left, leftArrow, right, rightArrow, floorplan};
    const std::pair<engine::ui::Image*, bool> parts[] = {{Part(m_left, 0), left},
                                                         {Part(m_left, 1), leftArrow},
                                                         {Part(m_right, 0), right},
                                                         {Part(m_right, 1), rightArrow},
                                                         {m_floorplan.get(), floorplan}};
    for (const auto& [image, invalid] : parts)
        if (image) image->set_material(material(invalid ? 1 : 0));
}

void uiZoneChangeButtons::Fix() {
    ++m_fixCount;
    for (const auto* side : {&m_left, &m_right})
        if (engine::ui::Image* icon = Part(*side, 0))
            if (auto* button = icon->GetComponent<engine::ui::Selectable>()) {
                // Flipping the value and putting it back makes two real changes, which setting the
                // same value would not, and leaves the button as pressable as before.
                const bool was = button->interactable();
                button->set_interactable(!was);
                button->set_interactable(was);
            }
}

std::shared_ptr<engine::Material> uiZoneChangeButtons::material(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_materials.size()) return nullptr;
    return m_materials[static_cast<size_t>(index)];
}

// ---- the frame ----------------------------------------------------------------------------------------

void uiZoneChangeButtons::Update() {
    const float dt = engine::Time::deltaTime;
    // The slide and the reveal exclude each other: a reveal started by the slide's last step
    // begins moving in the next frame. Positions are set after the end test, so the final step is
    // drawn as well.
    if (m_show) {
        m_showLerp += dt * m_showSpeed;
        if (m_showLerp >= 1) {
            m_show = false;
            if (m_floorplanTutorial) StartReveal();
        }
        const float c = m_showCurve.Evaluate(m_showLerp);
        SetX(m_left, EvenPixel(engine::Lerp(-kShownX, kShownX, c)));
        SetX(m_right, EvenPixel(engine::Lerp(kShownX, -kShownX, c)));
    } else if (m_floorplanTutorialShow) {
        if (engine::ui::Image* button = m_floorplan.get()) button->gameObject().SetActive(true);
        m_floorplanTutorialLerp += dt * m_showSpeed;
        if (m_floorplanTutorialLerp >= 1) m_floorplanTutorialShow = false;
        const float c = m_showCurve.Evaluate(m_floorplanTutorialLerp);
        if (auto* rect = RectOf(m_floorplan.get()))
            rect->set_anchoredPosition({rect->anchoredPosition().x, EvenPixel(engine::Lerp(40.0f, -6.0f, c))});
    }
    // The order matches the images array below and m_pulseValues. The pending introduction pulses
    // the floor-plan button without touching m_pulseFloorplan, so pulse() still returns what the
    // stage asked for.
    const std::array<bool, 5> flags{m_pulseLeft, m_pulseLeftArrow, m_pulseRight, m_pulseRightArrow,
                                    m_pulseFloorplan || m_floorplanTutorial};
    bool any = false;
    for (bool b : flags) any = any || b;
    // One phase serves every part, so they pulse in step. At 6 radians a second a cycle takes
    // about 1.05 seconds, and it starts afresh once no part is flagged.
    m_pulsePhase = any ? m_pulsePhase + 6.0f * dt : 0.0f;
    const std::array<engine::ui::Image*, 5> images{Part(m_left, 0), Part(m_left, 1), Part(m_right, 0), Part(m_right, 1),
                                                   m_floorplan.get()};
    for (size_t i = 0; i < 5; ++i) {
        float& v = m_pulseValues[i];
        if (!flags[i]) {
            if (v == 0) continue;  // never pulsed: the scene's own colour stays
            v = MoveTowards(v, 0.5f, 0.5f * dt);
        } else if (m_pulseAnimate) {
            // The target swings between 0.15 and 0.65, but changes by up to 1.5 a second while the
            // value may follow at only 0.75, so the value trails it and the pulse is softened.
            v = MoveTowards(v, 0.4f + 0.25f * std::cos(m_pulsePhase), 0.75f * dt);
        } else {
            // Without animation a flagged part settles at 0.35, a steady brightness of 0.65
            // against the resting 0.5. From rest that takes 0.15 / 0.5 = 0.3 seconds.
            v = MoveTowards(v, 0.35f, 0.5f * dt);
        }
        if (engine::ui::Image* image = images[i]) {
            const float w = 1.0f - v;
            image->set_color({w, w, w, 1});
        }
    }
    if (m_change) MorphStep(dt);
}

// Plays the old icon's frames up to 4, then the dot, then the new icon's frames 5, 3, 2, 1 and 0.
// Both sides share one timer, so they change together.
void uiZoneChangeButtons::MorphStep(float dt) {
    // The slow stretch holds the dot: 0.05 at speed 0.2 lasts about 0.25 seconds, and the
    // remaining 0.95 at 1.25 about 0.76, roughly one second in all. A long frame can step over the
    // stretch and shorten the morph.
    const float speed = m_changeLerp > 0.45f && m_changeLerp < 0.5f ? 0.2f : 1.25f;
    m_changeLerp = MoveTowards(m_changeLerp, 1.0f, dt * speed);
    // Rounding up makes 5 cover progress above 0.4 up to 0.5. For example 0.32 gives 4, the old
    // icon's frame 4, and 0.73 gives 8, the new icon's frame 10 - 8 = 2.
    const int32_t n = static_cast<int32_t>(std::ceil(m_changeLerp * 10.0f));
    if (n < 5) {
        SetIcons(GetSprite(m_changeLeftStart, n), GetSprite(m_changeRightStart, n));
    } else if (n == 5) {
        SetIcons(m_dotIcon, m_dotIcon);
    } else if (n == 6) {
        SetIcons(GetSprite(m_changeLeftEnd, 5), GetSprite(m_changeRightEnd, 5));
    } else {
        SetIcons(GetSprite(m_changeLeftEnd, 10 - n), GetSprite(m_changeRightEnd, 10 - n));
    }
    // The exact comparison relies on MoveTowards stopping on its target instead of passing it.
    if (m_changeLerp == 1.0f) m_change = false;
}

void uiZoneChangeButtons::fields(engine::Fields& f) {
    f("m_ui", m_ui);
    f("m_materials", m_materials);
    f("m_left", m_left);
    f("m_right", m_right);
    f("m_floorplan", m_floorplan);
    f("m_bedroomIcon", m_bedroomIcon);
    f("m_KitchenIcon", m_KitchenIcon);
    f("m_livingroomIcon", m_livingroomIcon);
    f("m_DiningroomIcon", m_DiningroomIcon);
    f("m_bathroomIcon", m_bathroomIcon);
    f("m_officeIcon", m_officeIcon);
    f("m_nurseryIcon", m_nurseryIcon);
    f("m_toiletIcon", m_toiletIcon);
    f("m_foyerIcon", m_foyerIcon);
    f("m_closetIcon", m_closetIcon);
    f("m_dotIcon", m_dotIcon);
    f("m_showSpeed", m_showSpeed);
    f("m_showCurve", m_showCurve);
}
