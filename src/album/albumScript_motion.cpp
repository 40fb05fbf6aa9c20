// The open album's motion: its pans into and out of view, the new photo carried onto its page and
// page turning with the nine-frame flips of the cover and the pages.
#include <cmath>

#include "album/albumScript.h"
#include "album/albumShow.h"
#include "album/uiAlbumAdvanceScript.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/platform/input.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "state/statsScript.h"
#include "state/stringIdScript.h"

using engine::InverseLerp;
using engine::Round;
using engine::Vector2;

namespace {
// Moves the album over time, with m_pan choosing the running pan and m_panValue holding its
// seconds. PanIn, PanOut and PanLeft only set the start state and PanStep does the movement;
// PhotoPlace does the same for PhotoPlaceStep, which goes through the phases in m_panPhase. Page
// turning is separate: PageTurnStep moves m_seekPage towards m_seekPageTarget and draws the
// fraction between two pages as a flip frame. TypedCharactersStep sends letters typed without
// focus to the name field.
float Sq(float v) { return v * v; }
}  // namespace

void albumScript::Show() {
    EndVideoPulse();
    gameObject().SetActive(true);
    if (auto* group = Group()) group->set_alpha(1);
    SetInteractable(true);
    SetBackground(-1.5f);
}

void albumScript::PanIn(bool _reverse) {
    // Applies the name before the pan begins; buttons it may show are hidden again below.
    SetName();
    m_pan = panType::panIn;
    m_panReverse = _reverse;
    m_panValue = 0;
    SetInteractable(false);
    SetHudSize(60);
    SetPanRoot({0, -600});
    HidePrevNextButtons(true);
    EvaulateVideoPulse(-0.2f);
}

// The object stays active during the pan, because PanStep has to finish it and then switches it
// off.
void albumScript::PanOut(bool _reverse) {
    m_pan = panType::panOut;
    m_panReverse = _reverse;
    m_panValue = 0;
    SetInteractable(false);
    if (auto* hud = m_hudFloating.get()) hud->set_sizeDelta({1, 1});
    SetPanRoot({0, 0});
    m_buttonPrevLerpTarget = 0;
    m_buttonNextLerpTarget = 0;
    EvalStartButton(true);
}

void albumScript::PanLeft() {
    m_pan = panType::panLeft;
    m_panValue = 0;
    SetPanRoot({0, 0});
    m_buttonPrevLerpTarget = 0;
    m_buttonNextLerpTarget = 0;
    EvalStartButton(true);
}

void albumScript::PanNone() {
    SetPanRoot({0, 0});
    EvaulateVideoPulse(-0.2f);
}

// A fractional position such as 0.5, or a target not yet reached, counts as turning. Starting,
// replaying and restarting stages wait for this to be false.
bool albumScript::PageTurning() const { return !engine::Approximately(m_seekPage, float(m_seekPageTarget)); }

void albumScript::PanStep(float dt) {
    m_panValue += dt;
    const float dir = m_panReverse ? 600.0f : -600.0f;
    switch (m_pan) {
        case panType::panIn:
            // With its ends reversed, InverseLerp runs from 1 down to 0: it stays 1 until 0.35 s,
            // is 0.5 at 0.675 s and 0 at 1 s, where the album has arrived.
            SetPanRoot({0, Round(m_panCurve.Evaluate(InverseLerp(1, 0.35f, m_panValue)) * dir)});
            // Squared so the margin closes gently: at 0.75 s the factor is 0.5, giving 0.25 * 60 =
            // 15.
            SetHudSize(Round(Sq(InverseLerp(1, 0.5f, m_panValue)) * 60));
            if (m_panValue >= 1) {
                SetInteractable(true);
                m_pan = panType::none;
                // A new album gets no arrows or start button here, since it has no pages and must
                // be named first.
                if (!m_newAlbum) {
                    SetPrevNextButtons(false);
                    EvalStartButton(false);
                }
            }
            break;
        case panType::panOut:
            SetPanRoot({0, Round(m_panCurve.Evaluate(InverseLerp(0, 0.4f, m_panValue)) * dir)});
            SetHudSize(Round(Sq(InverseLerp(0, 0.5f, m_panValue)) * 60));
            // The movement is over by 0.4 s and the margin by 0.5 s; the object goes off after
            // both.
            if (m_panValue >= 1) {
                m_pan = panType::none;
                gameObject().SetActive(false);
            }
            break;
        case panType::panLeft:
            // Speeds up with the square of time, reaching -750 after the 0.5 s fade loadScene asks
            // for. This pan has no end of its own.
            SetPanRoot({Round(-3000 * m_panValue * m_panValue), 0});
            // Wrapping keeps the offset between 0 and 0.64 however far the album travels; -1.5
            // becomes 0.42.
            if (auto* bg = m_checkerboard.get())
                bg->set_localPosition(
                    {engine::Repeat(Round(-750 * Sq(m_panValue)) / 100, 0.64f), engine::Repeat(-1.5f, 0.64f), 15});
            break;
        default: break;
    }
}

void albumScript::PhotoPlace(int _page, bool _stickerUnlock) {
    Show();
    m_panValue = 0;
    m_pan = panType::photoPlace;
    m_panPhase = 0;
    SetInteractable(false);
    SetPanRoot({0, -600});
    // Needed before the lines below, as it sets the page and name and restores buttons that are
    // then hidden.
    ConfigureAlbum(_page);
    EvalStartButton(true);
    if (auto* photo = m_photoAddPhoto.get()) photo->set_texture(m_stagePreviewTex);
    albumShow::Object(m_photoAddNode, true);
    albumShow::Object(m_photoAddShadowNode, true);
    if (auto* frame = m_photoAddFrame.get())
        if (m_photoAddFrameArt.size() > 1) frame->set_sprite(m_photoAddFrameArt[1]);
    // The page's own preview stays hidden while the carried photo is on its way; the end of phase
    // 0 swaps them.
    albumShow::Owner(m_stagePreview, false);
    SetBackground(-3);
    SetHudSize(60);
    m_panSticker = _stickerUnlock;
    // Phase 0 ends when this clock reaches 3.5, so without a sticker it starts at 1 and lasts 2.5
    // s.
    m_panValueAlt = _stickerUnlock ? 0.0f : 1.0f;
    HidePrevNextButtons(true);
}

void albumScript::PhotoPlaceStep(float dt) {
    m_panValue += dt;
    switch (m_panPhase) {
        case 0: {
            if (auto* desc = m_stageDesc.get()) desc->Fade(0);
            // With a sticker the delay curve slows the clock. Its value must stay below 1 until
            // 3.5, or the clock stops and the phase can't end.
            m_panValueAlt += dt * (m_panSticker ? 1 - m_photoAddStickerDelayCurve.Evaluate(m_panValueAlt) : 1.0f);
            const float l = InverseLerp(3.5f, 0, m_panValueAlt);
            const float y = m_photoAddCurve.Evaluate(l) * (m_panSticker ? -1600.0f : -900.0f);
            SetPanRoot({0, Round(y)});
            // The background follows at a quarter of the pan: y = -900 gives -3.75, and y = 0
            // gives the -1.5 that Show uses.
            SetBackground(Round(0.25f * y - 150) / 100);
            const float r = Round(m_photoAddRaisedCurve.Evaluate(l) * 6);
            // Clamped so the photo stays between start (1) and goal (0), even if the curve
            // overshoots.
            const float m = engine::Clamp01(m_photoAddMoveCurve.Evaluate(l));
            const Vector2 goal = m_photoAddPhotoGoal, start = m_photoAddPhotoStart;
            const Vector2 w{Round(goal.x + (start.x - goal.x) * m), Round(goal.y + (start.y - goal.y) * m)};
            if (m_photoAddScaleNodes.size() > 1)
                if (auto* photo = m_photoAddScaleNodes[1].get()) photo->set_anchoredPosition({w.x - r, w.y + r});
            // Subtracting the rounded y cancels the pan just given to the root.
            if (m_photoAddScaleNodes.size() > 2)
                if (auto* frame = m_photoAddScaleNodes[2].get())
                    frame->set_anchoredPosition({w.x - 6, w.y - Round(y) + 6});
            if (m_panValueAlt >= 3.5f) {
                albumShow::Object(m_photoAddNode, false);
                albumShow::Object(m_photoAddShadowNode, false);
                if (auto* frame = m_photoAddFrame.get())
                    if (!m_photoAddFrameArt.empty()) frame->set_sprite(m_photoAddFrameArt[0]);
                albumShow::Owner(m_stagePreview, true);
                m_panValue = 0;
                m_panValueAlt = 0;
                m_panPhase = 1;
            }
            break;
        }
        case 1:
            // Phase 1 is a pause of 0.75 s before the description fades in.
            if (m_panValue >= 0.75f) {
                m_panValue = 0;
                m_panPhase = 2;
            }
            break;
        case 2:
            if (auto* desc = m_stageDesc.get()) desc->Fade(InverseLerp(0, 1.5f, m_panValue));
            if (m_panValue >= 1.5f) {
                // Seek position and target are brought to the page before input returns, so no
                // turn starts by itself.
                m_seekPage = float(m_stage);
                m_seekPageTarget = m_stage;
                SetStage(m_stage);
                SetInteractable(true);
                if (auto* desc = m_stageDesc.get()) desc->Fade(1);
                m_panValue = 0;
                m_panPhase = 3;
                statsScript::StickerAwardEffect();
            }
            break;
        case 3:
            SetHudSize(Round(Sq(InverseLerp(0.5f, 0, m_panValue)) * 60));
            if (m_panValue >= 0.5f) {
                m_pan = panType::none;
                SetPrevNextButtons(false);
                EvalStartButton(false);
                // Reparented without keeping the world position, so the button's local placement
                // now counts from the floating HUD.
                if (auto* sticker = m_stickerButton.get())
                    if (auto* hud = m_hudFloating.get()) sticker->transform().SetParent(&hud->transform(), false);
                EvaulateVideoPulse(1);
            }
            break;
        default: break;
    }
}

void albumScript::PageTurnStep(float dt) {
    const float before = m_seekPage;
    const int F = int(std::floor(before));
    const float distance = std::abs(before - float(m_seekPageTarget));
    // 1.5 pages a second within one page of the target, 3 from two pages away; at a distance of
    // 1.5 it is 2.25.
    const float speed = engine::Lerp(1.5f, 3, InverseLerp(1, 2, distance));
    m_seekPage = engine::MoveTowards(m_seekPage, float(m_seekPageTarget), dt * speed);
    const bool panning = m_pan != panType::none;
    if (std::abs(m_seekPage - float(m_seekPageTarget)) < 0.01f) {
        // Snapped to the exact page, so PageTurning() becomes false and the flip ends on a flat
        // page.
        m_seekPage = float(m_seekPageTarget);
        EvalStartButton(false);
    } else if (int(std::floor(m_seekPage)) > F) {
        PlayPageSound(m_seekPage < 0 ? pageSound::albumOpen : pageSound::pageTurnLeft);
        // Leaving a whole page forwards, as from 1 to 1.03, keeps the floor, so this handles pages
        // passed on the way and ChangeStage the first one.
        SetupRenderTexture(F + 1);
    } else if (int(std::floor(m_seekPage)) < F) {
        PlayPageSound(m_seekPage < 0 ? pageSound::albumClose : pageSound::pageTurnRight);
        // Going back, 2 to 1.97 lowers the floor at once, so a backward turn gets its sound and
        // picture here as it starts.
        SetupRenderTexture(F - 1);
    }
    const float page = m_seekPage;
    // The added 1 keeps the fraction positive for cover positions: -0.7 gives 0.3 and k = 3. k
    // runs from 0, flat, to 9.
    float frac = page + 1 - std::floor(page + 1);
    const int k = int(Round(9 * frac));
    auto shadow = [this](bool on, float alpha) {
        if (auto* s = m_pageShadow.get()) {
            s->gameObject().SetActive(on);
            if (on) s->set_color({m_pageShadowColor.r, m_pageShadowColor.g, m_pageShadowColor.b, alpha});
        }
    };
    if (page < 0) {
        if (k > 0) {
            // Cover frames count the other way from page frames: k = 3 shows frame 6, k = 9 frame
            // 0.
            CoverFrame(9 - k);
            // fmod keeps the sign, so g is negative here; -0.55 gives a shadow of 0.5 * 0.4 = 0.2.
            const float g = std::fmod(page, 1.0f);
            if (g < -0.4f) shadow(true, InverseLerp(-0.2f, -0.9f, g) * 0.4f);
            else
                shadow(false, 0);
        } else {
            m_stage = -1;
            SetStage(-1);
            CoverFrame(-1);
            shadow(false, 0);
        }
        if (!panning) {
            const float x = Round(InverseLerp(0, -1, page) * 11);
            SetPanRoot({x, 0}, false);
            static const float kCoverShift[] = {11, 9, 6, 3};
            // Taking x off again gives the cover its own shift within the moved root: at -0.7 the
            // root is at 8 and the cover at 3 - 8 = -5, which adds up to 3.
            const float c = k < 4 ? kCoverShift[k] : 0.0f;
            for (auto& r : m_coverRoots)
                if (auto* root = r.get()) root->set_anchoredPosition({c - x, 0});
        }
    } else {
        if (k > 0) {
            // Rounds up so the later page lies underneath in both directions: anywhere between 1
            // and 2 that is page 2, with page 1 turning over it.
            SetStage(int(std::ceil(page)));
            PageFrame(k - 1);
            const float g = std::fmod(page, 1.0f);
            if (g < 0.6f) shadow(true, InverseLerp(0.5f, 0.1f, g) * 0.3f);
            else
                shadow(false, 0);
            if (!panning) {
                const float o = k == 1 ? 2.0f : k <= 3 ? 1.0f : 0.0f;
                SetPanRoot({o, -o}, false);
            }
        } else {
            SetStage(int(page));
            // Clears any cover frame left from opening the album.
            if (m_stage == 0) CoverFrame(-1);
            PageFrame(-1);
            shadow(false, 0);
            if (!panning) SetPanRoot({0, 0}, false);
        }
    }
}

namespace {
// Shows a frame set's frame n (none for -1) and places the turning picture for it.
void ShowFrames(std::vector<albumScript::frameCover>& frames, int n, albumScript& album) {
    for (size_t i = 0; i < frames.size(); ++i)
        for (auto& e : frames[i].m_elements)
            if (auto* o = e.get()) o->SetActive(int(i) == n);
    // Frames without a label show no turning picture, and -1 hides the whole set.
    const bool label = n >= 0 && n < int(frames.size()) && frames[size_t(n)].m_label;
    for (auto& o : album.m_pageRenderTexture)
        if (auto* obj = o.get()) obj->SetActive(label);
    if (!label) return;
    const albumScript::frameCover& f = frames[size_t(n)];
    if (auto* pivot = album.m_pageRenderTexturePivot.get()) {
        pivot->transform().SetParent(&f.m_label->transform(), false);
        pivot->set_anchoredPosition({0, 0});
        // The turn about the vertical axis, drawn as its projection on the page.
        const float scale = std::cos(f.m_angle * 3.14159265f / 180.0f);
        // An angle of 60 degrees gives a scale of 0.5, and the picture is narrowed by the same
        // factor.
        pivot->transform().set_localScale({scale, 1, 1});
        album.NarrowTurningPicture(scale);
    }
}
}  // namespace

void albumScript::CoverFrame(int _frame) {
    ShowFrames(m_frameCover, _frame, *this);
    if (m_RenderTextureNodes.size() > 1) {
        albumShow::Object(m_RenderTextureNodes[0], false);
        albumShow::Object(m_RenderTextureNodes[1], true);
    }
    if (_frame >= 0) {
        // The first page must lie under the cover while it turns; the test avoids setting it up
        // again on each frame.
        if (m_stage != 0) SetStage(0);
        albumShow::Object(m_albumCover1, false);
    }
}

void albumScript::PageFrame(int _frame) {
    ShowFrames(m_framePage, _frame, *this);
    if (m_RenderTextureNodes.size() > 1) {
        albumShow::Object(m_RenderTextureNodes[0], true);
        albumShow::Object(m_RenderTextureNodes[1], false);
    }
    // PageTurnStep has set m_stage to the page underneath, so the turning one is m_stage - 1. Page
    // 0 has none before it, hence the guard against index -1.
    if (_frame >= 0 && m_stage >= 1) {
        if (size_t(m_stage - 1) < m_flippedPages.size()) albumShow::Owner(m_flippedPages[size_t(m_stage - 1)], false);
        SetTurnedPageOffsets(m_stage - 1);
    }
}

void albumScript::TypedCharactersStep() {
    auto* field = m_albumCoverName.get();
    if (!field) return;
    if (m_activateNameField) {
        // A frame after the first letters: this frame's typing is the field's own from now on.
        m_activateNameField = false;
        if (!field->isFocused()) {
            field->ActivateInputField();
            const int end = int(engine::DecodeUtf8(field->text()).size());
            // Anchor and caret both go to the end, so nothing is selected and the next letter is
            // added instead of replacing the name.
            field->set_selectionAnchorPosition(end);
            field->set_caretPosition(end);
        }
        return;
    }
    const std::string& typed = engine::Input::inputString();
    if (typed.empty() || !field->interactable() || field->isFocused()) return;
    // A locked album, as during a pan or an open dialog, ignores typing.
    if (auto* group = Group(); group && !group->interactable()) return;
    field->set_text(field->text() + typed);
    // Focus waits for the next call, so the field does not read the letters just added a second
    // time.
    m_activateNameField = true;
}
