// Changing room: the slide of the old and new room side by side (one above the other between floors)
// or the dip to black, the camera's relative place, the held item carried along and the HUD colour
// blended between the rooms.
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/selectable.h"
#include "grid/shelfStandScript.h"
#include "input/inputHandler.h"
#include "stage/gameScript.h"
#include "stage/stageLinks.h"
#include "stage/uiZoneChangeButtons.h"
#include "state/gameStateScript.h"

namespace {

// One correction is enough because the index is at most one count outside the range: with 5 rooms,
// -1 becomes 4 and 5 becomes 0. An index further out, such as -6, would still be outside after it.
// The count must be above zero.
int32_t Wrap(int32_t index, int32_t count) {
    if (index < 0) return index + count;
    if (index >= count) return index - count;
    return index;
}

// Called with false when a change of room starts and with true when it ends. References that no
// longer lead to a button are skipped.
void SetInteractable(const std::vector<engine::Ref<engine::ui::Button>>& buttons, bool value) {
    for (const auto& b : buttons)
        if (engine::ui::Button* button = b.get()) button->set_interactable(value);
}
}  // namespace

// Left wins over right and zooming in wins over zooming out when both keys are down, but a change
// of room and a zoom can both come from the same call.
void gameScript::HudKeysStep() {
    using IA = InputAction;
    if (inputHandler::IsPressed(IA::Gameplay_ChangeZoneLeft, false)) ChangeZone(-1);
    else if (inputHandler::IsPressed(IA::Gameplay_ChangeZoneRight, false))
        ChangeZone(1);
    if (inputHandler::IsPressed(IA::Gameplay_ZoomIn, false)) Zoom(1);
    else if (inputHandler::IsPressed(IA::Gameplay_ZoomOut, false))
        Zoom(-1);
}

// Steps to the neighbour on the given side, wrapping at the ends. InputUI runs even when there are
// no rooms or the change is refused.
void gameScript::ChangeZone(int direction) {
    const int32_t count = static_cast<int32_t>(m_zones.size());
    if (count > 0) ChangeZone(Wrap(m_currentZone + direction, count), direction);
    InputUI();
}

// Jumps straight to a room and tells the caller which way the view goes: 1 or -1 on the same
// floor, 2 or -2 between floors, and 0 when the request is turned down here.
int gameScript::ChangeZoneTo(int zoneIndex) {
    const int32_t count = static_cast<int32_t>(m_zones.size());
    if (zoneIndex < 0 || zoneIndex >= count) {
        engine::Log::Warning("ChangeZoneTo : room " + std::to_string(zoneIndex) + " is not one of the " +
                                 std::to_string(count) + " rooms",
                             this);
        return 0;
    }
    if (zoneIndex == m_currentZone || !m_interfaceActive) return 0;
    const zoneScript* from = zone();
    const zoneScript* to = m_zones[static_cast<size_t>(zoneIndex)].get();
    if (!from || !to) return 0;
    // The plan's y grows downwards: a room drawn lower on the plan counts as lying higher.
    const float dx = to->m_floorplanPosition.x - from->m_floorplanPosition.x;
    // The sideways distance decides when it is more than half a unit; otherwise the rooms count as
    // being in one column and y decides. From (2, 1) to (2.3, 3), dx is 0.3, so 3 > 1 makes it
    // forward.
    const bool forward = std::abs(dx) > 0.5f ? dx > 0 : to->m_floorplanPosition.y > from->m_floorplanPosition.y;
    const int direction = forward ? 1 : -1;
    ChangeZone(zoneIndex, direction);
    // Comes after ChangeZone, which hands the same buttons their new neighbours.
    if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get()) buttons->EndChange();
    // A different floor overrides the sideways result. Going from floor 0 to floor 1 returns -2,
    // while the slide itself stores direction 1 for that move, so the two signs must not be mixed
    // up.
    if (to->m_floorplanFloor > from->m_floorplanFloor) return -2;
    if (to->m_floorplanFloor < from->m_floorplanFloor) return 2;
    return direction;
}

// Sets up everything the slide or fade needs and switches m_currentZone at once; ChangeZoneStep
// then plays the change and ChangeZoneEnd closes it. The data of the old room has to be read
// before the switch, and the start and end values have to be complete before the first
// ChangeZoneUpdate.
void gameScript::ChangeZone(int zoneIndex, int direction) {
    const int32_t count = static_cast<int32_t>(m_zones.size());
    // 1.
    if (count < 2 || m_roomChange.active || m_dateNodeActive) return;
    if (zoneIndex < 0 || zoneIndex >= count || !m_zones[static_cast<size_t>(zoneIndex)] || !zone()) {
        engine::Log::Warning("ChangeZone : room " + std::to_string(zoneIndex) + " is not one of the " +
                                 std::to_string(count) + " rooms",
                             this);
        return;
    }
    // 2. One room to the right records -1, to the left +1.
    int32_t step = m_currentZone - zoneIndex;
    // Corrects the distance for a change that wraps round the ends. With 5 rooms, going right from
    // room 4 to room 0 gives 4 - 0 = 4, then 4 - 5 = -1, the same as any single step to the right.
    // Going left from 0 to 4 gives -4 + 5 = 1.
    if (direction < 0 && step < 0) step += count;
    else if (direction > 0 && step > 0)
        step -= count;
    // Leaves before the history is written, so choosing the current room records nothing.
    if (zoneIndex == m_currentZone) return;
    // 3.
    HistoryRecord(ha::changeZone, step, -1);
    // 4. The first change of room completes its tutorial.
    if (!gameStateScript::tutorialZoneChange()) gameStateScript::set_tutorialZoneChange(true);
    // 5.
    if (m_audioLiftItem) AudioLiftEnd();
    // A lift still waiting is carried out now, before the held item is read below, so that the
    // rest of the change sees the selection as it is after the lift.
    if (m_selection.delayedLift) {
        m_selection.delayedLift = false;
        LiftItem();
    }
    // An item can be selected without being held yet, for example while it rises out of its box;
    // such an item does not count as carried to the new room.
    itemScript* held = m_selection.state == selectionState::held ? m_selection.item.get() : nullptr;
    // 6. A shelf stand being offered gives its slots back.
    if (shelfStandScript* stand = m_hover.lastShelf.get()) {
        stageLinks::ShelfResetPosition(*stand);
        if (held) stand->AdjustAllOffsets(held->standPixelSize());
        m_hover.lastShelf = nullptr;
    }
    // 7.
    m_touch.node = -1;
    m_touch.ignoreRelease = false;
    HideTouchControls();
    // Both pointers are taken while zone() still means the old room. Neither is null: the check at
    // the top has covered them.
    zoneScript* from = zone();
    zoneScript* to = m_zones[static_cast<size_t>(zoneIndex)].get();
    // 8.
    if (held && held->m_stackAllowed != itemScript::stackId::none)
        from->OffsetByStackID(static_cast<int32_t>(held->m_stackAllowed), false);
    if (itemScript* edited = m_editCurrentItem.get()) edited->PackMovableRemove();
    m_editCurrentItem = nullptr;
    // 9.
    m_roomChange.active = true;
    m_roomChange.lerp = 0;
    // 10.
    vibrationScript::moment moment;
    // On the same floor the caller's direction is used. Between floors it is ignored and the
    // floors decide: 1 towards the higher floor, -1 towards the lower.
    if (from->m_floorplanFloor == to->m_floorplanFloor) {
        m_roomChange.direction = direction;
        m_roomChange.horizontal = true;
        moment = direction <= 0 ? vibrationScript::moment::zoneChangeLeft : vibrationScript::moment::zoneChangeRight;
    } else {
        m_roomChange.horizontal = false;
        m_roomChange.direction = to->m_floorplanFloor > from->m_floorplanFloor ? 1 : -1;
        moment = vibrationScript::moment::zoneChangeVertical;
    }
    if (m_history.playbackMode == 0) Vibration(moment, 0.5f);
    // 11. Where in the old room the camera stands, 0..1 across the range it can look at.
    const float h = m_camera.zoomOrthoBase / m_camera.zoom;
    // h and w are half the height and half the width of the view, so the camera has to stay that
    // far inside the room's bounds.
    const float w = h * m_camera.aspectRatio;
    m_roomChange.posStart = {m_camera.offset.x, m_camera.offset.y, 0};
    const engine::Vector3 oldLo = from->m_zoneBounds.min(), oldHi = from->m_zoneBounds.max();
    // With a room from -6 to 6 and w = 4, the camera can stand between -2 and 2; an offset of 1 is
    // then 0.75 of the way across.
    const float tx = engine::InverseLerp(oldLo.x + w, oldHi.x - w, m_roomChange.posStart.x);
    const float ty = engine::InverseLerp(oldLo.y + h, oldHi.y - h, m_roomChange.posStart.y);
    // 12.
    from->HideGrid();
    // 13.
    m_roomChange.previous = m_currentZone;
    m_roomChange.colorStart = from->m_color;
    // Movable items are switched off in every room here; ChangeZoneEnd switches them on again for
    // the new room alone.
    if (m_state == gameState::pack && m_selectCurrentUnpackMode == 2)
        for (const auto& z : m_zones)
            if (z) z->SetPackMovableItems(false);
    // 14.
    m_currentZone = zoneIndex;
    // In a fade the new room stays hidden until ChangeZoneUpdate swaps the rooms past the middle.
    // In a slide both rooms are in view together, so the new one has to be active from the start.
    if (m_roomChange.fade) {
        if (auto* animator = GetComponent<engine::Animator>()) animator->Play("post_fadedip");
    } else {
        to->gameObject().SetActive(true);
    }
    // 15. The same relative place in the new room, or its centre when the view is wider.
    const engine::Bounds& nb = to->m_zoneBounds;
    const engine::Vector3 lo = nb.min(), hi = nb.max();
    // Continuing the example, 0.75 in a room from -8 to 8 gives 2 between -4 and 4. If the room
    // were only 3 units to each side, lo + w would be 1 and hi - w would be -1, a reversed range,
    // hence the centre.
    m_roomChange.posEnd = {w > nb.extents.x ? nb.center.x : engine::Lerp(lo.x + w, hi.x - w, tx),
                           h > nb.extents.y ? nb.center.y : engine::Lerp(lo.y + h, hi.y - h, ty), 0};
    // 16.
    if (held) {
        // The remembered node goes with the old room. The stack offset that was taken back there
        // is applied to the new room, so each true needs its matching false when the item leaves.
        m_hover.lastNode = -1;
        if (held->m_stackAllowed != itemScript::stackId::none)
            to->OffsetByStackID(static_cast<int32_t>(held->m_stackAllowed), true);
    }
    // 17.
    to->SetAmbience(&gameObject());
    // Silent during a playback that skips its animations.
    if (!(m_history.playbackActive && !m_history.playbackAnimate)) PlayAudio(m_audioZoneChange);
    // 18.
    m_roomChange.colorEnd = to->m_color;
    // Puts the rooms in their starting places right away; otherwise a sliding room could be seen
    // where its last slide left it.
    ChangeZoneUpdate(0);
    // 19.
    if (uiZoneChangeButtons* buttons = m_zoneChangeButton.get()) {
        // m_currentZone is already the new room, so these are its neighbours. With two rooms both
        // sides lead to the same one: from room 0, -1 and 1 both give room 1.
        const zoneScript* left = m_zones[static_cast<size_t>(Wrap(m_currentZone - 1, count))].get();
        const zoneScript* right = m_zones[static_cast<size_t>(Wrap(m_currentZone + 1, count))].get();
        buttons->ChangeZone(left ? left->m_type : zoneScript::zoneType::kitchen,
                            right ? right->m_type : zoneScript::zoneType::kitchen);
    }
    // 20.
    SetInteractable(m_zoneChangeDisable, false);
    // 21.
    FileSaveAction(false);
    // 22.
    if (m_phase == gamePhase::validate) SetValidation(validationEffect::zoneChange);
    else
        ConfigureZoneButtons(false);
}

void gameScript::ChangeZoneStep(const frameInput& in, float dt) {
    // The change lasts two thirds of a second whatever the frame rate: at 60 frames a second each
    // step adds 0.025, so it takes 40 steps.
    m_roomChange.lerp = engine::MoveTowards(m_roomChange.lerp, 1, 1.5f * dt);
    // Ending first is fine for the update below: ChangeZoneEnd clears the active flag but keeps
    // the rooms, colours and positions, which the last placement still reads.
    if (m_roomChange.lerp >= 1) {
        ChangeZoneEnd();
        if (inputHandler::CurrentControllerInputType() == input_types::ControllerInputType::Touch)
            PositionTouchControls();
    }
    // A scene without a curve slides evenly.
    const float value = m_zoneChangeAnim.length() > 0 ? m_zoneChangeAnim.Evaluate(m_roomChange.lerp)
                                                      : m_roomChange.lerp;
    ChangeZoneUpdate(value);
    // The held item travels with the cursor, shown as carried.
    if (itemScript* held = m_selection.state == selectionState::held ? m_selection.item.get() : nullptr) {
        engine::Vector2 at = in.cursor;
        if (inputHandler::CurrentControllerInputType() == input_types::ControllerInputType::Touch)
            at = m_touch.position;
        if (engine::Camera* cam = GetComponent<engine::Camera>()) {
            // Only x and y follow the pointer, less the offset at which the item was gripped; the
            // item keeps its own depth.
            const engine::Vector3 world = cam->ScreenToWorldPoint({at.x, at.y, 0});
            held->Position({.position = {world.x - m_selection.offset.x, world.y - m_selection.offset.y,
                                         held->transform().position().z},
                            .action = itemScript::positionAction::unplacable});
            m_hover.lastPreview = {};
        }
    }
    // Has to follow ChangeZoneUpdate, which writes the camera's offset but does not move the
    // camera.
    UpdateCamera();
}

// Works out the state from the stored start and end values rather than from the previous call, so
// repeating a value gives the same slide. The value comes from the curve, not directly from the
// elapsed time.
void gameScript::ChangeZoneUpdate(float value) {
    roomChangeData& rc = m_roomChange;
    // 1. The hue the shorter way round the colour circle.
    float h0 = 0, s0 = 0, v0 = 0, h1 = 0, s1 = 0, v1 = 0;
    engine::Color::RGBToHSV(rc.colorStart, h0, s0, v0);
    engine::Color::RGBToHSV(rc.colorEnd, h1, s1, v1);
    // From hue 0.9 to 0.1 the difference is 0.8, so 0.1 becomes 1.1. Halfway is then 1.0, which
    // Repeat brings back to 0; a plain blend would pass through 0.5 on the far side of the circle.
    if (h0 - h1 > 0.5f) h1 += 1;
    else if (h1 - h0 > 0.5f)
        h0 += 1;
    const float hue = engine::Repeat(engine::Lerp(h0, h1, value), 1.0f);
    engine::Color blend = engine::Color::HSVToRGB(hue, engine::Lerp(s0, s1, value), engine::Lerp(v0, v1, value));
    blend.a = engine::Lerp(rc.colorStart.a, rc.colorEnd.a, value);
    SetButtonColor(blend.r, blend.g, blend.b, blend.a);
    zoneScript* old = rc.previous >= 0 && rc.previous < static_cast<int32_t>(m_zones.size())
                          ? m_zones[static_cast<size_t>(rc.previous)].get()
                          : nullptr;
    zoneScript* now = zone();
    if (!now) return;
    auto place = [](zoneScript* z, engine::Vector2 at) {
        const engine::Vector3 p = z->transform().localPosition();
        z->transform().set_localPosition({at.x, at.y, p.z});
    };
    if (rc.fade) {
        // 2. The dip to black swaps the rooms while the screen is dark.
        if (value > 0.5f && !now->gameObject().activeSelf()) {
            if (old && old != now) old->gameObject().SetActive(false);
            // An earlier slide may have left this room off to one side, and a fade does not move
            // it in, so it is put at the origin before it is shown.
            place(now, {0, 0});
            now->gameObject().SetActive(true);
            SetRoomBackground(rc.colorEnd);
            now->SetOutlineColor(rc.colorEnd);
            m_camera.offset.x = rc.posEnd.x;
            m_camera.offset.y = rc.posEnd.y;
        }
    } else {
        // 3. The slide.
        const float span = std::max(11.0f, m_camera.zoomOrthoBase / m_camera.zoom * m_camera.aspectRatio * 1.75f);
        const float sign = engine::Sign(static_cast<float>(rc.direction));
        // The old room moves against the direction of travel. With span 11 and direction 1,
        // halfway gives a shift of -5.5: the old room is at -5.5 and the new one at 5.5. At the
        // end they are at -11 and 0. Snapping the shared shift keeps the gap between the rooms
        // constant.
        const float shift = SnapToHundredth(span * value * -sign);
        const engine::Vector2 axis = rc.horizontal ? engine::Vector2{1, 0} : engine::Vector2{0, 1};
        if (old) place(old, axis * shift);
        place(now, axis * (shift + span * sign));
        SetRoomBackground(blend);
        if (old) old->SetOutlineColor(blend);
        now->SetOutlineColor(blend);
        m_camera.offset.x = engine::Lerp(rc.posStart.x, rc.posEnd.x, value);
        m_camera.offset.y = engine::Lerp(rc.posStart.y, rc.posEnd.y, value);
    }
    // 4.
    SetAudioWheel(rc.previous, m_currentZone, value);
}

void gameScript::SetRoomBackground(engine::Color color) {
    if (auto* cam = GetComponent<engine::Camera>()) cam->set_backgroundColor(color);
    if (engine::Transform* checker = m_checkerBackground.get())
        if (auto* sr = checker->GetComponent<engine::SpriteRenderer>()) sr->set_color(color);
}

void gameScript::ChangeZoneEnd() {
    // A fade whose curve never passed the middle has not shown the new room yet: show it now.
    if (zoneScript* z = zone(); z && m_roomChange.fade && !z->gameObject().activeSelf()) ChangeZoneUpdate(1);
    m_roomChange.active = false;
    const int32_t previous = m_roomChange.previous;
    // The test against the current room keeps the room on show from being hidden.
    if (previous != m_currentZone && previous >= 0 && previous < static_cast<int32_t>(m_zones.size()))
        if (zoneScript* old = m_zones[static_cast<size_t>(previous)].get()) old->gameObject().SetActive(false);
    // Other phases keep the button setup made when the change began.
    if (m_state == gameState::play && m_phase == gamePhase::unpack) ConfigureZoneButtons(true);
    if (zoneScript* z = zone()) {
        if (m_showValidGrid) z->ShowGridValid(m_selection.item.get());
        ShowValidGridCreate();
    }
    if (m_state == gameState::pack) {
        // Each packing mode tidies up in its own way: mode 0 clears the lines left in the old
        // room, mode 2 gives the new room the movable items that were switched off at the start.
        if (m_selectCurrentUnpackMode == 0 && previous >= 0 && previous < static_cast<int32_t>(m_zones.size()))
            if (zoneScript* old = m_zones[static_cast<size_t>(previous)].get()) old->HideBoxPackingLines();
        if (m_selectCurrentUnpackMode == 2)
            if (zoneScript* z = zone()) z->SetPackMovableItems(true);
    }
    // The counterpart of the call in ChangeZone; without it the buttons would stay disabled after
    // the first change.
    SetInteractable(m_zoneChangeDisable, true);
}
