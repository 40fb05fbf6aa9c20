// The frame's render phases: cameras by depth with their bound UI, overlays by order, capture taps
// with and without the UI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/render_world.h"
#include "render_rig.h"

using namespace render_test;

namespace {

using Rows = std::vector<std::string>;

void Fill(Framebuffer& fb, int x, int y, char c) { fb.SetPixel(x, y, PaletteColor(c)); }

}  // namespace

TEST(RenderPhases, CamerasByDepthThenOverlaysThenTapsWithAndWithoutUI) {
    Rig rig(8, 4);
    Graphics::SetSize(8, 4);
    // The front camera is attached first: depth, not attachment, puts it last.
    rig.camera->set_targetTexture(nullptr);
    Object* fo = rig.world.CreateObject("front");
    fo->transform().set_position({0, 0, -10});
    auto* front = fo->AddComponent<Camera>();
    front->CopyFrom(*rig.camera);
    front->set_depth(1);
    front->set_clearFlags(CameraClearFlags::Nothing);
    front->set_cullingMask(1 << 3);
    rig.camera->set_backgroundColor(Color(0, 0, 1, 1));
    rig.camera->set_cullingMask(~(1 << 3));
    rig.Add("back art", SolidSprite(2, 2, 'R'), rig.Px(1, 1));
    rig.Add("front art", SolidSprite(2, 2, 'G'), rig.Px(2, 2))->gameObject().layer = 3;

    RenderPhases& phases = RenderWorld::Of(rig.world).phases;
    std::vector<std::string> calls;
    phases.AddAfterCamera([&](Camera& c, Framebuffer& fb) {
        calls.push_back("after " + c.gameObject().name);
        Fill(fb, 7, 0, &c == front ? 'M' : 'Y');  // the front camera's mark covers the back one's
        Fill(fb, &c == front ? 6 : 5, 0, &c == front ? 'M' : 'Y');
    });
    phases.AddOverlay([&](Framebuffer& fb) { calls.push_back("overlay 2"), Fill(fb, 0, 3, 'W'); }, 2);
    phases.AddOverlay([&](Framebuffer& fb) { calls.push_back("overlay 1"), Fill(fb, 0, 3, 'C'), Fill(fb, 1, 3, 'C'); },
                      1);
    Framebuffer withUI, withoutUI;
    phases.AddCaptureTap([&](const Framebuffer& f) { calls.push_back("tap ui"), withUI = f; }, true);
    phases.AddCaptureTap([&](const Framebuffer& f) { calls.push_back("tap plain"), withoutUI = f; }, false, true);

    rig.world.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, (Rows{"tap plain", "after Camera", "after front", "overlay 1", "overlay 2", "tap ui"}));
    EXPECT_EQ(Picture(withUI), (Rows{"BBBBBYMM", "BRRBBBBB", "BRGGBBBB", "WCGGBBBB"}));
    EXPECT_EQ(Picture(withoutUI), (Rows{"BBBBBBBB", "BRRBBBBB", "BRGGBBBB", "BBGGBBBB"}));
    ExpectGolden(withUI, "phases_with_ui");
    ExpectGolden(withoutUI, "phases_without_ui");

    // The one-shot tap is gone: the next frame renders the cameras once.
    calls.clear();
    rig.world.Step(1.0f / 60.0f);
    EXPECT_EQ(calls, (Rows{"after Camera", "after front", "overlay 1", "overlay 2", "tap ui"}));
    EXPECT_EQ(withUI, Graphics::framebuffer());
}

TEST(RenderPhases, CaptureCopyRendersOnceWithItsUIAndReadsARectangle) {
    Rig rig(8, 8);
    rig.Add("s", SolidSprite(2, 2, 'R'), rig.Px(5, 1));
    int uiCalls = 0;
    RenderWorld::Of(rig.world).phases.AddAfterCamera([&](Camera&, Framebuffer& fb) { ++uiCalls, Fill(fb, 0, 7, 'W'); });
    Object* o = rig.world.CreateObject("capture");
    auto* capture = o->AddComponent<Camera>();
    capture->set_enabled(false);  // rendered by hand only
    capture->CopyFrom(*rig.camera);
    auto target = RenderTarget::GetTemporary(8, 8);
    capture->set_targetTexture(target);
    capture->Render();
    EXPECT_EQ(uiCalls, 1);
    // Bottom-left origin: (0, 0) of size 3 x 2 is the bottom rows' left corner.
    EXPECT_EQ(Picture(target->ReadPixels(0, 0, 3, 2)), (Rows{"...", "W.."}));
    EXPECT_EQ(Picture(target->ReadPixels(4, 6, 4, 2)), (Rows{"....", ".RR."}));
    RenderTarget::ReleaseTemporary(target);
}
