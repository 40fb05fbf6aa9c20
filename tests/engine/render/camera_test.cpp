#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "render_rig.h"

using namespace render_test;
using Rows = std::vector<std::string>;

namespace {
void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Rig rig(800, 400);  // size 2, 100 pixels per unit
    rig.camera->transform().set_position({1, 2, -10});
    EXPECT_FLOAT_EQ(rig.camera->pixelsPerUnit(), 100.0f);
    expectNear(rig.camera->WorldToScreenPoint({1, 2, 0}), {400, 200, 10});
    expectNear(rig.camera->WorldToScreenPoint({-3, 0, 5}), {0, 0, 15});  // bottom-left corner
    expectNear(rig.camera->ScreenToWorldPoint({800, 400, 10}), {5, 4, 0});
    expectNear(rig.camera->WorldToViewportPoint({1, 2, 0}), {0.5f, 0.5f, 10});
    Vector3 w{0.37f, -1.21f, 3};
    expectNear(rig.camera->ScreenToWorldPoint(rig.camera->WorldToScreenPoint(w)), w);
}

TEST(CameraTest, ProjectionShearShiftsByDepthUntilReset) {
    Rig rig(8, 1);
    rig.camera->transform().set_position({0, 0, -1});
    rig.Add("near", SolidSprite(1, 1, 'R'), rig.Px(2, 0, 0));
    rig.Add("far", SolidSprite(1, 1, 'G'), rig.Px(2, 0, 1));
    Matrix4x4 p = rig.camera->projectionMatrix();
    // x gains 0.5 clip units per unit of depth: 2 pixels on an 8-pixel target.
    p.at(0, 2) = 0.5f;
    rig.camera->set_projectionMatrix(p);
    EXPECT_EQ(rig.Frame(), (Rows{"....R.G."}));  // depths 1 and 2
    // A copy at half the size keeps the shear and zooms: the sprites double, the shear stays in pixels.
    Object* o = rig.world.CreateObject("capture");
    auto* capture = o->AddComponent<Camera>();
    capture->CopyFrom(*rig.camera);
    capture->set_enabled(false);
    auto target = std::make_shared<RenderTarget>(8, 1);
    capture->set_targetTexture(target);
    capture->set_orthographicSize(rig.camera->orthographicSize() / 2);
    capture->Render();
    EXPECT_EQ(Picture(target->image()), (Rows{"..RRGG.."}));
    rig.camera->ResetProjectionMatrix();
    EXPECT_EQ(rig.Frame(), (Rows{"..R....."}));
}

TEST(CameraTest, CamerasCompositeByDepthAndCullByLayer) {
    Rig rig(4, 1);
    rig.camera->set_depth(1);
    rig.camera->set_clearFlags(CameraClearFlags::Nothing);
    rig.camera->set_cullingMask(1 << 8);
    auto* top = rig.Add("top", SolidSprite(1, 1, 'R'), rig.Px(1, 0));
    top->gameObject().layer = 8;
    auto* below = rig.Add("below", SolidSprite(1, 1, 'G'), rig.Px(2, 0));
    // A second camera with lower depth renders first and clears to blue; it sees only layer 0.
    Object* o = rig.world.CreateObject("Back");
    o->transform().set_position({0, 0, -10});
    auto* back = o->AddComponent<Camera>();
    back->CopyFrom(*rig.camera);
    back->set_depth(0);
    back->set_clearFlags(CameraClearFlags::SolidColor);
    back->set_backgroundColor(Color::blue());
    back->set_cullingMask(1);
    EXPECT_EQ(rig.Frame(), (Rows{"BRGB"}));
    back->set_enabled(false);  // now nothing clears: the front camera draws over the last frame
    below->set_sprite(SolidSprite(1, 1, 'Y'));
    EXPECT_EQ(rig.Frame(), (Rows{"BRGB"}));
}

TEST(CameraTest, DisabledCopyRendersOnceIntoATemporaryTargetAndReadsBack) {
    Rig rig(8, 8);
    rig.Add("s", SolidSprite(2, 2, 'R'), rig.Px(5, 1));
    Object* o = rig.world.CreateObject("captureCamera");
    auto* capture = o->AddComponent<Camera>();
    capture->set_enabled(false);
    capture->CopyFrom(*rig.camera);
    auto target = RenderTarget::GetTemporary(8, 8);
    capture->set_targetTexture(target);
    capture->set_orthographicSize(0.04f);  // 8 pixels span 0.08 units
    capture->Render();
    // Bottom-left origin: the block from (4, 5) of size 4 x 3 holds rows 0..2 from the top.
    Framebuffer block = target->ReadPixels(4, 5, 4, 3);
    EXPECT_EQ(Picture(block), (Rows{"....", ".RR.", ".RR."}));
    RenderTarget::ReleaseTemporary(target);
    auto again = RenderTarget::GetTemporary(8, 8);
    EXPECT_EQ(again, target);
    EXPECT_EQ(again->image().GetPixel(5, 1), Color32(0, 0, 0, 0));  // handed back cleared
}

TEST(CameraTest, WorldStepRendersIntoItsOwnMainFramebufferWithoutTarget) {
    Rig rig(4, 2);
    Graphics::SetSize(4, 2);
    rig.camera->set_targetTexture(nullptr);
    rig.Add("s", SolidSprite(1, 1, 'G'), rig.Px(3, 1));
    rig.world.Step(0.016f);
    EXPECT_EQ(Picture(Graphics::framebuffer()), (Rows{"....", "...G"}));
    EXPECT_EQ(Camera::main(), rig.camera);
    {
        // A second world has a frame of its own at the default size; the first keeps its picture.
        World other;
        EXPECT_EQ(Graphics::width(), Graphics::kDefaultWidth);
        EXPECT_EQ(Camera::main(), nullptr);
        other.Step(0.016f);
    }
    EXPECT_EQ(Picture(Graphics::framebuffer()), (Rows{"....", "...G"}));
}
