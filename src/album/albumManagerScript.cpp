/*
 * Runs the switch between the album stack and one open album. Start reads the load state held by
 * gameStateScript and shows the stack, an open album, or an open album receiving a photo; the
 * later transitions pan one view out and the other in. Start and UnlockAccept set
 * m_unlockInfoShow, and Update moves m_unlockInfoLerp towards it, slides the game-clear notice and
 * gives input back once it has gone. The colour lookups accept an index outside their tables.
 */
#include "album/albumManagerScript.h"

#include "album/albumScript.h"
#include "album/stickerUnlockScript.h"
#include "engine/core/bindings.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"
#include "input/vibrationScript.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"

ENGINE_REGISTER_COMPONENT(albumManagerScript)

void albumManagerScript::fields(engine::Fields& f) {
    f("m_colors", m_colors);
    f("m_bgColors", m_bgColors);
    f("m_albumStack", m_albumStack);
    f("m_albumUse", m_albumUse);
    f("m_stickerUnlock", m_stickerUnlock);
    f("m_unlockInfo", m_unlockInfo);
    f("m_unlockInfoDim", m_unlockInfoDim);
    f("m_unlockInfoPanel", m_unlockInfoPanel);
    f("m_unlockInfoCurve", m_unlockInfoCurve);
    f("m_photoAddDelay", m_photoAddDelay);
    f("m_photoAddDelaySticker", m_photoAddDelaySticker);
    f("debugForceUnlock", debugForceUnlock);
    f("m_audioUnlockDialogShow", m_audioUnlockDialogShow);
    f("m_audioUnlockDialogClose", m_audioUnlockDialogClose);
    f("m_audioSliderDown", m_audioSliderDown);
    f("m_audioSliderUp", m_audioSliderUp);
    f("m_audioStarStop", m_audioStarStop);
    f("m_audioDarkStarStop", m_audioDarkStarStop);
    f("m_audioStartClone", m_audioStartClone);
    f("m_audioAlbumReturnAction", m_audioAlbumReturnAction);
    f("m_audioAlbumNameEntryStart", m_audioAlbumNameEntryStart);
    f("m_audioAlbumNameEntrySuccess", m_audioAlbumNameEntrySuccess);
    f("m_audioShowStickers", m_audioShowStickers);
    f("m_audioStageStart", m_audioStageStart);
    f("m_audioStarStart", m_audioStarStart);
    f("m_audioDarkStarStart", m_audioDarkStarStart);
    f("m_audioPlaybackDialogShow", m_audioPlaybackDialogShow);
    f("m_audioPlaybackDialogStart", m_audioPlaybackDialogStart);
    f("m_audioPlaybackDialogClose", m_audioPlaybackDialogClose);
    f("m_audioPhotoAdd", m_audioPhotoAdd);
    f("m_audioAdvanceAppear", m_audioAdvanceAppear);
    f("m_audioAdvanceCancel", m_audioAdvanceCancel);
    f("m_audioStarAppear", m_audioStarAppear);
    f("m_audioStarCancel", m_audioStarCancel);
    f("m_audioDarkStarAppear", m_audioDarkStarAppear);
    f("m_audioDarkStarCancel", m_audioDarkStarCancel);
}

void albumManagerScript::bindings(engine::Bindings& b) {
    b.method("AlbumClone", &albumManagerScript::AlbumClone);
    b.method("CancelAlbumClone", &albumManagerScript::CancelAlbumClone);
    b.method("UnlockAccept", &albumManagerScript::UnlockAccept);
    b.method("Slide", &albumManagerScript::Slide);
}

int albumManagerScript::WrapIndex(int _index, int _length) {
    // With 5 entries, index 7 gives 2 and index -1 gives 4. The length is tested first because a
    // remainder by zero is undefined.
    return _length > 0 ? engine::PositiveMod(_index, _length) : 0;
}

engine::Color albumManagerScript::Color(int _index) const {
    if (m_colors.empty()) {
        engine::Log::Warning("albumManagerScript : no cover colours, using white", this);
        return engine::Color::white();
    }
    return m_colors[size_t(WrapIndex(_index, colorCount()))];
}

engine::Color albumManagerScript::BgColor(int _index) const {
    if (m_bgColors.empty()) {
        engine::Log::Warning("albumManagerScript : no background colours, using white", this);
        return engine::Color::white();
    }
    // With 3 entries, index 5 reads entry 2 and index -4 reads entry 0. The early return above
    // also keeps the upper bound from being -1, which std::clamp does not allow here.
    return m_bgColors[size_t(std::clamp(_index, 0, int(m_bgColors.size()) - 1))];
}

// A sound hook names the event and posts nothing: the put-down knock is the only sound played.
void albumManagerScript::PlayHook(const std::string&) {}

void albumManagerScript::Slide(bool _rose) { PlayHook(_rose ? m_audioSliderUp : m_audioSliderDown); }

void albumManagerScript::Start() {
    saveData::LoadFirstSave();
    albumStackScript* stack = m_albumStack.get();
    albumScript* album = m_albumUse.get();
    if (stack) stack->setManager(this);
    const auto s = gameStateScript::GetAlbumLoad();
    using state = gameStateScript::albumLoadState;
    // Without a load request, an active save or an album object, the stack is the view. The later
    // branches use album unchecked because this test has ruled out null.
    if (s == state::none || !saveData::SaveActive() || !album) {
        if (album) album->gameObject().SetActive(false);
        if (stack) stack->Show();
    } else if (s == state::complete) {
        if (stack) stack->Show(false);
        // The sticker starts after 0.75 seconds. The result says whether one is pending; it is
        // passed to PhotoPlace and picks the feedback delay, by default 3.5 seconds instead of
        // 2.5.
        const bool k = CheckStickerUnlock(0.75f);
        album->PhotoPlace(gameStateScript::albumPage(), k);
        StartRoutine(PhotoFeedback(k ? m_photoAddDelaySticker : m_photoAddDelay));
    } else {
        if (stack) stack->Show(false);
        album->Show();
        album->ConfigureAlbum(gameStateScript::albumPage());
        album->SetPrevNextButtons(true);
        album->EvalStartButton(false);
        album->PanNone();
        CheckStickerUnlock(0);
        if (s == state::saveError) album->SaveError();
    }
    // The notice opens with input off for the stack, this object's group and the notice itself.
    // Update frees the notice when its panel has arrived, and the other two only after it has
    // closed.
    if (gameStateScript::ShowGameClearNotify() || debugForceUnlock) {
        PlayHook(m_audioUnlockDialogShow);
        if (stack) stack->SetInteractive(false);
        if (auto* group = GetComponent<engine::ui::CanvasGroup>()) group->set_interactable(false);
        if (auto* panel = m_unlockInfoPanel.get()) panel->set_anchoredPosition({0, -800});
        if (auto* info = m_unlockInfo.get()) {
            info->set_interactable(false);
            info->gameObject().SetActive(true);
        }
        m_unlockInfoShow = true;
    }
}

engine::Routine albumManagerScript::PhotoFeedback(float _delay) {
    co_await engine::Wait(_delay);
    PlayHook(m_audioPhotoAdd);
    vibrationScript::Trigger(vibrationScript::moment::photoPlace, 0);
}

// The shared pointer is taken by value, so the coroutine holds its own reference and the sprite
// outlives the wait.
engine::Routine albumManagerScript::DelayedUnlock(float _delay, std::shared_ptr<engine::Sprite> _sprite) {
    co_await engine::Wait(_delay);
    if (auto* unlock = m_stickerUnlock.get()) unlock->UnlockStickerInAlbum(_sprite, m_albumUse.get());
}

// True means a sticker was pending, even if no unlock object is set to play it; Start times the
// photo by that answer.
bool albumManagerScript::CheckStickerUnlock(float _delay) {
    std::shared_ptr<engine::Sprite> sprite = gameStateScript::GetStickerUnlock();
    if (!sprite) return false;
    if (_delay != 0) StartRoutine(DelayedUnlock(_delay, sprite));
    else if (auto* unlock = m_stickerUnlock.get())
        unlock->UnlockStickerInAlbum(sprite, m_albumUse.get());
    return true;
}

void albumManagerScript::Update() {
    const float dt = engine::Time::deltaTime;
    bool moving = false;
    // The value moves by 2 per second, so a full opening takes half a second: with 0.02 second
    // frames, 25 steps of 0.04. The clamp makes the value exactly 1, after which this branch no
    // longer runs, so the notice becomes interactive once.
    if (m_unlockInfoShow && m_unlockInfoLerp < 1) {
        moving = true;
        m_unlockInfoLerp = std::min(1.0f, m_unlockInfoLerp + 2 * dt);
        if (m_unlockInfoLerp >= 1)
            if (auto* info = m_unlockInfo.get()) info->set_interactable(true);
    } else if (!m_unlockInfoShow && m_unlockInfoLerp > 0) {
        moving = true;
        m_unlockInfoLerp = std::max(0.0f, m_unlockInfoLerp - 2 * dt);
        if (auto* dim = m_unlockInfoDim.get()) dim->set_alpha(m_unlockInfoLerp);
        if (m_unlockInfoLerp <= 0) {
            // Input returns only at 0, so the views behind stay blocked while the notice is still
            // closing.
            if (auto* stack = m_albumStack.get()) stack->SetInteractive(true);
            if (auto* group = GetComponent<engine::ui::CanvasGroup>()) group->set_interactable(true);
            if (auto* info = m_unlockInfo.get()) info->gameObject().SetActive(false);
        }
    }
    // This also runs on the last moving frame, so the panel ends where the curve puts 0 or 1. A
    // curve value of 0.25 places it at -600.
    if (moving)
        if (auto* panel = m_unlockInfoPanel.get())
            panel->set_anchoredPosition({0, engine::Lerp(-800, 0, m_unlockInfoCurve.Evaluate(m_unlockInfoLerp))});
}

void albumManagerScript::UnlockAccept() {
    PlayHook(m_audioUnlockDialogClose);
    m_unlockInfoShow = false;
}

void albumManagerScript::StackToAlbum(int _index) {
    vibrationScript::Trigger(vibrationScript::moment::albumStackLift, 0);
    albumStackScript* stack = m_albumStack.get();
    albumScript* album = m_albumUse.get();
    if (stack) stack->PanOut();
    // The stack position is first turned into a file index. The result decides below between
    // showing the stored album and starting a new one in its place.
    const bool loaded = saveData::Load(saveData::GetFileIndex(_index));
    if (!album) return;
    album->Show();
    // An album that cannot be read leaves the list; its colour goes to a new album.
    if (loaded) album->ConfigureAlbum();
    else
        album->NewAlbum(saveData::RemoveMissingSave(_index), false);
    album->PanIn(false);
}

void albumManagerScript::NewAlbum(int _color, bool _clone) {
    if (auto* stack = m_albumStack.get()) stack->PanOut();
    albumScript* album = m_albumUse.get();
    if (!album) return;
    album->Show();
    album->NewAlbum(_color, _clone);
    album->PanIn(false);
}

void albumManagerScript::CancelAlbumClone() {
    if (auto* stack = m_albumStack.get()) stack->PanOut();
    albumScript* album = m_albumUse.get();
    if (!album) return;
    album->Show();
    // Page -1 comes before stage page 0, so the album reopens ahead of its stage pages. The
    // reversed pan answers the reversed one that AlbumClone started.
    album->ConfigureAlbum(-1);
    album->PanIn(true);
}

void albumManagerScript::AlbumSelect(albumStackScript::panInType _type) {
    // Deleting is the one selection that reverses the album's pan; the stack gets the type
    // unchanged.
    if (auto* album = m_albumUse.get()) album->PanOut(_type == albumStackScript::panInType::delete_);
    if (auto* stack = m_albumStack.get()) stack->PanIn(_type);
}

void albumManagerScript::AlbumClone() {
    PlayHook(m_audioStartClone);
    if (auto* album = m_albumUse.get()) album->PanOut(true);
    if (auto* stack = m_albumStack.get()) stack->PanIn(albumStackScript::panInType::selectClone);
}
