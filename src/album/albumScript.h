// One open album (one save) as a ring binder on the album scene's interface: the cover with the
// album's name, one page per stage with the photo taken when that stage was saved and a caption,
// and the credits page once the game is complete. Topics: creation and layout (albumScript.cpp),
// pages and photos (albumScript_pages.cpp), motion (albumScript_motion.cpp), actions
// (albumScript_actions.cpp), the confirmation dialog (albumScript_dialog.cpp).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "engine/math/vector.h"
#include "engine/render/framebuffer.h"

class albumManagerScript;
class uiAlbumAdvanceScript;
class stringIdScript;
namespace engine {
class Sprite;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class InputField;
class RawImage;
class RectTransform;
class Selectable;
class Text;
}  // namespace ui
}  // namespace engine

class albumScript : public engine::Component {
    ENGINE_COMPONENT(albumScript)
public:
    enum class panType : int32_t { none = 0, panIn = 1, panOut = 2, panLeft = 3, photoPlace = 4 };
    enum class pageSound : int32_t { albumOpen = 0, albumClose = 1, pageTurnLeft = 2, pageTurnRight = 3 };
    enum class confirmType : int32_t { none = 0, deleteAlbum = 1, restartStage = 2, record = 3, saveError = 4 };

    // One flip frame of the cover or page set.
    struct frameCover {
        std::vector<engine::Ref<engine::Object>> m_elements;
        std::vector<engine::Ref<engine::ui::RectTransform>> m_loop;
        engine::Vector2Int m_loopLerp;
        engine::Ref<engine::ui::RectTransform> m_label;
        engine::Vector4 m_labelLerp;
        float m_angle = 0;
        void fields(engine::Fields& f);
    };

    // A stage photo is at most this size, and its file at most c_maxPhotoBytes: album files can be
    // edited by anyone, and a photo is decoded every page turn.
    static constexpr int c_photoWidth = 584, c_photoHeight = 330;
    static constexpr size_t c_maxPhotoBytes = size_t{1} << 20;
    static constexpr int c_stageCount = 8;

    // ---- owner and page state ----
    engine::Ref<albumManagerScript> m_manager;
    int m_stage = -1;
    float m_seekPage = -1;
    int m_seekPageTarget = -1;
    int m_completedStage = 0;
    std::string m_name;
    int m_albumColorIndex = 0;
    bool m_newAlbum = false, m_cloneAlbum = false, m_albumBackout = false, m_deselectingTextField = false;

    // ---- textures ----
    std::shared_ptr<engine::Texture> m_stagePreviewTex, m_pageRenderTextureSource;

    // ---- cover ----
    engine::Ref<engine::Object> m_albumCover, m_albumCover1, m_albumCover2;
    engine::Ref<engine::ui::InputField> m_albumCoverName;
    engine::Ref<engine::Object> m_albumCoverPencil, m_albumCoverTick;
    engine::Ref<engine::ui::Text> m_coverRenderTextureText;
    engine::Ref<engine::ui::RectTransform> m_albumCoverSticker;

    // ---- colouring ----
    std::vector<engine::Ref<engine::ui::Image>> m_albumColor, m_RenderTextureCoverButtons;
    std::vector<engine::Ref<engine::ui::Selectable>> m_albumButtonColor, m_floatingButtonColor;

    // ---- binder ----
    std::vector<engine::Ref<engine::ui::RectTransform>> m_scaleNodes, m_backCoverOffset, m_ringFronts, m_ringBackMasks,
        m_ringBacks, m_coverRoots;
    engine::Ref<engine::ui::RectTransform> m_pageBack, m_pageRoot;
    std::vector<engine::Ref<engine::ui::RectTransform>> m_flippedPages;

    // ---- page content ----
    engine::Ref<engine::ui::RawImage> m_stagePreview;
    engine::Ref<engine::ui::Image> m_stagePreviewCredits;
    std::vector<std::shared_ptr<engine::Sprite>> m_stagePreviewCreditsArt;
    engine::Ref<stringIdScript> m_stageMonthYear, m_stageDesc;

    // ---- page controls ----
    engine::Ref<engine::ui::Button> m_buttonPrev, m_buttonNext;
    std::vector<std::shared_ptr<engine::Sprite>> m_buttonArrowFrames;
    float m_buttonPrevLerp = 0, m_buttonPrevLerpTarget = 0, m_buttonNextLerp = 0, m_buttonNextLerpTarget = 0;
    engine::Ref<engine::ui::Button> m_buttonPlay, m_buttonStartOver, m_buttonVideo, m_buttonDelete, m_buttonClone;
    // The sticker collection's button (the unlock sequence flies to it).
    engine::Ref<engine::ui::Button> m_stickerButton;
    engine::Ref<uiAlbumAdvanceScript> m_buttonStart;

    // ---- replay pulse and sticker fade-in ----
    engine::Ref<engine::ui::Image> m_videoImage;
    bool m_videoPulse = false;
    float m_videoPulseValue = 0;
    bool m_videoPulseAnimate = true;
    bool m_stickersAppear = false;
    engine::Gradient m_stickersAppearEffect;
    float m_stickersAppearLerp = 0;

    // ---- pans ----
    panType m_pan = panType::none;
    bool m_panReverse = false;
    float m_panValue = 0, m_panValueAlt = 0;
    int m_panPhase = 0;
    bool m_panSticker = false;
    engine::Ref<engine::ui::RectTransform> m_panRoot, m_hudFloating;
    engine::AnimationCurve m_panCurve;

    // ---- new photo ----
    engine::Ref<engine::Object> m_photoAddNode, m_photoAddShadowNode;
    engine::Ref<engine::ui::RawImage> m_photoAddPhoto;
    engine::Ref<engine::ui::Image> m_photoAddFrame;
    std::vector<std::shared_ptr<engine::Sprite>> m_photoAddFrameArt;
    std::vector<engine::Ref<engine::ui::RectTransform>> m_photoAddScaleNodes;
    engine::Vector2 m_photoAddPhotoStart, m_photoAddPhotoGoal;
    engine::AnimationCurve m_photoAddCurve, m_photoAddMoveCurve, m_photoAddRaisedCurve, m_photoAddStickerDelayCurve;

    // ---- page flip ----
    std::vector<frameCover> m_frameCover, m_framePage;
    engine::Ref<engine::ui::Image> m_pageShadow;
    engine::Color m_pageShadowColor;
    std::vector<engine::Ref<engine::Object>> m_pageRenderTexture;
    engine::Ref<engine::ui::RectTransform> m_pageRenderTexturePivot;
    std::vector<engine::Ref<engine::ui::RectTransform>> m_pageRenderTextureScaleNodes;
    engine::Ref<engine::ui::RawImage> m_pageRenderTexturePhoto;
    std::vector<engine::Ref<stringIdScript>> m_pageRenderTextureText;
    std::vector<engine::Ref<engine::Object>> m_RenderTextureNodes;
    engine::Ref<engine::Transform> m_checkerboard;

    // ---- confirmation and advert dialogs ----
    engine::Ref<engine::ui::CanvasGroup> m_confirmDelete, m_confirmDeleteDim;
    engine::Ref<engine::ui::RectTransform> m_confirmDeletePanel, m_confirmRecordPanel;
    engine::Ref<stringIdScript> m_confirmText;
    engine::AnimationCurve m_confirmDeleteCurve;
    confirmType m_confirmType = confirmType::none;
    float m_confirmDeleteLerp = 0;
    engine::Ref<engine::Object> Kanguanggao;

    // ---- layout (albumScript.cpp) ----
    void SetResolution(int width, int height);
    // The pixel scale and layout blend (0 small, 1 large) for a screen size.
    static int PixelScale(int width, int height);
    static float LayoutBlend(int width, int height);
    struct layout {
        engine::Vector2 page, photo, pagePosition, photoGoal, photoStart, captionNode, coverSticker;
    };
    static layout Layout(float k);
    // Interface rects ignore a transform's scale: the turning picture's own rects (photo, cover
    // side) take the projection's width, their texture sampled to it (nearest).
    void NarrowTurningPicture(float _cos);
    engine::Vector2 AlbumOffset() const { return m_stage == -1 ? engine::Vector2{11, 0} : engine::Vector2{0, 0}; }

    // ---- pages (albumScript_pages.cpp) ----
    void SetStage(int _page);
    void SnapSeek(int _page);
    void SetupRenderTexture(int _page);
    void SetPrevNextButtons(bool _instant);
    void HidePrevNextButtons(bool _instant);
    void EvalPrevNextButtons();
    void SetButton(engine::ui::Button* _button, float _lerp, bool _finish);
    void EvaulateVideoPulse(float _offset);
    void EndVideoPulse();
    void PulseStickerButton();
    void SetStickerButtonAlpha(float alpha);
    void AlbumColor(engine::Color _color, engine::Color _background);
    void PlayPageSound(pageSound _sound);
    // The caption id of a stage record; false when its state or room leaves the caption as it was.
    static bool StageCaption(int _stage, int _state, int _zone, std::string& _id);
    static std::string StageKey(int _stage);
    // Decodes a stage photo into the texture; false (the texture kept) when it is too large,
    // damaged or missing. _warned remembers the pages already warned about.
    bool DecodePhoto(const std::vector<uint8_t>* _png, int _stage, engine::Texture& _texture);

    // ---- motion (albumScript_motion.cpp) ----
    void Show();
    void PanIn(bool _reverse);
    void PanOut(bool _reverse);
    void PanLeft();
    void PanNone();
    void PhotoPlace(int _page, bool _stickerUnlock);
    void CoverFrame(int _frame);
    void PageFrame(int _frame);
    bool PageTurning() const;

    // ---- actions (albumScript_actions.cpp) ----
    void ConfigureAlbum(int _page);
    void ConfigureAlbum();
    void NewAlbum(int _color, bool _clone);
    void OnStartSettingName();
    void NameStringChange();
    void SetName();
    void SetNameIcon(int _icon);
    void TextDeselect() {}
    void EvalStartButton(bool _hide);
    void ChangeStage(int _offset);
    void loadScene();
    void StartStage();
    void PressYes();
    void PressYesGuangGao();
    void CloseAdvert();
    void LoadStage();
    void StickerSheets();
    void AlbumSelect();
    // The scene page i loads: the stage scenes for pages 0 .. 7, "9_credits" for page 8.
    static std::string SceneOfPage(int _page);

    // ---- dialog (albumScript_dialog.cpp) ----
    void DeleteAlbum();
    void StartOver();
    void SaveError();
    void Playback();
    void ConfirmAction(bool _yes);
    void PlaybackAction(int _result);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

private:
    void PanStep(float dt);
    void PhotoPlaceStep(float dt);
    void PageTurnStep(float dt);
    void TypedCharactersStep();
    void ArrowStep(engine::ui::Button* _button, float& _value, float _target, float dt);
    void VideoPulseStep(float dt);
    void StickerAppearStep(float dt);
    void DialogStep(float dt);
    void OpenTextDialog(confirmType _type, const std::string& _id);
    void SetPanRoot(engine::Vector2 _position, bool _withOffset = true);
    void SetHudSize(float _half);
    void SetInteractable(bool _on);
    void SetCaption(stringIdScript* _label, const std::string& _id);
    void SetNameText(const std::string& _name);
    void SetBackground(float _y);
    // False, with a warning naming the scene, when the scene's file is missing.
    bool SceneExists(const std::string& _scene) const;
    engine::ui::CanvasGroup* Group() const;
    engine::ui::CanvasGroup* ParentGroup() const;
    void SetTurnedPageOffsets(int _upto);
    std::vector<std::pair<int, size_t>> m_warnedPhotos;  // (page, record hash) already warned about
    size_t m_previewHash = 0, m_turnHash = 0;            // the record bytes each texture holds
    bool m_nameFieldFocused = false;
    bool m_activateNameField = false;
    float m_layoutBlend = 1;
};

ENGINE_ENUM(albumScript::panType, none, panIn, panOut, panLeft, photoPlace)
ENGINE_ENUM(albumScript::confirmType, none, deleteAlbum, restartStage, record, saveError)
