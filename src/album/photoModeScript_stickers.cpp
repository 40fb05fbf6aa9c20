// Photo mode's stickers: the sheet and its pages, picking, the modifiers, following the pointer and
// placing (mouse, gamepad and the touch hold), dropping and deleting.
#include <algorithm>
#include <cmath>

#include "album/photoModeScript.h"
#include "album/uiStickerImage.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "input/uiGamepadNavigationGroup.h"
#include "state/saveData.h"
#include "state/stickerData.h"

using engine::Vector2;
using engine::Vector3;
using Device = photoModeInput::Device;

namespace {

bool Unlocked(int32_t index) { return saveData::StickerUnlocked(index); }

// An index past the end of the list gives null, so a short material list never reads out of range.
std::shared_ptr<engine::Material> Mat(const std::vector<std::shared_ptr<engine::Material>>& mats, size_t i) {
    return i < mats.size() ? mats[i] : nullptr;
}

Vector2 RoundXY(Vector2 v) { return {engine::Round(v.x), engine::Round(v.y)}; }

// A rect's pivot point in canvas units, from another rect's pivot point (the UI places rects by their
// anchors, not by their transforms).
Vector2 PivotIn(const engine::ui::RectTransform& r, const engine::ui::RectTransform& layer) {
    // The pivot point is the rect's corner plus its size times the pivot: x 100, width 40 and
    // pivot 0.5 give 120. Subtracting the two points leaves the offset in canvas units.
    auto at = [](const engine::ui::RectTransform& t) {
        const engine::ui::Rect c = t.canvasRect();
        return Vector2{c.x + c.width * t.pivot().x, c.y + c.height * t.pivot().y};
    };
    return at(r) - at(layer);
}

// Brings a sticker's picture up to its pose.
void Look(engine::Object* sticker) {
    if (!sticker) return;
    if (auto* look = sticker->GetComponent<uiStickerImage>()) look->Apply();
}

}  // namespace

// ---- the sheet ------------------------------------------------------------------------------------------

void photoModeScript::EvaluateStickerPages() {
    // Pages are listed in the order in which their first unlocked sticker turns up in the data,
    // and AdvanceStickerPage walks them in that order. A page whose stickers are all locked is
    // left out and cannot be turned to.
    m_stickerSheetPages.clear();
    if (stickerData* data = m_stickerData.get())
        for (size_t i = 0; i < data->stickers.size(); ++i) {
            const int32_t page = data->stickers[i].page;
            if (Unlocked(static_cast<int32_t>(i)) &&
                std::find(m_stickerSheetPages.begin(), m_stickerSheetPages.end(), page) == m_stickerSheetPages.end())
                m_stickerSheetPages.push_back(page);
        }
    // With one page or none there is nothing to turn to, so the page buttons go dead.
    for (auto& b : m_tabStickersPageChange)
        if (b) b->set_interactable(m_stickerSheetPages.size() > 1);
}

// Builds the buttons of one page and fills two parallel lists: m_stickerSheet holds the buttons,
// m_stickerSheetIDs the index of each one's record in the data. Clearing the lists does not
// destroy the old buttons, so a caller replacing a page must queue those for deletion first, as
// AdvanceStickerPage does.
void photoModeScript::PrepareStickerPage(int32_t page) {
    m_stickerSheetCurrent = page;
    m_stickerSheet.clear();
    m_stickerSheetIDs.clear();
    stickerData* data = m_stickerData.get();
    engine::Object* tpl = m_tabStickerTemplate.get();
    engine::Transform* panel = m_tabStickersMode ? &m_tabStickersMode->transform() : nullptr;
    if (!data) return;
    for (size_t i = 0; i < data->stickers.size(); ++i) {
        const stickerData::sticker& s = data->stickers[i];
        if (s.page != page) continue;
        // The place is the list's size before the push: the third matching record gets place 2,
        // whatever its index in the data.
        const int32_t place = static_cast<int32_t>(m_stickerSheetIDs.size());
        m_stickerSheetIDs.push_back(static_cast<int32_t>(i));
        engine::Object* o = tpl ? engine::Instantiate(tpl, panel) : nullptr;
        engine::ui::Button* button = o ? o->GetComponent<engine::ui::Button>() : nullptr;
        if (!button) {
            // An empty entry keeps the two lists in step when no button could be made; the loops
            // over the sheet skip it.
            m_stickerSheet.emplace_back();
            continue;
        }
        o->SetActive(true);
        // The record's y is negated and lowered by another 27, so a stored y of 10 lands at -37.
        if (auto* rect = o->GetComponent<engine::ui::RectTransform>())
            rect->set_anchoredPosition({s.position.x, -27 - s.position.y});
        if (auto* image = o->GetComponent<engine::ui::Image>()) {
            image->set_sprite(s.sprite);
            // Has to follow set_sprite, since the size is taken from the sprite.
            image->SetNativeSize();
            if (!Unlocked(static_cast<int32_t>(i))) image->set_material(Mat(m_stickerMats, 1));
        }
        button->set_interactable(Unlocked(static_cast<int32_t>(i)));
        // The listener carries the place on the page, not the data index. PickSticker looks it up
        // in the page now listed, so a button left over from an earlier page would name another
        // sticker; AdvanceStickerPage disables such buttons for that reason.
        button->onClick.AddListener([this, place](const engine::Arg&) { PickSticker(place); });
        m_stickerSheet.emplace_back(button);
    }
}

// Brings the buttons of the current page in line with the sticker in hand and the state. The
// sticker in hand is recognised by its sprite, because it keeps no record index; -1 means none
// matches, and if records share a sprite the last one counts.
void photoModeScript::RefreshStickers() {
    int32_t inHand = -1;
    if (engine::Object* cur = m_currentSticker.get())
        if (auto* look = cur->GetComponent<uiStickerImage>())
            if (stickerData* data = m_stickerData.get())
                for (size_t i = 0; i < data->stickers.size(); ++i)
                    if (data->stickers[i].sprite && data->stickers[i].sprite == look->base())
                        inHand = static_cast<int32_t>(i);
    for (size_t i = 0; i < m_stickerSheet.size() && i < m_stickerSheetIDs.size(); ++i) {
        engine::ui::Button* b = m_stickerSheet[i].get();
        if (!b) continue;
        const int32_t id = m_stickerSheetIDs[i];
        const bool unlocked = Unlocked(id);
        // Material 0 is for an unlocked sticker that can be taken; a locked one and the one in
        // hand both get material 1.
        if (auto* image = b->GetComponent<engine::ui::Image>())
            image->set_material(Mat(m_stickerMats, unlocked && id != inHand ? 0 : 1));
        // While a sticker is being placed the whole sheet is closed to clicks, so m_state must be
        // up to date before this runs.
        b->set_interactable(unlocked && m_state != state::stickerPlace);
    }
}

// The navigation group is refreshed for any device, but the selection moves only for a gamepad.
// Call it after PrepareStickerPage, since it chooses among the buttons in m_stickerSheet.
void photoModeScript::RefreshStickerUINavigation(bool selectLast) {
    engine::Object* panel = m_tabStickers.get();
    if (!panel) return;
    auto* group = panel->GetComponent<uiGamepadNavigationGroup>();
    if (group) group->Refresh();
    if (in().device() != Device::Gamepad) return;
    std::vector<engine::ui::Button*> order;
    for (auto& b : m_stickerSheet)
        if (b && b->IsInteractable()) order.push_back(b.get());
    // With no button to select, the current selection is left as it is.
    if (order.empty()) return;
    engine::ui::Button* pick = selectLast ? order.back() : order.front();
    if (engine::ui::EventSystem* es = engine::ui::EventSystem::current())
        es->SetSelectedGameObject(&pick->gameObject());
}

// Starts a page turn, which StickerPageSlideStep then carries out. Going forward, the old page
// rides off on the slide and uncovers the new one; going back, the new page rides in over the old
// one. A nonzero m_tabStickersSheetAction marks a turn in progress and refuses another.
void photoModeScript::AdvanceStickerPage(int32_t direction) {
    // 1.
    if (m_tabStickersSheetAction != 0 || m_stickerSheetPages.size() < 2 || direction == 0) return;
    direction = direction > 0 ? 1 : -1;
    // 2.
    const auto it = std::find(m_stickerSheetPages.begin(), m_stickerSheetPages.end(), m_stickerSheetCurrent);
    // A current page that is not in the list counts as position 0.
    int32_t at = it == m_stickerSheetPages.end() ? 0 : static_cast<int32_t>(it - m_stickerSheetPages.begin());
    at += direction;
    const int32_t count = static_cast<int32_t>(m_stickerSheetPages.size());
    // The pages wrap round: with three pages, forward from 2 gives 3 and so 0, and back from 0
    // gives -1 and so 2.
    if (at >= count) at = 0;
    if (at < 0) at = count - 1;
    // 3.
    if (engine::ui::Graphic* shadow = m_tabStickersSheetShadow.get()) {
        // The starting alpha matches what StickerPageSlideStep works out for its first moment, 0.2
        // going forward and 0 going back, so the shadow does not jump.
        shadow->set_enabled(true);
        shadow->set_color(direction > 0 ? engine::Color{0, 0, 0, 0.2f} : engine::Color{0, 0, 0, 0});
    }
    engine::ui::RectTransform* slide = m_tabStickersSheet.get();
    if (slide) {
        slide->gameObject().SetActive(true);
        // The slide goes to its rest position before any button is hung on it, so that moving it
        // later shifts the buttons by exactly the slide's own travel.
        slide->set_anchoredPosition({0, 0});
    }
    // 4.
    m_tabStickersToDelete.clear();
    // The old buttons must be queued here, before PrepareStickerPage empties m_stickerSheet and
    // their references are lost.
    for (auto& b : m_stickerSheet) {
        if (!b) continue;
        b->set_interactable(false);
        m_tabStickersToDelete.emplace_back(&b->gameObject());
        if (direction > 0 && slide) b->transform().SetParent(&slide->transform(), true);
    }
    // 5.
    PrepareStickerPage(m_stickerSheetPages[static_cast<size_t>(at)]);
    // Going back selects the last button and going forward the first, so gamepad selection carries
    // on from the side it came from.
    RefreshStickerUINavigation(direction < 0);
    // 6.
    if (direction < 0 && slide) {
        // The new buttons join the slide while it is at 0, and only then does it move to -190 and
        // take them along.
        for (auto& b : m_stickerSheet)
            if (b) b->transform().SetParent(&slide->transform(), true);
        slide->set_anchoredPosition({-190, 0});
    }
    // 7.
    m_tabStickersSheetAction = direction;
    m_tabStickersSheetLerp = 0;
}

// Moves the slide for the running turn and tidies up once at its end. At three units a second the
// turn takes a third of a second.
void photoModeScript::StickerPageSlideStep(float dt) {
    if (m_tabStickersSheetAction == 0) return;
    m_tabStickersSheetLerp = engine::MoveTowards(m_tabStickersSheetLerp, 1, dt * 3);
    // Going back runs the same curve in reverse: t falls from 1 to 0 and the slide travels from
    // -190 to 0.
    const float t = m_tabStickersSheetAction > 0 ? m_tabStickersSheetLerp : 1 - m_tabStickersSheetLerp;
    engine::ui::RectTransform* slide = m_tabStickersSheet.get();
    if (slide)
        slide->set_anchoredPosition(
            {engine::Round(engine::Lerp(0, -190, m_tabStickersSheetAnim.Evaluate(t))), slide->anchoredPosition().y});
    // The factor 1.5 takes the shadow's alpha to zero at t = 2/3, before the slide has finished
    // its way out.
    if (engine::ui::Graphic* shadow = m_tabStickersSheetShadow.get())
        shadow->set_color({0, 0, 0, engine::Lerp(0.2f, 0, 1.5f * t)});
    if (!engine::Approximately(m_tabStickersSheetLerp, 1)) return;
    // The old page lives until this point because it stays in view during the slide.
    for (auto& o : m_tabStickersToDelete)
        if (o) engine::Destroy(o.get());
    m_tabStickersToDelete.clear();
    // After a turn back the new buttons are children of the slide. They return to the panel here,
    // or they would disappear when the slide is switched off.
    if (m_tabStickersSheetAction < 0 && m_tabStickersMode)
        for (auto& b : m_stickerSheet)
            if (b) b->transform().SetParent(&m_tabStickersMode->transform(), true);
    if (slide) slide->gameObject().SetActive(false);
    m_tabStickersSheetAction = 0;
    if (engine::ui::Graphic* shadow = m_tabStickersSheetShadow.get()) shadow->set_enabled(false);
}

// ---- picking --------------------------------------------------------------------------------------------

Vector2 photoModeScript::PointerInLayer(const engine::ui::RectTransform* layer) const {
    // Without a layer the result is the default-constructed vector.
    Vector2 local;
    if (layer)
        engine::ui::RectTransform::ScreenPointToLocalPointInRectangle(*layer, in().CursorPosition(), nullptr, local);
    return local;
}

// Takes a new copy of a sheet sticker in hand; id is a place on the current page, which
// m_stickerSheetIDs turns into a data index. The other overload picks up a sticker that is already
// placed.
void photoModeScript::PickSticker(int32_t id) {
    // A place outside the page shown (a stale button) is refused rather than read past the list.
    if (id < 0 || static_cast<size_t>(id) >= m_stickerSheetIDs.size()) {
        engine::Log::Warning("PickSticker : no sticker at place " + std::to_string(id) + " of the page", this);
        return;
    }
    const stickerData::sticker* record = m_stickerData ? m_stickerData->at(m_stickerSheetIDs[static_cast<size_t>(id)])
                                                       : nullptr;
    engine::Object* tpl = m_stickerTemplate.get();
    engine::ui::RectTransform* layer = m_tabStickerLayer.get();
    // These checks come before DestroySticker, so a pick that cannot go through leaves the sticker
    // in hand alone.
    if (!record || !tpl || !layer) return;
    DestroySticker();
    // 1.
    if (engine::ui::CanvasGroup* placed = m_stickers.get()) placed->set_blocksRaycasts(false);
    // 2.
    engine::Object* o = engine::Instantiate(tpl, &layer->transform());
    o->SetActive(true);
    auto* image = o->GetComponent<engine::ui::Image>();
    auto* rect = o->GetComponent<engine::ui::RectTransform>();
    if (auto* button = o->GetComponent<engine::ui::Button>()) {
        // The copy's own button serves later, when it has been placed and is clicked to be picked
        // up again. The listener holds a Ref and tests it instead of keeping a bare pointer to the
        // object.
        engine::Ref<engine::Object> self(o);
        button->onClick.AddListener([this, self](const engine::Arg&) {
            if (engine::Object* s = self.get()) PickSticker(s);
        });
    }
    float w = 0, h = 0;
    if (image) image->set_raycastTarget(false);  // a sticker in hand takes no pointer hits
    if (record->sprite) {
        w = static_cast<float>(record->sprite->width());
        h = static_cast<float>(record->sprite->height());
    }
    // 3. An odd size puts the pivot on a whole pixel.
    const int wi = static_cast<int>(w), hi = static_cast<int>(h);
    Vector2 pivot{0.5f, 0.5f};
    // A 33 by 21 sticker gets the pivot 16/33, 11/21, which is 16 pixels across and 11 up. An even
    // size in both directions keeps 0.5, and an empty size skips the division.
    if (wi > 0 && hi > 0 && (wi % 2 != 0 || hi % 2 != 0)) pivot = {std::floor(w / 2) / w, std::ceil(h / 2) / h};
    if (rect) rect->set_pivot(pivot);
    auto* look = o->GetComponent<uiStickerImage>();
    if (!look) look = o->AddComponent<uiStickerImage>();
    look->Set(record->sprite, pivot);
    // 4. First shown exactly over its sheet button.
    const Vector2 c = PointerInLayer(layer);
    Vector2 b;
    engine::ui::Button* sheet = static_cast<size_t>(id) < m_stickerSheet.size()
                                    ? m_stickerSheet[static_cast<size_t>(id)].get()
                                    : nullptr;
    if (auto* sheetRect = sheet ? sheet->GetComponent<engine::ui::RectTransform>() : nullptr)
        b = PivotIn(*sheetRect, *layer);
    // Shifts from the button's pivot by half the sticker's size, right and down. With the button
    // at (100, 50), the pointer at (110, 40) and a 32 by 20 sticker, the offset is (6, 0) and the
    // sticker's pivot starts at (116, 40).
    m_currentOffset = {b.x - c.x + static_cast<float>(wi / 2), b.y - c.y - static_cast<float>(hi / 2)};
    const Vector2 pos = RoundXY(c + m_currentOffset);
    o->transform().set_localPosition({pos.x, pos.y, 0});
    // Runs after the position is set, because the picture is brought up to the pose the object has
    // at this moment.
    look->Apply();
    m_currentSticker = o;
    // 5.
    m_touchStickerHoldTimer = m_touchStickerHoldDuration;
    // The hold timer and this start point belong together: StickerFollowStep measures the finger's
    // drag from here.
    m_touchStickerHoldStartPos = in().CursorPosition();
    SetState(state::stickerPlace);
    m_ignoreCursorPress = true;  // the click that picked it cannot also place it
    EvaulateStickerScale();
}

// Picks up a placed sticker. It moves from m_currentStickers to m_currentSticker, so it is never
// in both, and a second pick is refused while one is in hand.
void photoModeScript::PickSticker(engine::Object* sticker) {
    if (!sticker || m_currentSticker) return;
    engine::ui::RectTransform* layer = m_tabStickerLayer.get();
    SetState(state::stickerPlace);
    if (engine::ui::CanvasGroup* placed = m_stickers.get()) placed->set_blocksRaycasts(false);
    std::erase_if(m_currentStickers, [sticker](const engine::Ref<engine::Object>& s) { return s.get() == sticker; });
    m_currentSticker = sticker;
    if (layer) sticker->transform().SetParent(&layer->transform(), false);
    if (auto* image = sticker->GetComponent<engine::ui::Image>()) {
        // Material 2 marks a placed sticker that has been lifted again; OnCurrentStickerPlaced
        // takes it off.
        image->set_material(Mat(m_stickerMats, 2));
        image->set_raycastTarget(false);
    }
    const Vector3 p = sticker->transform().localPosition();
    // Keeps the point where the sticker was grabbed: at (40, 10) with the pointer at (30, 12) the
    // offset is (10, -2), and MoveStickerToPointer adds it to the pointer on each move.
    m_currentOffset = Vector2{p.x, p.y} - PointerInLayer(layer);
    m_touchStickerHoldTimer = m_touchStickerHoldDuration;
    m_currentFrame = true;  // this frame's over-the-controls test is skipped
    m_touchStickerHoldStartPos = in().CursorPosition();
    EvaulateStickerScale();
}

// ---- modifiers ------------------------------------------------------------------------------------------

void photoModeScript::EvaulateStickerScale() {
    // Opens or closes the two size buttons at the ends of the range, 1 and 4. It needs
    // m_currentSticker to be set already and does nothing without one.
    engine::Object* cur = m_currentSticker.get();
    if (!cur) return;
    // The size is read from y because a flipped sticker has a negative x.
    const float k = engine::Round(cur->transform().localScale().y);
    if (m_controlsZoom.size() > 2 && m_controlsZoom[2]) m_controlsZoom[2]->set_interactable(k < 4);
    if (m_controlsZoom.size() > 3 && m_controlsZoom[3]) m_controlsZoom[3]->set_interactable(k > 1);
}

// Changes the size by one whole step within 1 to 4 and keeps the sign of x, which holds the flip.
void photoModeScript::StickerScale(bool increase) {
    if (engine::Object* cur = m_currentSticker.get()) {
        const Vector3 scale = cur->transform().localScale();
        const float k = engine::Round(scale.y);
        const float s = scale.x < 0 ? -1.0f : 1.0f;
        float next = k;
        if (increase && k <= 3) next = k + 1;
        if (!increase && k >= 2) next = k - 1;
        if (next != k && k > 0) {
            cur->transform().set_localScale({s * next, next, next});
            // Growing from 2 to 3 turns an offset of (10, -4) into (15, -6), so the picture's
            // point under the pointer stays there.
            m_currentOffset = m_currentOffset * (next / k);  // the sticker grows about the pointer
            Look(cur);
        }
    }
    EvaulateStickerScale();
    // The press on this control lies over the controls, where StickerRelease would otherwise
    // destroy the sticker.
    m_ignoreStickerDestroyThisFrame = true;
}

void photoModeScript::StickerRotate() {
    if (engine::Object* cur = m_currentSticker.get()) {
        engine::Transform& t = cur->transform();
        // The turn is a quarter about z and goes round the sticker's pivot, so m_currentOffset
        // needs no change.
        t.set_localRotation(t.localRotation() * engine::Quaternion::AngleAxis(-90, {0, 0, 1}));
        Look(cur);
    }
    m_ignoreStickerDestroyThisFrame = true;
}

void photoModeScript::StickerFlip() {
    if (engine::Object* cur = m_currentSticker.get()) {
        Vector3 s = cur->transform().localScale();
        s.x = -s.x;
        cur->transform().set_localScale(s);
        // The pivot passes to the other side of the pointer: an offset of 12 becomes -12.
        m_currentOffset.x = -m_currentOffset.x;
        Look(cur);
    }
    m_ignoreStickerDestroyThisFrame = true;
}

// A negative action means the pointer has left the modifiers; other values mean it is on one.
// While it is there the sticker is half transparent and StickerRelease will not destroy it.
void photoModeScript::StickerActionHover(int32_t action) {
    engine::ui::Image* image = m_currentSticker ? m_currentSticker->GetComponent<engine::ui::Image>() : nullptr;
    if (action < 0) {
        m_tabStickerModifiersHover = false;
        m_ignoreStickerDestroyThisFrame = true;
        if (image) image->set_color({1, 1, 1, 1});
    } else {
        m_tabStickerModifiersHover = true;
        if (image) image->set_color({1, 1, 1, 0.5f});
    }
}

// ---- following and placing ------------------------------------------------------------------------------

void photoModeScript::MoveStickerToPointer() {
    engine::Object* cur = m_currentSticker.get();
    if (!cur) return;
    // Only the sum is rounded and the offset keeps its fraction, so rounding errors do not pile up
    // from move to move.
    const Vector2 pos = RoundXY(
        PointerInLayer(m_stickers ? m_stickers->GetComponent<engine::ui::RectTransform>() : nullptr) + m_currentOffset);
    cur->transform().set_localPosition({pos.x, pos.y, 0});
    Look(cur);
}

// Moves the sticker in hand and decides when it is let go; over tells whether the pointer is on
// the controls. With mouse and gamepad it follows on every step and a press lets go. With touch,
// letting go waits for the finger to lift.
void photoModeScript::StickerFollowStep(float dt, bool over) {
    if (!m_currentSticker) return;
    if (in().device() != Device::Touch) {
        MoveStickerToPointer();
        if (in().IsPointerPressed() && !m_ignoreCursorPress) StickerRelease(over);
        return;
    }
    // Touch: a drag, or a hold of the hold duration, moves the sticker with the finger.
    if (m_touchStickerHoldTimer > 0) m_touchStickerHoldTimer -= dt;
    if (!in().IsPointerDown() && !in().IsPointerReleased()) return;
    // Without a fresh press or a drag, following starts only when the hold has run out away from
    // the controls.
    bool follow = !over && !m_stickerPointerWasPressedOverUI && m_touchStickerHoldTimer <= 0;
    if (in().IsPointerPressed()) {
        engine::Object* under = in().PointerEntered();
        bool inTab = false;
        if (under && m_tab)
            for (engine::Transform* t = &under->transform(); t; t = t->parent())
                if (t == &m_tab->transform()) inTab = true;
        // A press on the sticker, inside the tab or off the controls starts a new hold and counts
        // as not over the controls. Any other press is remembered as one on the controls until the
        // finger lifts.
        if ((under && under == m_currentSticker.get()) || inTab || !over) {
            m_touchStickerHoldTimer = m_touchStickerHoldDuration;
            m_touchStickerHoldStartPos = in().CursorPosition();
            over = false;
            follow = true;
        } else {
            m_stickerPointerWasPressedOverUI = true;
            over = true;
        }
    }
    // A touch that began on the controls can neither place nor drop the sticker, even if it ends
    // elsewhere.
    if (m_stickerPointerWasPressedOverUI) {
        if (in().IsPointerReleased()) m_stickerPointerWasPressedOverUI = false;
        if (follow) MoveStickerToPointer();
        return;
    }
    const Vector2 d = in().CursorPosition() - m_touchStickerHoldStartPos;
    if (std::sqrt(d.x * d.x + d.y * d.y) > m_touchStickerHoldRadius) {
        // Dragging past the radius counts as a finished hold, so lifting the finger then places
        // the sticker.
        m_touchStickerHoldTimer = 0;
        follow = true;
    }
    if (in().IsPointerReleased()) {
        // The tap that picked the sticker does not place it. A later release places it after a
        // full hold or drag; a short tap places it only if the release before it did not, which
        // m_stickerWaitingForTouch remembers.
        bool place = m_ignoreCursorPress ? false : (m_touchStickerHoldTimer <= 0 ? true : m_stickerWaitingForTouch);
        m_stickerWaitingForTouch = !place;
        if (follow) MoveStickerToPointer();
        if (place) StickerRelease(over);
    } else if (follow) {
        MoveStickerToPointer();
    }
}

void photoModeScript::StickerRelease(bool over) {
    if (!over) {
        // The state has to leave stickerPlace before OnCurrentStickerPlaced, whose RefreshStickers
        // would otherwise keep the sheet's buttons closed.
        SetState(m_tabState == tabState::showing ? state::stickerMode : state::normal);
        OnCurrentStickerPlaced();
    } else if (!m_tabStickerModifiersHover && !m_ignoreStickerDestroyThisFrame) {
        DestroySticker();
        ChangeState(state::stickerMode);
    }
    RefreshCursor();
}

void photoModeScript::StickerDeleteStep() {
    if (m_state == state::stickerPlace && in().IsPressed(InputAction::Sticker_DeleteCurrent, false)) {
        DestroySticker();
        ChangeState(state::stickerMode);
    }
}

// Hands the sticker over from m_currentSticker to m_currentStickers, where DestroyAllStickers will
// find it.
void photoModeScript::OnCurrentStickerPlaced() {
    engine::Object* cur = m_currentSticker.get();
    if (!cur) {
        engine::Log::Error("Null current sticker!", this);
        return;
    }
    if (m_stickers) cur->transform().SetParent(&m_stickers->transform(), false);
    if (auto* image = cur->GetComponent<engine::ui::Image>()) {
        image->set_material(nullptr);
        // The sticker takes no pointer hits until QueuedStickersStep runs, so it cannot be picked
        // up again before then.
        m_queuedPlacedStickers.emplace_back(image);
    }
    m_currentStickers.emplace_back(cur);
    // Cleared before RefreshStickers, which would otherwise still find this sticker in hand.
    m_currentSticker = {};
    RefreshStickers();  // the sheet's button of this sticker no longer shows it in hand
}

void photoModeScript::QueuedStickersStep() {
    // A queued sticker may have been destroyed in the meantime, hence the test on each reference.
    for (auto& g : m_queuedPlacedStickers)
        if (engine::ui::Graphic* graphic = g.get()) graphic->set_raycastTarget(true);
    m_queuedPlacedStickers.clear();
}

// Removes only the sticker in hand and is harmless when there is none; placed stickers are
// untouched.
void photoModeScript::DestroySticker() {
    if (engine::Object* cur = m_currentSticker.get()) engine::Destroy(cur);
    m_currentSticker = {};
}

void photoModeScript::DestroyAllStickers() {
    for (auto& s : m_currentStickers)
        if (s) engine::Destroy(s.get());
    m_currentStickers.clear();
}

// Works only while a sticker is being placed. The tab opens only from none and closes only from
// showing, so hovering during its movement changes nothing.
void photoModeScript::StickerTabHover(bool enter) {
    if (m_state != state::stickerPlace) return;
    if (enter && m_tabState == tabState::none) {
        RefreshStickers();
        m_tabState = tabState::expanding;
    } else if (!enter && m_tabState == tabState::showing) {
        TabRetract();
    }
}
