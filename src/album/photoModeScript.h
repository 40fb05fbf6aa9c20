// Photo mode: one of a stage's in-level screens. The player freezes play, pans and zooms the camera,
// dresses the view with a border, a colour filter and stickers, hides the controls and saves a PNG.
// One component over four topics: the states, tabs, camera and leaving (photoModeScript.cpp), the
// stickers (photoModeScript_stickers.cpp), borders and filters (photoModeScript_effects.cpp) and the
// screenshot with its note (photoModeScript_screenshot.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"
#include "input/inputTypes.h"

class gameScript;
class gameUIScript;
class uiSliderGeneric;
class photoModeData;
class stickerData;
namespace engine {
class Material;
class PostProcessVolume;
class SpriteRenderer;
namespace ui {
class Button;
class CanvasGroup;
class Graphic;
class Image;
class QuadRenderer;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

// What photo mode asks of the input each frame. The default answers from the input handler; tests
// put in their own so a frame can be stepped with exactly the presses they want.
class photoModeInput {
public:
    using Device = input_types::ControllerInputType;
    virtual ~photoModeInput() = default;
    virtual Device device() const;
    virtual bool IsPressed(InputAction action, bool ignoreHandled) const;
    virtual bool IsDown(InputAction action) const;
    virtual engine::Vector2 GetAxis2DRaw(InputAction action) const;
    virtual bool IsAnyKeyOrButtonPressed() const;
    virtual int TouchCount() const;
    virtual bool IsPointerPressed() const;
    virtual bool IsPointerDown() const;
    virtual bool IsPointerReleased() const;
    virtual bool IsPointerOverObject() const;
    // The object the pointer entered (the cached pointer event's), null when none.
    virtual engine::Object* PointerEntered() const;
    virtual engine::Vector2 CursorPosition() const;
    virtual engine::Vector2 CursorDelta() const;
    virtual engine::Vector2 ScrollDelta() const;
};

class photoModeScript : public engine::Component {
    ENGINE_COMPONENT(photoModeScript)
public:
    enum class state : int32_t {
        normal = 0,
        hiddenHud = 1,
        borderMode = 2,
        filterMode = 3,
        stickerMode = 4,
        stickerPlace = 5
    };
    enum class tabState : int32_t { none = 0, showing = 1, expanding = 2, retracting = 3 };

    // The asset loaders of the scene's fields exist before the scene's fields are read.
    photoModeScript();
    static std::string StateName(state s);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    // The frame step with an explicit frame time (Update passes the clock's).
    void FrameStep(float dt);

    // ---- states and tabs ----
    void ClickSticker();
    void ClickBorder();
    void ClickFilter();
    void ChangeState(state newState);
    void SetState(state newState);
    void SetTab(int32_t index);
    void TabExpand() { m_tabState = tabState::expanding; }
    void TabRetract();
    void ShowControlBack(bool show);
    bool IsCursorVisible() const;
    void RefreshCursor() const;

    // ---- controls ----
    void ToggleMenuVisibility();
    void Zoom(int32_t zoom);
    void PanHorizontal(int32_t direction);
    void PanVertical(int32_t direction);
    void ExitMode();
    void ExitConfirm(bool value);

    // ---- screen host messages ----
    void Lerp(float t);
    void ControlsActive(bool value);

    // ---- stickers ----
    void EvaluateStickerPages();
    void PrepareStickerPage(int32_t page);
    void RefreshStickerUINavigation(bool selectLast);
    void RefreshStickers();
    void DestroyAllStickers();
    void AdvanceStickerPage(int32_t direction);
    void PickSticker(int32_t id);
    void PickSticker(engine::Object* sticker);
    void PickPlacedSticker(engine::Object* sticker) { PickSticker(sticker); }
    void StickerScale(bool increase);
    void StickerRotate();
    void StickerFlip();
    void StickerActionHover(int32_t action);
    void DestroySticker();
    void OnCurrentStickerPlaced();
    void EvaulateStickerScale();
    void StickerTabHover(bool enter);

    // ---- borders and filters ----
    void BuildOptionGrids();
    void SetSelect(int32_t id, int32_t index);
    void SetSelect(int32_t index);
    void SetSlide(float value, bool increase);
    void ResetEffects();
    void SelectBorder(int32_t index) { SetSelect(0, index); }
    void SelectFilter(int32_t index) { SetSelect(1, index); }

    // ---- screenshot ----
    void TakeScreenshot();
    void ScreenshotText(const std::string& filepath);
    // Where the screenshot goes: the screenshot folder of the preferences unless a test set one.
    std::string ScreenshotFolder() const;
    // The note's text with line feeds so that no line is wider than width (a width of 0 or less:
    // no breaks). measure gives a piece's preferred width.
    template <class Measure> static std::string WrapNote(std::string text, float width, Measure measure);

    // ---- editor data: states, tabs, camera, leaving ----
    engine::Ref<gameUIScript> m_uiScript;
    engine::Ref<engine::ui::CanvasGroup> m_hud;
    engine::Ref<engine::ui::RectTransform> m_controls, m_tabStickersPlace, m_controlsBack;
    std::vector<engine::Ref<engine::ui::Button>> m_controlsZoom;
    engine::Ref<engine::ui::RectTransform> m_tab;
    std::vector<engine::Ref<engine::ui::RectTransform>> m_tabs;
    engine::Ref<engine::ui::RectTransform> m_tabOver, m_tabUnder;
    engine::Ref<engine::Object> m_tabStickers, m_tabBorders, m_tabFilters;
    engine::Ref<engine::ui::RectTransform> m_tabSelect;
    engine::AnimationCurve m_tabAnimOut, m_tabAnimIn;
    float m_panSpeed = 2.0f;
    engine::Ref<engine::Object> m_exitConfirm;

    // ---- editor data: stickers ----
    std::shared_ptr<stickerData> m_stickerData;
    std::vector<std::shared_ptr<engine::Material>> m_stickerMats;
    engine::Ref<engine::Object> m_tabStickerTemplate, m_stickerTemplate;
    engine::Ref<engine::ui::CanvasGroup> m_tabStickersMode;
    engine::Ref<engine::ui::RectTransform> m_tabStickersSheet;
    engine::Ref<engine::ui::Graphic> m_tabStickersSheetShadow;
    engine::AnimationCurve m_tabStickersSheetAnim;
    std::vector<engine::Ref<engine::ui::Button>> m_tabStickersPageChange;
    engine::Ref<engine::ui::RectTransform> m_tabStickerLayer;
    engine::Ref<engine::ui::CanvasGroup> m_stickers;
    float m_touchStickerHoldDuration = 0.5f, m_touchStickerHoldRadius = 1.0f;

    // ---- editor data: borders and filters ----
    std::shared_ptr<photoModeData> m_data;
    engine::Ref<engine::Object> m_tabOptionTemplate;
    engine::Ref<engine::ui::CanvasGroup> m_border;
    engine::Ref<engine::PostProcessVolume> m_filter;
    engine::Ref<engine::SpriteRenderer> m_pixelMesh;
    engine::Ref<uiSliderGeneric> m_sliderFilter;

    // ---- editor data: screenshot ----
    engine::Ref<engine::ui::RectTransform> m_screenshotTextHolder;
    engine::Ref<engine::ui::Text> m_screenshotText;
    engine::Ref<engine::ui::Graphic> m_flash;

    // ---- state: states, tabs, camera, leaving ----
    state m_state = state::normal, m_stateNext = state::normal;
    bool m_menuVisible = true, m_menuWasVisible = true;
    float m_controlsCrossfade = 0, m_controlsCrossfadeTarget = 0;
    float m_controlsBackFade = 0, m_controlsBackFadeTarget = 0;
    tabState m_tabState = tabState::none;
    float m_tabLerp = 0, m_tabTarget = 187, m_tabHide = 0, m_tabHideTarget = 0;
    engine::Vector2 m_pan;
    int32_t m_panHorizontal = 0, m_panVertical = 0;
    float m_zoom = 1, m_zoomTarget = 1;
    bool m_exitConfirmActive = false;
    float m_exitConfirmLerp = 0;
    bool m_controlsActive = true;
    bool m_wasTouchOverUI = false, m_currentFrame = false;
    // The last "Lerp" the host sent (the leave confirmation starts from it).
    float m_lerp = 0;

    // ---- state: stickers ----
    std::vector<int32_t> m_stickerSheetPages;
    int32_t m_stickerSheetCurrent = 0;
    std::vector<engine::Ref<engine::ui::Button>> m_stickerSheet;
    std::vector<int32_t> m_stickerSheetIDs;
    int32_t m_tabStickersSheetAction = 0;
    float m_tabStickersSheetLerp = 0;
    std::vector<engine::Ref<engine::Object>> m_tabStickersToDelete;
    engine::Ref<engine::Object> m_currentSticker;
    engine::Vector2 m_currentOffset;
    std::vector<engine::Ref<engine::Object>> m_currentStickers;
    std::vector<engine::Ref<engine::ui::Graphic>> m_queuedPlacedStickers;
    bool m_ignoreCursorPress = false, m_ignoreStickerDestroyThisFrame = false;
    bool m_tabStickerModifiersHover = false;
    float m_touchStickerHoldTimer = 0;
    engine::Vector2 m_touchStickerHoldStartPos;
    bool m_stickerWaitingForTouch = false, m_stickerPointerWasPressedOverUI = false;

    // ---- state: borders and filters ----
    int32_t m_currentBorder = 0, m_currentFilter = 0;
    engine::Ref<engine::Object> m_activeBorder;
    bool m_filterHideGradient = false;
    float m_filterMeshStrength = 0;
    // The gradient overlay ("grad" under the stage controller); its own material carries "_Amount".
    engine::Ref<engine::ui::QuadRenderer> m_grad;
    engine::Material* m_filterMat = nullptr;

    // ---- state: screenshot ----
    float m_screenshotTextTimer = 0;
    // Set by tests; empty: the preferences' screenshot folder.
    std::string m_screenshotFolder;
    bool m_screenshotRunning = false;
    float m_flashAlpha = 0;

    // The input every query goes through; tests replace it.
    std::shared_ptr<photoModeInput> m_input = std::make_shared<photoModeInput>();

private:
    gameScript* game() const;
    const photoModeInput& in() const { return *m_input; }
    bool Placing() const { return m_state == state::stickerPlace; }
    void PanStep(float dt);
    void PanCamera();
    void TabStep(float dt, bool hideMoved);
    void ControlsStep(float dt);
    void ExitConfirmStep(float dt);
    void NoteStep(float dt);
    void StickerFollowStep(float dt, bool over);
    void StickerRelease(bool over);
    void StickerPageSlideStep(float dt);
    void QueuedStickersStep();
    void FilterKeysStep();
    void StickerDeleteStep();
    void SetNavigationGroup(engine::Object* panel, bool enabled) const;
    engine::Object* PanelOfState() const;
    void MoveStickerToPointer();
    engine::Vector2 PointerInLayer(const engine::ui::RectTransform* layer) const;
    void ApplyFilterLerp(float t);
    engine::Routine ScreenshotRoutine();
    int m_deviceListener = -1;
};

template <class Measure> std::string photoModeScript::WrapNote(std::string text, float width, Measure measure) {
    // A width of 0 (a hidden or unsized note) would insert a break at every step without end.
    if (!(width > 0) || measure(text) < width) return text;
    size_t start = 0;  // the first character of the current line
    for (size_t i = 1; i <= text.size(); ++i) {
        // The piece [start, i) overflows: the line breaks before its last character, but only when
        // the line keeps at least one, so every break moves on.
        if (i - 1 > start && measure(text.substr(start, i - start)) >= width) {
            text.insert(i - 1, 1, '\n');
            start = i;
        }
    }
    return text;
}
