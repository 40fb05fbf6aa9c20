/*
 * Plays the unlock announcement: it sets the sticker's picture, starts the animator state and
 * flies a ball along a cubic curve to a button. UnlockSticker and UnlockStickerInAlbum share Begin
 * and SetEnds but measure the way from ball to button differently. After that the animation events
 * lead: BallMove starts the flight, LateUpdate advances it, and UnlockComplete hides the object,
 * puts the ball back and pulses the button. Setup must run before SetEnds, because it stores the
 * resting position the whole curve is built from.
 */
#include "album/stickerUnlockScript.h"

#include "album/albumScript.h"
#include "engine/core/bindings.h"
#include "engine/math/mathf.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "stage/gameScript.h"
#include "state/statsScript.h"

using engine::Vector2;
namespace ui = engine::ui;

ENGINE_REGISTER_COMPONENT(stickerUnlockScript)

namespace {

// Lerp gained per second, so a flight lasts 1 / 1.5, about 0.67 seconds.
constexpr float kBallSpeed = 1.5f;
const Vector2 kButtonOffset{19, -17};
const Vector2 kBendOffset{150, -50};

// Whole art units, halves to even, so the art never sits between pixels.
Vector2 Snap(Vector2 v) { return {engine::Round(v.x), engine::Round(v.y)}; }

// The pivot of a rect in screen pixels of its canvas's target.
Vector2 ScreenPivot(const ui::RectTransform& rect) {
    // Corners 0 and 2 are opposite, so their difference is the size. With a width of 80 and a
    // pivot of 0.5, the point lies 40 past corner 0.
    Vector2 corners[4];
    rect.GetWorldCorners(corners);
    const Vector2 size = corners[2] - corners[0];
    return {corners[0].x + size.x * rect.pivot().x, corners[0].y + size.y * rect.pivot().y};
}

}  // namespace

void stickerUnlockScript::fields(engine::Fields& f) {
    f("m_envelope", m_envelope);
    f("m_sticker", m_sticker);
    f("m_ball", m_ball);
}

void stickerUnlockScript::bindings(engine::Bindings& b) {
    b.method("BallMove", &stickerUnlockScript::BallMove);
    b.method("UnlockComplete", &stickerUnlockScript::UnlockComplete);
}

// Cubing gives the slow start: half way through the time, 0.5 becomes 0.125. The clamp holds the
// ball at the end of the curve while the lerp keeps growing past 1.
float stickerUnlockScript::BallT(float lerp) { return engine::Clamp01(lerp * lerp * lerp); }

Vector2 stickerUnlockScript::Bezier(const std::array<Vector2, 4>& p, float t) {
    const Vector2 a = p[0] + (p[1] - p[0]) * t;
    const Vector2 b = p[1] + (p[2] - p[1]) * t;
    const Vector2 c = p[2] + (p[3] - p[2]) * t;
    const Vector2 ab = a + (b - a) * t;
    const Vector2 bc = b + (c - b) * t;
    return ab + (bc - ab) * t;
}

void stickerUnlockScript::Init(gameScript* game) {
    m_game = game;
    Setup();
}

void stickerUnlockScript::Setup() {
    m_animator = gameObject().GetComponent<engine::Animator>();
    if (ui::RectTransform* sticker = m_sticker.get()) m_stickerImage = sticker->gameObject().GetComponent<ui::Image>();
    // The ball's current position becomes the start of the curve, so this must run while the ball
    // is at rest, not in mid-flight.
    if (ui::RectTransform* ball = m_ball.get()) m_ballBezier[0] = ball->anchoredPosition();
    m_ballBezier[1] = m_ballBezier[0] + Vector2{50, 0};
}

void stickerUnlockScript::Begin(std::shared_ptr<engine::Sprite> sprite) {
    m_sequenceActive = true;
    if (ui::Image* image = m_stickerImage.get()) {
        image->set_sprite(std::move(sprite));
        image->SetNativeSize();
    }
    gameObject().SetActive(true);
    if (engine::Animator* animator = m_animator.get()) animator->Play("sticker_unlock");
}

// The offset is the way from the resting ball to the button, in the ball's own units. With the
// ball at (0, 0) and an offset of (100, 40), the end is (119, 23) and the control point before it
// is (269, -27), which makes the ball swing out in x and come back.
void stickerUnlockScript::SetEnds(Vector2 offset) {
    m_ballBezier[3] = m_ballBezier[0] + offset + kButtonOffset;
    m_ballBezier[2] = m_ballBezier[3] + kBendOffset;
}

void stickerUnlockScript::UnlockSticker(std::shared_ptr<engine::Sprite> sprite) {
    Begin(std::move(sprite));
    gameScript* game = m_game.get();
    ui::RectTransform* ball = m_ball.get();
    ui::Button* button = game != nullptr ? game->m_photomodeButton.get() : nullptr;
    auto* buttonRect = button != nullptr ? button->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    if (ball != nullptr && buttonRect != nullptr) {
        const ui::Canvas* canvas = ball->canvas();
        const float scale = canvas != nullptr ? static_cast<float>(canvas->scaleFactor()) : 1.0f;
        // Both pivots are in screen pixels, while anchored positions are in canvas units. At a
        // scale factor of 2, a gap of 300 pixels is 150 units.
        SetEnds((ScreenPivot(*buttonRect) - ScreenPivot(*ball)) / scale);
    } else {
        // Without a ball or button to measure, the curve still gets valid ends, a short loop to
        // the fixed button offset.
        SetEnds({});
    }
    // The stage interface stays off until UnlockComplete turns it on again.
    if (game != nullptr) game->m_interfaceActive = false;
}

void stickerUnlockScript::UnlockStickerInAlbum(std::shared_ptr<engine::Sprite> sprite, albumScript* album) {
    m_album = album;
    // This path does not go through Init, so the references and the start of the curve are
    // prepared here.
    Setup();
    Begin(std::move(sprite));
    ui::Button* button = album != nullptr ? album->m_stickerButton.get() : nullptr;
    ui::RectTransform* ball = m_ball.get();
    if (button == nullptr || ball == nullptr) {
        SetEnds({});
        return;
    }
    album->SetStickerButtonAlpha(0.0f);
    // Lifted out of its group so it draws over the envelope; its local values stay.
    engine::Transform& t = button->gameObject().transform();
    if (engine::Transform* parent = t.parent())
        if (engine::Transform* grand = parent->parent()) t.SetParent(grand, false);
    // Measured only after the button has its new parent: keeping local values under another parent
    // can move it on screen, and the ball has to reach the place where it ends up.
    auto* buttonRect = button->gameObject().GetComponent<ui::RectTransform>();
    auto* albumRect = album->gameObject().GetComponent<ui::RectTransform>();
    engine::Object* cameraObject = engine::FindObject("Canvas Camera");
    const engine::Camera* camera = cameraObject != nullptr ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    // Both points are converted into the album's own rectangle, so their difference is free of
    // screen scale. If either conversion fails, the zero offset is used.
    Vector2 buttonPoint, ballPoint;
    if (buttonRect != nullptr && albumRect != nullptr &&
        ui::RectTransform::ScreenPointToLocalPointInRectangle(*albumRect, ScreenPivot(*buttonRect), camera,
                                                              buttonPoint) &&
        ui::RectTransform::ScreenPointToLocalPointInRectangle(*albumRect, ScreenPivot(*ball), camera, ballPoint))
        SetEnds(buttonPoint - ballPoint);
    else
        SetEnds({});
}

void stickerUnlockScript::BallMove() {
    m_ballAnimate = true;
    m_ballLerp = 0.0f;
}

void stickerUnlockScript::LateUpdate() {
    ui::RectTransform* envelope = m_envelope.get();
    ui::RectTransform* sticker = m_sticker.get();
    if (envelope != nullptr) {
        const Vector2 e = envelope->anchoredPosition();
        // Taken before the envelope is snapped, as the rounding would be lost afterwards. An
        // envelope at y 10.4 snaps to 10 and leaves 0.4; a sticker at 5.3 then rounds from 5.7 to
        // 6. Only y carries the remainder over; x is rounded by itself.
        const float remainder = e.y - engine::Round(e.y);
        envelope->set_anchoredPosition(Snap(e));
        // The sticker rides in the envelope: it keeps the envelope's rounding so the two move as one.
        if (sticker != nullptr) {
            const Vector2 s = sticker->anchoredPosition();
            sticker->set_anchoredPosition({engine::Round(s.x), engine::Round(s.y + remainder)});
        }
    }
    if (m_ballAnimate) {
        m_ballLerp += engine::Time::deltaTime * kBallSpeed;
        if (ui::RectTransform* ball = m_ball.get())
            ball->set_anchoredPosition(Snap(Bezier(m_ballBezier, BallT(m_ballLerp))));
    }
}

void stickerUnlockScript::UnlockComplete() {
    m_sequenceActive = false;
    m_ballAnimate = false;
    gameObject().SetActive(false);
    // Back to the stored start, so that the next Setup reads the resting position rather than the
    // end of this flight.
    if (ui::RectTransform* ball = m_ball.get()) ball->set_anchoredPosition(m_ballBezier[0]);
    if (gameScript* game = m_game.get()) {
        game->m_interfaceActive = true;
        game->PulsePhotomode();
        statsScript::StickerAwardEffect();
    }
    if (albumScript* album = m_album.get()) album->PulseStickerButton();
}
