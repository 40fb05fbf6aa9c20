// The announcement of a newly unlocked sticker: an envelope with the sticker plays the animator
// state "sticker_unlock", then a ball flies along a curve to the button the sticker is found under
// (photo mode in a stage, the sticker collection in the album). The state's events call BallMove and
// UnlockComplete.
#pragma once

#include <array>
#include <memory>

#include "engine/core/core.h"
#include "engine/math/vector.h"
#include "stage/stageScreens.h"

class gameScript;
class albumScript;
namespace engine {
class Animator;
class Sprite;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

class stickerUnlockScript : public stageStickerUnlock {
    ENGINE_COMPONENT(stickerUnlockScript)
public:
    // Binds the stage controller and prepares the ball's path.
    void Init(gameScript* game) override;
    void UnlockSticker(std::shared_ptr<engine::Sprite> sprite) override;
    void UnlockStickerInAlbum(std::shared_ptr<engine::Sprite> sprite, albumScript* album);
    bool sequenceActive() const override { return m_sequenceActive; }

    // Animation events.
    void BallMove();
    void UnlockComplete();

    void LateUpdate() override;
    void fields(engine::Fields& f) override;
    void bindings(engine::Bindings& b) override;

    // The curve parameter for a ball lerp: slow at first, then faster.
    static float BallT(float lerp);
    // The cubic curve through the four control points at t (de Casteljau).
    static engine::Vector2 Bezier(const std::array<engine::Vector2, 4>& p, float t);

    engine::Ref<engine::ui::RectTransform> m_envelope, m_sticker, m_ball;
    engine::Ref<gameScript> m_game;
    engine::Ref<albumScript> m_album;
    engine::Ref<engine::Animator> m_animator;
    engine::Ref<engine::ui::Image> m_stickerImage;
    bool m_sequenceActive = false;
    bool m_ballAnimate = false;
    float m_ballLerp = 0.0f;
    std::array<engine::Vector2, 4> m_ballBezier{};

private:
    void Setup();
    void Begin(std::shared_ptr<engine::Sprite> sprite);
    void SetEnds(engine::Vector2 offset);
};
