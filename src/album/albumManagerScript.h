// The album scene's controller: decides at start whether the stack or an open album shows, places a
// newly finished stage's photo, plays a pending sticker unlock, shows the one-time game-clear notice,
// keeps the cover colour tables and moves between the two views.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "album/albumStackScript.h"
#include "engine/core/core.h"
#include "engine/math/curve.h"
#include "engine/math/vector.h"

class albumScript;
class stickerUnlockScript;
namespace engine {
class Sprite;
namespace ui {
class CanvasGroup;
class RectTransform;
}  // namespace ui
}  // namespace engine

class albumManagerScript : public engine::Component {
    ENGINE_COMPONENT(albumManagerScript)
public:
    std::vector<engine::Color> m_colors, m_bgColors;
    engine::Ref<albumStackScript> m_albumStack;
    engine::Ref<albumScript> m_albumUse;
    engine::Ref<stickerUnlockScript> m_stickerUnlock;
    engine::Ref<engine::ui::CanvasGroup> m_unlockInfo, m_unlockInfoDim;
    engine::Ref<engine::ui::RectTransform> m_unlockInfoPanel;
    engine::AnimationCurve m_unlockInfoCurve;
    float m_unlockInfoLerp = 0;
    bool m_unlockInfoShow = false;
    float m_photoAddDelay = 2.5f, m_photoAddDelaySticker = 3.5f;
    bool debugForceUnlock = false;

    // Sound hooks: only tested for emptiness.
    std::string m_audioUnlockDialogShow = "dialog_box", m_audioUnlockDialogClose = "ui_yes",
                m_audioSliderDown = "ui_slider_down", m_audioSliderUp = "ui_slider_up",
                m_audioStarStop = "complete_sparkle_stop", m_audioDarkStarStop = "dark_star_sparkle_stop";
    std::string m_audioStartClone, m_audioAlbumReturnAction, m_audioAlbumNameEntryStart, m_audioAlbumNameEntrySuccess,
        m_audioShowStickers, m_audioStageStart, m_audioStarStart, m_audioDarkStarStart, m_audioPlaybackDialogShow,
        m_audioPlaybackDialogStart, m_audioPlaybackDialogClose, m_audioPhotoAdd, m_audioAdvanceAppear,
        m_audioAdvanceCancel, m_audioStarAppear, m_audioStarCancel, m_audioDarkStarAppear, m_audioDarkStarCancel;

    // Cover colour: the table wraps, so any index from a file finds a colour; white with a warning
    // for an empty table.
    engine::Color Color(int _index) const;
    // Background colour: indexes past either end take the nearest entry.
    engine::Color BgColor(int _index) const;
    int colorCount() const { return int(m_colors.size()); }
    // The positive remainder of an index by a table length (0 for an empty table).
    static int WrapIndex(int _index, int _length);

    void StackToAlbum(int _index);
    void NewAlbum(int _color, bool _clone);
    void AlbumSelect(albumStackScript::panInType _type);
    void AlbumClone();
    void CancelAlbumClone();
    void UnlockAccept();
    bool CheckStickerUnlock(float _delay);
    void Slide(bool _rose);
    // Posts a sound hook; an empty hook posts nothing.
    static void PlayHook(const std::string& _hook);

    void Start() override;
    void Update() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

private:
    engine::Routine PhotoFeedback(float _delay);
    engine::Routine DelayedUnlock(float _delay, std::shared_ptr<engine::Sprite> _sprite);
};
