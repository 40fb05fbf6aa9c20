/*
 * Sets up an open album, fits it to the screen and advances its animations each frame. Awake
 * creates the two photo textures and hands them to their images. SetResolution turns a screen size
 * into a blend between a small and a large layout and applies the result to the page, photo, cover
 * and flip-frame nodes. It keeps the blend in m_layoutBlend, from which NarrowTurningPicture later
 * rebuilds the same sizes. Update calls the step methods, choosing them by the current pan and
 * page turn.
 */
#include "album/albumScript.h"

#include <cmath>

#include "album/albumManagerScript.h"
#include "album/uiAlbumAdvanceScript.h"
#include "engine/core/bindings.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/platform/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "input/GameState.h"
#include "input/inputHandler.h"
#include "input/uiCursor.h"
#include "state/gameStateScript.h"
#include "state/stringIdScript.h"

ENGINE_REGISTER_COMPONENT(albumScript)

using engine::Vector2;

namespace {
// The constant exists for its initializer, which registers the resolution callback during static
// initialization, so no album object has to do it.
const bool s_resolutionTarget = gameStateScript::AddResolutionTarget(3,
                                                                     &gameStateScript::ResolutionToFirst<albumScript>);

void SizeOf(const engine::Ref<engine::ui::RectTransform>& r, Vector2 size) {
    if (auto* rect = r.get()) rect->set_sizeDelta(size);
}
void PlaceOf(const engine::Ref<engine::ui::RectTransform>& r, Vector2 at) {
    if (auto* rect = r.get()) rect->set_anchoredPosition(at);
}
}  // namespace

void albumScript::frameCover::fields(engine::Fields& f) {
    f("m_elements", m_elements);
    f("m_loop", m_loop);
    // x is the number of row pieces shown in the large layout and y the number in the small one;
    // SetResolution blends from y to x.
    f("m_loopLerp", m_loopLerp);
    f("m_label", m_label);
    // x and y hold the label's position in the large layout, z and w its position in the small
    // one.
    f("m_labelLerp", m_labelLerp);
    f("m_angle", m_angle);
}

// Values worked out at run time are not listed: Awake finds m_manager and sets m_pageShadowColor,
// and SetResolution computes m_photoAddPhotoStart and m_photoAddPhotoGoal.
void albumScript::fields(engine::Fields& f) {
    f("m_albumCover", m_albumCover);
    f("m_albumCover1", m_albumCover1);
    f("m_albumCover2", m_albumCover2);
    f("m_albumCoverName", m_albumCoverName);
    f("m_albumCoverPencil", m_albumCoverPencil);
    f("m_albumCoverTick", m_albumCoverTick);
    f("m_coverRenderTextureText", m_coverRenderTextureText);
    f("m_albumCoverSticker", m_albumCoverSticker);
    f("m_albumColor", m_albumColor);
    f("m_albumButtonColor", m_albumButtonColor);
    f("m_floatingButtonColor", m_floatingButtonColor);
    f("m_RenderTextureCoverButtons", m_RenderTextureCoverButtons);
    f("m_scaleNodes", m_scaleNodes);
    f("m_backCoverOffset", m_backCoverOffset);
    f("m_ringFronts", m_ringFronts);
    f("m_ringBackMasks", m_ringBackMasks);
    f("m_ringBacks", m_ringBacks);
    f("m_pageBack", m_pageBack);
    f("m_pageRoot", m_pageRoot);
    f("m_flippedPages", m_flippedPages);
    f("m_coverRoots", m_coverRoots);
    f("m_stagePreview", m_stagePreview);
    f("m_stagePreviewCredits", m_stagePreviewCredits);
    f("m_stagePreviewCreditsArt", m_stagePreviewCreditsArt);
    f("m_stageMonthYear", m_stageMonthYear);
    f("m_stageDesc", m_stageDesc);
    f("m_buttonPrev", m_buttonPrev);
    f("m_buttonNext", m_buttonNext);
    f("m_buttonArrowFrames", m_buttonArrowFrames);
    f("m_buttonPlay", m_buttonPlay);
    f("m_buttonStartOver", m_buttonStartOver);
    f("m_buttonVideo", m_buttonVideo);
    f("m_buttonDelete", m_buttonDelete);
    f("m_buttonClone", m_buttonClone);
    f("m_stickerButton", m_stickerButton);
    f("m_buttonStart", m_buttonStart);
    f("m_videoImage", m_videoImage);
    f("m_stickersAppearEffect", m_stickersAppearEffect);
    f("m_panRoot", m_panRoot);
    f("m_panCurve", m_panCurve);
    f("m_hudFloating", m_hudFloating);
    f("m_photoAddNode", m_photoAddNode);
    f("m_photoAddShadowNode", m_photoAddShadowNode);
    f("m_photoAddPhoto", m_photoAddPhoto);
    f("m_photoAddFrame", m_photoAddFrame);
    f("m_photoAddFrameArt", m_photoAddFrameArt);
    f("m_photoAddScaleNodes", m_photoAddScaleNodes);
    f("m_photoAddCurve", m_photoAddCurve);
    f("m_photoAddMoveCurve", m_photoAddMoveCurve);
    f("m_photoAddRaisedCurve", m_photoAddRaisedCurve);
    f("m_photoAddStickerDelayCurve", m_photoAddStickerDelayCurve);
    f("m_frameCover", m_frameCover);
    f("m_framePage", m_framePage);
    f("m_pageShadow", m_pageShadow);
    f("m_pageRenderTexture", m_pageRenderTexture);
    f("m_pageRenderTexturePivot", m_pageRenderTexturePivot);
    f("m_pageRenderTextureScaleNodes", m_pageRenderTextureScaleNodes);
    f("m_pageRenderTexturePhoto", m_pageRenderTexturePhoto);
    f("m_pageRenderTextureText", m_pageRenderTextureText);
    f("m_RenderTextureNodes", m_RenderTextureNodes);
    f("m_checkerboard", m_checkerboard);
    f("m_confirmDelete", m_confirmDelete);
    f("m_confirmDeleteDim", m_confirmDeleteDim);
    f("m_confirmDeletePanel", m_confirmDeletePanel);
    f("m_confirmRecordPanel", m_confirmRecordPanel);
    f("m_confirmText", m_confirmText);
    f("m_confirmDeleteCurve", m_confirmDeleteCurve);
    f("Kanguanggao", Kanguanggao);
}

void albumScript::bindings(engine::Bindings& b) {
    b.method("StartStage", &albumScript::StartStage);
    b.method("PressYes", &albumScript::PressYes);
    b.method("PressYesGuangGao", &albumScript::PressYesGuangGao);
    b.method("CloseAdvert", &albumScript::CloseAdvert);
    b.method("ChangeStage", &albumScript::ChangeStage);
    b.method("LoadStage", &albumScript::LoadStage);
    b.method("StartOver", &albumScript::StartOver);
    b.method("Playback", &albumScript::Playback);
    b.method("PlaybackAction", &albumScript::PlaybackAction);
    b.method("DeleteAlbum", &albumScript::DeleteAlbum);
    b.method("ConfirmAction", &albumScript::ConfirmAction);
    b.method("StickerSheets", &albumScript::StickerSheets);
    b.method("AlbumSelect", static_cast<void (albumScript::*)()>(&albumScript::AlbumSelect));
    b.method("OnStartSettingName", &albumScript::OnStartSettingName);
    b.method("NameStringChange", &albumScript::NameStringChange);
    b.method("SetName", &albumScript::SetName);
    b.method("TextDeselect", &albumScript::TextDeselect);
    b.method("loadScene", &albumScript::loadScene);
}

void albumScript::Awake() {
    if (auto* k = Kanguanggao.get()) k->SetActive(false);
    if (!m_manager)
        if (auto* parent = transform().parent()) m_manager = parent->gameObject().GetComponent<albumManagerScript>();
    if (auto* o = m_albumCover.get()) o->SetActive(false);
    if (auto* o = m_albumCover1.get()) o->SetActive(true);
    if (auto* o = m_albumCover2.get()) o->SetActive(false);
    // Both textures start opaque black at the largest photo size. DecodePhoto takes a texture by
    // reference, so a new photo goes into these same objects and the images set below keep their
    // texture.
    m_stagePreviewTex = std::make_shared<engine::Texture>(c_photoWidth, c_photoHeight, engine::Color32{0, 0, 0, 255});
    m_pageRenderTextureSource = std::make_shared<engine::Texture>(c_photoWidth, c_photoHeight,
                                                                  engine::Color32{0, 0, 0, 255});
    if (auto* shadow = m_pageShadow.get()) m_pageShadowColor = shadow->color();
    if (auto* preview = m_stagePreview.get()) preview->set_texture(m_stagePreviewTex);
    if (auto* turning = m_pageRenderTexturePhoto.get()) turning->set_texture(m_pageRenderTextureSource);
}

void albumScript::OnEnable() {
    m_videoPulseAnimate = gameStateScript::PulseAnimate();
    SetResolution(engine::Screen::width(), engine::Screen::height());
    if (auto* cursor = engine::FindObjectOfType<uiCursor>(true))
        cursor->set_Behaviour(uiCursor::CursorBehaviour::Default);
    GameState::Set("album", "entered");
    SetNameIcon(0);
}

void albumScript::OnDisable() {
    GameState::Remove("album");
    GameState::Remove("photo");
    // The input handler is told the name field was left, so a name entry under way does not
    // outlast the enabled album.
    if (auto* field = m_albumCoverName.get())
        if (auto* handler = inputHandler::Instance()) handler->OnInputFieldExited(field);
}

// ---- layout ------------------------------------------------------------------------------------

int albumScript::PixelScale(int width, int height) {
    // Whole-number division makes the tighter axis decide: 2560 by 1440 gives 3 and 3, so 3. A
    // screen of 1280 by 720 gives 1 and is raised to 2 below. The lower limit of 1 lets callers
    // divide by the result even for a tiny or zero size.
    int s = std::max(1, std::min(width / 800, height / 400));
    if (s == 1 && width >= 1280 && height >= 720) s = 2;
    return s;
}

// The size is divided by the pixel scale first, and the axis with less room sets the blend. At
// 1920 by 1080 the scale is 2, leaving 960 by 540 and a blend of 1; 1600 by 900 leaves 800 by 450
// and 0.5; 1280 by 720 leaves 640 by 360 and 0. The blend therefore does not simply grow with the
// screen.
float albumScript::LayoutBlend(int width, int height) {
    const int s = PixelScale(width, height);
    return engine::Clamp01(
        std::min(engine::InverseLerp(640, 960, float(width / s)), engine::InverseLerp(360, 540, float(height / s))));
}

albumScript::layout albumScript::Layout(float k) {
    using engine::Round;
    layout l;
    // Sizes are rounded to whole units at any blend. The page runs from 539 by 307 to 788 by 451;
    // the photo reaches 584 by 330, the size of the photo textures.
    l.page = {Round(539 + 249 * k), Round(307 + 144 * k)};
    l.photo = {Round(385 + 199 * k), Round(216 + 114 * k)};
    const bool oddX = int(l.page.x) % 2 != 0, oddY = int(l.page.y) % 2 != 0;
    // An odd size centred on a whole position would have its edges on half units, so an odd axis
    // gets an extra 0.5 and an even one stays at 0. At blend 1 the page is 788 by 451, giving the
    // position (0, 6.5).
    l.pagePosition = {oddX ? Round(1 - k) + 0.5f : 0.0f, oddY ? Round(8 - 2 * k) + 0.5f : 0.0f};
    l.photoGoal = {Round(96 + 24 * k), Round(-34 - 10 * k)};
    // At blend 1 this gives (108, -73), against a goal of (120, -44). It uses the page size, photo
    // size and page position, so those must be set first.
    l.photoStart = {Round(l.page.x / 2 - l.photo.x / 2 + l.pagePosition.x + 6),
                    -Round(l.page.y / 2 - l.photo.y / 2 + l.pagePosition.y + 6)};
    l.captionNode = {1, Round(-35 - 13 * k)};
    l.coverSticker = {Round(114 + 124 * k), Round(-90 - 68 * k)};
    return l;
}

void albumScript::SetResolution(int width, int height) {
    const float k = LayoutBlend(width, height);
    m_layoutBlend = k;
    const layout l = Layout(k);
    for (size_t i = 0; i < m_scaleNodes.size(); ++i) {
        // The position in the list fixes a node's role: 0 and 1 are page rects, 2 is the photo and
        // 3 the caption. Later nodes are left alone.
        if (i < 2) {
            SizeOf(m_scaleNodes[i], l.page);
            PlaceOf(m_scaleNodes[i], l.pagePosition);
        } else if (i == 2) {
            SizeOf(m_scaleNodes[i], l.photo);
            PlaceOf(m_scaleNodes[i], l.photoGoal);
        } else if (i == 3) {
            PlaceOf(m_scaleNodes[i], l.captionNode);
        }
    }
    if (!m_photoAddScaleNodes.empty()) {
        SizeOf(m_photoAddScaleNodes[0], l.page);
        PlaceOf(m_photoAddScaleNodes[0], l.pagePosition);
    }
    if (m_photoAddScaleNodes.size() > 1) SizeOf(m_photoAddScaleNodes[1], l.photo);
    if (m_photoAddScaleNodes.size() > 2) SizeOf(m_photoAddScaleNodes[2], l.photo + Vector2{12, 12});
    m_photoAddPhotoGoal = l.photoGoal;
    m_photoAddPhotoStart = l.photoStart;
    // The turning picture gets its full width back here; a turn under way is narrowed again by the
    // next NarrowTurningPicture call.
    if (!m_pageRenderTextureScaleNodes.empty()) SizeOf(m_pageRenderTextureScaleNodes[0], l.photo);
    if (m_pageRenderTextureScaleNodes.size() > 1) PlaceOf(m_pageRenderTextureScaleNodes[1], l.captionNode);
    if (m_RenderTextureNodes.size() > 1)
        if (auto* node = m_RenderTextureNodes[1].get())
            if (auto* rect = node->GetComponent<engine::ui::RectTransform>()) rect->set_sizeDelta(l.page);
    PlaceOf(m_albumCoverSticker, l.coverSticker);
    for (auto* set : {&m_frameCover, &m_framePage}) {
        for (frameCover& frame : *set) {
            if (!frame.m_loop.empty()) {
                // With m_loopLerp (10, 6) and a blend of 0.5, n is 8 and pieces 0 to 7 are shown.
                // The loop stops before the last entry, which is the end piece and is not switched
                // by the count.
                const int n = int(engine::Round(engine::Lerp(float(frame.m_loopLerp.y), float(frame.m_loopLerp.x), k)));
                const int count = int(frame.m_loop.size());
                for (int i = 0; i + 1 < count; ++i)
                    if (auto* piece = frame.m_loop[size_t(i)].get()) piece->gameObject().SetActive(i < n);
                // The end piece closes the row under the last piece shown.
                if (n >= 1 && n - 1 < count - 1)
                    if (auto* last = frame.m_loop.back().get())
                        if (auto* under = frame.m_loop[size_t(n - 1)].get())
                            last->transform().SetParent(&under->transform(), false);
            }
            if (auto* label = frame.m_label.get())
                label->set_anchoredPosition({engine::Round(engine::Lerp(frame.m_labelLerp.z, frame.m_labelLerp.x, k)),
                                             engine::Round(engine::Lerp(frame.m_labelLerp.w, frame.m_labelLerp.y, k))});
        }
    }
}

// Widths are taken afresh from the layout on each call, so repeated calls do not shrink the
// picture further. At blend 1 a cosine of 0.5 or -0.5 makes the photo 292 wide and the page 394,
// with heights unchanged.
void albumScript::NarrowTurningPicture(float _cos) {
    // A picture seen from behind would be mirrored; the frames that show one face the viewer.
    const float c = std::abs(_cos);
    const layout l = Layout(m_layoutBlend);
    if (!m_pageRenderTextureScaleNodes.empty())
        SizeOf(m_pageRenderTextureScaleNodes[0], {engine::Round(l.photo.x * c), l.photo.y});
    if (m_RenderTextureNodes.size() > 1)
        if (auto* node = m_RenderTextureNodes[1].get())
            if (auto* rect = node->GetComponent<engine::ui::RectTransform>())
                rect->set_sizeDelta({engine::Round(l.page.x * c), l.page.y});
}

// ---- shared helpers ----------------------------------------------------------------------------

engine::ui::CanvasGroup* albumScript::Group() const { return GetComponent<engine::ui::CanvasGroup>(); }

engine::ui::CanvasGroup* albumScript::ParentGroup() const {
    auto* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<engine::ui::CanvasGroup>() : nullptr;
}

// Both flags change together, so an album that is switched off neither responds nor keeps pointer
// hits from what lies behind it.
void albumScript::SetInteractable(bool _on) {
    if (auto* group = Group()) {
        group->set_interactable(_on);
        group->set_blocksRaycasts(_on);
    }
}

// The offset depends on m_stage, so the stage must be set before this call: at stage -1 the
// position (100, 0) becomes (111, 0), and on other pages it stays as given.
void albumScript::SetPanRoot(Vector2 _position, bool _withOffset) {
    if (auto* root = m_panRoot.get()) root->set_anchoredPosition(_withOffset ? _position + AlbumOffset() : _position);
}

void albumScript::SetHudSize(float _half) {
    if (auto* hud = m_hudFloating.get()) hud->set_sizeDelta({2 * _half, 2 * _half});
}

void albumScript::SetBackground(float _y) {
    // Repeat wraps the height into the range from 0 up to 0.64, so 0.70 becomes 0.06. Callers can
    // pass an ever-growing value while the background stays within one period.
    if (auto* bg = m_checkerboard.get()) bg->set_localPosition({bg->localPosition().x, engine::Repeat(_y, 0.64f), 15});
}

void albumScript::Update() {
    const float dt = engine::Time::deltaTime;
    StickerAppearStep(dt);
    // Placing a photo has its own step, so at most one of the two pan steps runs in a frame. A
    // page turn is tested separately and can advance in the same frame.
    if (m_pan == panType::photoPlace) PhotoPlaceStep(dt);
    else if (m_pan != panType::none)
        PanStep(dt);
    if (PageTurning()) PageTurnStep(dt);
    // Typed characters are handled only with no pan running and the page seek at -1. The test
    // comes after the motion steps, so it sees a pan that ended in this frame.
    if (m_pan == panType::none && engine::Approximately(m_seekPage, -1)) TypedCharactersStep();
    // The field has no selection event: its focus starting is the name entry starting.
    if (auto* field = m_albumCoverName.get()) {
        const bool focused = field->isFocused();
        if (focused && !m_nameFieldFocused) OnStartSettingName();
        m_nameFieldFocused = focused;
    }
    VideoPulseStep(dt);
    ArrowStep(m_buttonNext.get(), m_buttonNextLerp, m_buttonNextLerpTarget, dt);
    ArrowStep(m_buttonPrev.get(), m_buttonPrevLerp, m_buttonPrevLerpTarget, dt);
    DialogStep(dt);
    // Cleared last, so a flag set before this update holds through all the steps above.
    m_deselectingTextField = false;
}
