// The sticker collection ("stickers"): every sticker on its sheet, unlocked ones in colour, locked
// ones greyed; pointing at or selecting a sticker slides up a note with its name. Too narrow a
// screen scrolls the sheets sideways with two arrows. Reached from the title and from the album, and
// goes back where it came from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/pointer.h"
#include "engine/math/curve.h"

class stickerData;
class stringIdScript;
class uiSceneControllerInputHandler;
namespace engine {
class Material;
class Sprite;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

class stickerSceneScript : public engine::Component {
    ENGINE_COMPONENT(stickerSceneScript)
public:
    enum class noteState : int32_t { none = 0, visible = 1, showing = 2, hiding = 3 };

    // The sticker data's loader exists before the scene's fields are read.
    stickerSceneScript();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    void SetResolution(int width, int height);
    void ShowText(int32_t id, int32_t position);
    void HideText() { m_noteNextId = -1; }
    void SlideLeft();
    void SlideRight();
    void ReturnToTitle();
    void ToAlbum();
    void Step(float dt);
    void SetButtons();
    void SetButton(engine::ui::Image* button, float lerp) const;

    // ---- editor data ----
    std::shared_ptr<stickerData> m_stickerData;
    engine::Ref<engine::Object> m_stickerTemplate;
    std::vector<std::shared_ptr<engine::Material>> m_stickerMats;
    std::vector<engine::Ref<engine::ui::RectTransform>> m_stickerSheets;
    std::vector<engine::Ref<engine::Object>> m_returnButtons;
    engine::Ref<engine::ui::RectTransform> m_root;
    std::vector<engine::Ref<engine::ui::Button>> m_scrollButtons;
    std::vector<std::shared_ptr<engine::Sprite>> m_buttonArrowFrames;
    engine::Ref<engine::ui::RectTransform> m_note;
    engine::Ref<stringIdScript> m_noteText;
    engine::AnimationCurve m_noteCurve;
    engine::Ref<engine::ui::CanvasGroup> m_canvasGroup;

    // ---- state ----
    float m_scroll = 0, m_scrollTarget = 0;
    float m_buttonNextLerp = 0, m_buttonNextLerpTarget = 0, m_buttonPrevLerp = 0, m_buttonPrevLerpTarget = 0;
    float m_noteTarget = 110;
    int32_t m_noteId = -1;
    float m_notePosition = 0, m_noteLerp = 0;
    int32_t m_noteNextId = -1;
    float m_noteNextPosition = 0;
    noteState m_noteState = noteState::none;
    engine::Ref<uiSceneControllerInputHandler> sceneController;
    // The sticker items made at start, in sheet order.
    std::vector<engine::Ref<engine::Object>> m_items;

private:
    void NoteStep(float dt);
    void ScrollStep(float dt);
    void Leave();
    int m_deviceListener = -1;
};

// On each sticker image of the collection: tells the scene which note to show.
class uiStickerSheetItem : public engine::Component,
                           public engine::IPointerEnterHandler,
                           public engine::IPointerExitHandler,
                           public engine::IPointerUpHandler,
                           public engine::ISelectHandler,
                           public engine::IDeselectHandler {
    ENGINE_COMPONENT(uiStickerSheetItem)
public:
    void Register(stickerSceneScript* script, int32_t id);
    void OnPointerEnter(engine::PointerEventData&) override;
    void OnPointerExit(engine::PointerEventData&) override;
    void OnPointerUp(engine::PointerEventData&) override;
    void OnSelect() override;
    void OnDeselect() override;

    engine::Ref<stickerSceneScript> m_script;
    int32_t m_id = 0;
    int32_t m_position = 0;
};
