/*
 * Builds the sticker sheets from the sticker data and runs their scene, with a name note that
 * rises for the chosen sticker and sheets that scroll sideways on narrow screens. Each item
 * reports its id and position through ShowText, which only stores a request; NoteStep takes it up
 * on a later frame and hides the old note first. Scrolling works through the sign of
 * m_scrollTarget, which the arrows and the gamepad's selection flip and ScrollStep eases towards.
 * SetResolution sets the note's height and the scroll distance, so Start calls it once the items
 * exist.
 */
#include "album/stickerSceneScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/platform/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "input/uiGamepadNavigationElement.h"
#include "input/uiSceneControllerInputHandler.h"
#include "stage/stageServices.h"
#include "state/gameStateScript.h"
#include "state/languageData.h"
#include "state/saveData.h"
#include "state/stickerData.h"
#include "state/stringIdScript.h"

ENGINE_REGISTER_COMPONENT(stickerSceneScript)
ENGINE_REGISTER_COMPONENT(uiStickerSheetItem)

namespace {
// The value itself is not needed; initialising it makes the registration run along with the other
// statics.
const bool s_resolutionTarget =
    gameStateScript::AddResolutionTarget(4, &gameStateScript::ResolutionToFirst<stickerSceneScript>);

using Device = input_types::ControllerInputType;
bool Touch() { return inputHandler::CurrentControllerInputType() == Device::Touch; }

void ShowCursorForDevice() {
    // The cursor shows for the keyboard type only; touch and the other types hide it.
    if (uiCursor* cursor = stageServices::GetCursor())
        cursor->ShowCursor(inputHandler::CurrentControllerInputType() == Device::Keyboard);
}

// The scene rect's width in canvas pixels per tenth: the unit the sheets' positions are judged in.
float Tenth(const engine::Component& c) {
    auto* rect = c.GetComponent<engine::ui::RectTransform>();
    return rect ? rect->rect().width * 0.1f : 0.0f;
}

// An object's x in the scene rect around its centre, in tenths of the rect's width.
float SceneX(const engine::Component& scene, const engine::Transform& t) {
    // The result runs from -5 at the left edge to 5 at the right. In a rect 1280 wide a tenth is
    // 128, so a point 256 right of the centre gives 2.
    auto* rect = scene.GetComponent<engine::ui::RectTransform>();
    const float tenth = Tenth(scene);
    // A missing or empty rect gives 0, the centre, and avoids dividing by zero.
    if (!rect || tenth <= 0) return 0;
    const engine::Vector3 p = rect->transform().InverseTransformPoint(t.position());
    const engine::ui::Rect r = rect->rect();
    return (p.x - r.center().x) / tenth;
}

}  // namespace

stickerSceneScript::stickerSceneScript() {
    // The loaders are registered in the constructor because Start already works with the loaded
    // data and materials.
    stickerData::RegisterLoader();
    engine::RegisterMaterialLoader();
}

// ---- building -------------------------------------------------------------------------------------------

void stickerSceneScript::Start() {
    // 1. Opened from the album, only the way back to the album shows.
    if (gameStateScript::CheckAlbumLoad() && m_returnButtons.size() >= 2) {
        if (m_returnButtons[0]) m_returnButtons[0]->SetActive(false);
        if (m_returnButtons[1]) m_returnButtons[1]->SetActive(true);
    }
    // 2.
    stickerData* data = m_stickerData.get();
    engine::Object* tpl = m_stickerTemplate.get();
    if (data && tpl)
        for (size_t sheet = 0; sheet < m_stickerSheets.size(); ++sheet) {
            // A sheet's index in the list is the page number its stickers carry. An empty slot
            // leaves that page's stickers out.
            engine::ui::RectTransform* parent = m_stickerSheets[sheet].get();
            if (!parent) continue;
            for (size_t i = 0; i < data->stickers.size(); ++i) {
                const stickerData::sticker& s = data->stickers[i];
                if (s.page != static_cast<int32_t>(sheet)) continue;
                engine::Object* o = engine::Instantiate(tpl, &parent->transform());
                o->SetActive(true);
                if (auto* rect = o->GetComponent<engine::ui::RectTransform>())
                    rect->set_anchoredPosition({s.position.x, -s.position.y});
                if (auto* image = o->GetComponent<engine::ui::Image>()) {
                    image->set_sprite(s.sprite);
                    image->SetNativeSize();
                    // A locked sticker still takes its place on the sheet, but is drawn with
                    // material 1.
                    if (!saveData::StickerUnlocked(static_cast<int32_t>(i)) && m_stickerMats.size() > 1)
                        image->set_material(m_stickerMats[1]);
                }
                auto* item = o->GetComponent<uiStickerSheetItem>();
                if (!item) item = o->AddComponent<uiStickerSheetItem>();
                // Register measures the item's position, so it has to come after the anchored
                // position and native size are set.
                item->Register(this, static_cast<int32_t>(i));
                m_items.emplace_back(o);
            }
        }
    // 3.
    SetResolution(engine::Screen::width() > 0 ? engine::Screen::width() : 1280,
                  engine::Screen::height() > 0 ? engine::Screen::height() : 720);
    if (engine::World* w = gameObject().world()) sceneController = w->FindObjectOfType<uiSceneControllerInputHandler>();
}

void stickerSceneScript::OnEnable() {
    // A negative id means no listener is held, so enabling twice does not add a second one.
    if (m_deviceListener < 0)
        m_deviceListener = inputHandler::OnControllerInputTypeChanged.AddListener(ShowCursorForDevice);
    ShowCursorForDevice();
}

void stickerSceneScript::OnDisable() {
    if (m_deviceListener >= 0) inputHandler::OnControllerInputTypeChanged.RemoveListener(m_deviceListener);
    m_deviceListener = -1;
}

void stickerSceneScript::SetResolution(int width, int height) {
    // Derives the layout from the window size through a whole pixel scale p. For 1920 by 1080, p
    // is 2 and the scaled size 960 by 540, which gives the highest note and no scrolling.
    if (width <= 0 || height <= 0) return;  // a minimised window keeps the layout
    // 1. The shared pixel-scale rule.
    int p = std::max(1, std::min(width / 800, height / 400));
    // 1280 by 720 would come out at 1 and is raised to 2, giving a scaled size of 640 by 360: the
    // lowest note, 50, and the longest scroll, 155.
    if (p == 1 && width >= 1280 && height >= 720) p = 2;
    // 2.
    const float t = engine::Clamp01(engine::InverseLerp(360, 540, static_cast<float>(height) / static_cast<float>(p)));
    // 3.
    m_noteTarget = std::ceil(engine::Lerp(50, 110, t));
    if (stringIdScript* text = m_noteText.get())
        if (auto* rect = text->GetComponent<engine::ui::RectTransform>())
            rect->set_anchoredPosition({engine::Round(engine::Lerp(-3, -5, t)), std::ceil(engine::Lerp(34, 4, t))});
    // 4. Wide screens (960 scaled pixels or more) do not scroll.
    const float d = engine::Round(
        engine::Lerp(155, 0, engine::InverseLerp(640, 960, static_cast<float>(width) / static_cast<float>(p))));
    // The sign comes from where the sheets are now, so a resize keeps the side that is in view.
    m_scrollTarget = m_scroll < 0 ? -d : d;
    // 5.
    SetButtons();
    // Back in showing, the note is placed once more by NoteStep at its new height. Its lerp is
    // already 1, so it becomes visible again in that same step.
    if (m_noteState == noteState::visible) m_noteState = noteState::showing;
}

// ---- the note -------------------------------------------------------------------------------------------

void stickerSceneScript::ShowText(int32_t id, int32_t position) {
    // Only records the wish. Several calls between two steps leave just the last one, and NoteStep
    // acts on it.
    m_noteNextId = id;
    m_noteNextPosition = static_cast<float>(position + 4);
}

void stickerSceneScript::Update() { Step(engine::Time::deltaTime); }

void stickerSceneScript::Step(float dt) {
    NoteStep(dt);
    ScrollStep(dt);
}

// Takes the note through none, showing, visible and hiding. When the wanted id changes, the note
// shown goes down first, and the new one starts from none on a later step.
void stickerSceneScript::NoteStep(float dt) {
    engine::ui::RectTransform* note = m_note.get();
    // 1.
    if (m_noteState == noteState::none) {
        // A negative id means that no note is wanted.
        if (m_noteNextId < 0) return;
        m_noteState = noteState::showing;
        m_noteId = m_noteNextId;
        m_notePosition = m_noteNextPosition;
        if (note) note->set_anchoredPosition({m_notePosition, 0});
        const stickerData::sticker* s = m_stickerData ? m_stickerData->at(m_noteId) : nullptr;
        if (stringIdScript* text = m_noteText.get()) {
            // One name is too wide for the note in Turkish unless its letters close up.
            if (gameStateScript::language() == languageData::languageId::tr_TR)
                if (auto* t = text->GetComponent<engine::ui::Text>()) t->set_characterSpacing(m_noteId == 25 ? -4 : 0);
            // An id without a record shows an empty text.
            text->SetString(s ? s->id : std::string());
        }
        // Switched on only after position and text are set, so the previous name does not show.
        if (note) note->gameObject().SetActive(true);
    }
    // 2.
    if ((m_noteState == noteState::visible || m_noteState == noteState::showing) && m_noteNextId != m_noteId)
        m_noteState = noteState::hiding;
    bool moved = false;
    // 3.
    if (m_noteState == noteState::showing) {
        // Rising takes a sixth of a second. A note interrupted on its way starts down from the
        // height it has reached.
        m_noteLerp = engine::MoveTowards(m_noteLerp, 1, dt * 6);
        if (m_noteLerp >= 1) m_noteState = noteState::visible;
        moved = true;
    } else if (m_noteState == noteState::hiding) {
        // 4.
        m_noteLerp = engine::MoveTowards(m_noteLerp, 0, dt * 5);
        moved = true;
        // Reaching none frees the note for the next request. The id goes to -1, which matches no
        // sticker.
        if (m_noteLerp <= 0) {
            m_noteState = noteState::none;
            if (note) note->gameObject().SetActive(false);
            m_noteId = -1;
        }
    }
    // 5.
    if (moved && note)
        note->set_anchoredPosition({m_notePosition, engine::Lerp(0, m_noteTarget, m_noteCurve.Evaluate(m_noteLerp))});
}

// ---- arrows and scrolling -------------------------------------------------------------------------------

void stickerSceneScript::SetButton(engine::ui::Image* image, float lerp) const {
    if (!image) return;
    // An arrow at 0 is switched off altogether, so frame 0 appears only for values just above it.
    if (lerp <= 0) {
        image->set_enabled(false);
        return;
    }
    image->set_enabled(true);
    if (!m_buttonArrowFrames.empty()) {
        // With five frames, 0.5 gives frame 2 and 1 gives frame 4. A shorter list stops at its
        // last frame.
        const size_t frame = std::min(m_buttonArrowFrames.size() - 1, static_cast<size_t>(engine::Round(lerp * 4)));
        image->set_sprite(m_buttonArrowFrames[frame]);
    }
}

void stickerSceneScript::ScrollStep(float dt) {
    auto imageOf = [&](size_t i) -> engine::ui::Image* {
        engine::ui::Button* b = i < m_scrollButtons.size() ? m_scrollButtons[i].get() : nullptr;
        return b ? b->GetComponent<engine::ui::Image>() : nullptr;
    };
    // 1.
    if (m_buttonNextLerp != m_buttonNextLerpTarget) {
        // A full change takes a third of a second. MoveTowards ends exactly on the target, so the
        // plain comparison above is enough to stop it.
        m_buttonNextLerp = engine::MoveTowards(m_buttonNextLerp, m_buttonNextLerpTarget, dt * 3);
        SetButton(imageOf(1), m_buttonNextLerp);
    }
    if (m_buttonPrevLerp != m_buttonPrevLerpTarget) {
        m_buttonPrevLerp = engine::MoveTowards(m_buttonPrevLerp, m_buttonPrevLerpTarget, dt * 3);
        SetButton(imageOf(0), m_buttonPrevLerp);
    }
    // 3.
    if (!engine::Approximately(m_scroll, m_scrollTarget)) {
        // Each step covers a share of the distance left, a tenth of it at 0.025 seconds, so the
        // sheets slow down as they arrive.
        m_scroll = engine::Lerp(m_scroll, m_scrollTarget, dt * 4);
        if (engine::ui::RectTransform* root = m_root.get())
            root->set_anchoredPosition({engine::Round(m_scroll), root->anchoredPosition().y});
    }
    // 4. The gamepad's selection pulls the sheets its way.
    if (m_scrollTarget != 0)
        if (uiSceneControllerInputHandler* c = sceneController.get())
            if (uiGamepadNavigationElement* e = c->currentGamepadSelectedUIElement.get()) {
                // Positions are judged in tenths of the width. Between -2 and 2 nothing happens,
                // which keeps a selection near the middle from sending the sheets back and forth.
                const float x = SceneX(*this, e->transform());
                const float before = m_scrollTarget;
                // With the target at 155, a selection at 3 turns it to -155 and the sheets move
                // left to bring that side into view.
                if (x > 2 && m_scrollTarget > 0) m_scrollTarget = -m_scrollTarget;
                if (x < -2 && m_scrollTarget < 0) m_scrollTarget = -m_scrollTarget;
                if (before != m_scrollTarget) SetButtons();
            }
}

// Sets the arrows from the sign of m_scrollTarget, so it has to run after each change of it. Zero
// means everything fits and both arrows go; otherwise only the arrow towards the hidden side
// stays.
void stickerSceneScript::SetButtons() {
    auto set = [&](size_t i, bool on) {
        engine::ui::Button* b = i < m_scrollButtons.size() ? m_scrollButtons[i].get() : nullptr;
        if (!b) return;
        b->set_interactable(on);
        // A faded arrow must not catch the pointer in front of the stickers, so its raycasts go
        // off together with the button.
        if (auto* image = b->GetComponent<engine::ui::Image>()) image->set_raycastTarget(on);
    };
    if (m_scrollTarget == 0) {
        m_buttonNextLerpTarget = m_buttonPrevLerpTarget = 0;
        set(0, false);
        set(1, false);
    } else if (m_scrollTarget > 0) {
        // A positive target has the sheets shifted right with their left part in view, so next is
        // the arrow offered.
        m_buttonNextLerpTarget = 1;
        m_buttonPrevLerpTarget = 0;
        set(0, false);
        set(1, true);
    } else {
        m_buttonNextLerpTarget = 0;
        m_buttonPrevLerpTarget = 1;
        set(0, true);
        set(1, false);
    }
}

void stickerSceneScript::SlideRight() {
    // Taking the absolute value first makes a repeated press harmless, and a target of zero stays
    // zero.
    m_scrollTarget = -std::abs(m_scrollTarget);
    SetButtons();
}

void stickerSceneScript::SlideLeft() {
    m_scrollTarget = std::abs(m_scrollTarget);
    SetButtons();
}

// ---- leaving --------------------------------------------------------------------------------------------

void stickerSceneScript::Leave() {
    // Closes the scene to input before the fade starts, so a second press cannot ask for another
    // scene while this one is leaving.
    if (engine::ui::CanvasGroup* g = m_canvasGroup.get()) {
        g->set_interactable(false);
        g->set_blocksRaycasts(false);
    }
}

void stickerSceneScript::ReturnToTitle() {
    Leave();
    gameStateScript::SetQuickTitleReturn();
    gameStateScript::LoadSceneFade("title", 0.25f);
}

void stickerSceneScript::ToAlbum() {
    Leave();
    gameStateScript::LoadSceneFade("album", 0.25f, true);
}

void stickerSceneScript::fields(engine::Fields& f) {
    f("m_stickerData", m_stickerData);
    f("m_stickerTemplate", m_stickerTemplate);
    f("m_stickerMats", m_stickerMats);
    f("m_stickerSheets", m_stickerSheets);
    f("m_returnButtons", m_returnButtons);
    f("m_root", m_root);
    f("m_scrollButtons", m_scrollButtons);
    f("m_buttonArrowFrames", m_buttonArrowFrames);
    f("m_note", m_note);
    f("m_noteText", m_noteText);
    f("m_noteCurve", m_noteCurve);
    f("m_canvasGroup", m_canvasGroup);
}

void stickerSceneScript::bindings(engine::Bindings& b) {
    // The strings are the names these methods are bound under, so a call made by name depends on
    // the spelling here.
    b.method("SlideLeft", &stickerSceneScript::SlideLeft);
    b.method("SlideRight", &stickerSceneScript::SlideRight);
    b.method("ReturnToTitle", &stickerSceneScript::ReturnToTitle);
    b.method("ToAlbum", &stickerSceneScript::ToAlbum);
}

// ---- the sticker items ----------------------------------------------------------------------------------

void uiStickerSheetItem::Register(stickerSceneScript* script, int32_t id) {
    // Stores what the item later hands to ShowText. The position is measured once, here, and is
    // not updated when the sheets scroll.
    m_script = script;
    m_id = id;
    auto* rect = GetComponent<engine::ui::RectTransform>();
    const float width = rect ? rect->rect().width : 0;
    const float tenth = script ? Tenth(*script) : 0;
    // SceneX times the tenth is the distance from the centre in canvas pixels, and half the item's
    // width is added. With 2, 128 and a width of 40 that makes 276, and ShowText puts the note at
    // 280.
    m_position = static_cast<int32_t>(
        engine::Round((script ? SceneX(*script, transform()) : 0) * tenth + width * 0.5f));
}

// Hovering counts only for devices other than touch; a finger brings the note up in OnPointerUp
// instead.
void uiStickerSheetItem::OnPointerEnter(engine::PointerEventData&) {
    if (!Touch())
        if (stickerSceneScript* s = m_script.get()) s->ShowText(m_id, m_position);
}

void uiStickerSheetItem::OnPointerExit(engine::PointerEventData&) {
    if (!Touch())
        if (stickerSceneScript* s = m_script.get()) s->HideText();
}

// With touch, the note comes when the finger lifts.
void uiStickerSheetItem::OnPointerUp(engine::PointerEventData&) {
    if (Touch())
        if (stickerSceneScript* s = m_script.get()) s->ShowText(m_id, m_position);
}

// A gamepad has no pointer to hover with, so its selection brings up the note in the same way.
void uiStickerSheetItem::OnSelect() {
    if (!Touch())
        if (stickerSceneScript* s = m_script.get()) s->ShowText(m_id, m_position);
}

// Unlike the other handlers this one does not ask for the device, so losing the selection also
// hides a note that a touch brought up.
void uiStickerSheetItem::OnDeselect() {
    if (stickerSceneScript* s = m_script.get()) s->HideText();
}
