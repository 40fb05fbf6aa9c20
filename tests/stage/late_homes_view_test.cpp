// The partner's living room window: once the stage runs, the skyline behind it sits in the window's
// glass (within a few pixels) while the camera looks at the room, and slides the other way, by its factor, as the view pans.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sprite_mask.h"
#include "props/parallaxScript.h"
#include "stage/gameScript.h"
#include "stage_play_fixture.h"

using namespace engine;

namespace {

class PartnerWindow : public stage_play::StagePlayer {};

TEST_F(PartnerWindow, TheSkylineSitsInTheGlassAndSlidesAsTheViewPans) {
    Start("7_partnerApt");
    ASSERT_FALSE(HasFatalFailure());
    parallaxScript* layer = room->GetComponentInChildren<parallaxScript>(true);
    SpriteMask* glass = nullptr;
    for (SpriteMask* m : room->GetComponentsInChildren<SpriteMask>(true))
        if (m->gameObject().name == "WindowView") glass = m;
    ASSERT_TRUE(layer && glass && glass->sprite());
    Settle(0.2f);
    const Sprite& s = *glass->sprite();
    const Vector3 at = glass->transform().position();
    const Vector2 centre{at.x + (static_cast<float>(s.width()) / 2 - s.pivot().x) / 100.0f,
                         at.y + (static_cast<float>(s.height()) / 2 - s.pivot().y) / 100.0f};
    const Vector3 before = layer->transform().position();
    EXPECT_LT(std::fabs(before.x - centre.x), 0.05f) << before.x << " vs " << centre.x;
    EXPECT_LT(std::fabs(before.y - centre.y), 0.05f) << before.y << " vs " << centre.y;

    // Pan the view right: the skyline follows at a fraction of the camera's step.
    game->m_camera.offset = game->m_camera.offset + Vector3{0.5f, 0, 0};
    game->UpdateCamera();
    Settle(0.2f);
    const Vector3 after = layer->transform().position();
    EXPECT_GT(after.x, before.x);
    EXPECT_LT(after.x - before.x, 0.5f);
    Stop();
}

}  // namespace
