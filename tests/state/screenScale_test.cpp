// The pixel scale and what it is applied to.
#include "state/screenScaleScript.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "state/Display.h"
#include "state/titleBackgroundPan.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

struct Case {
    int width, height, scale;
    float ortho;
};
const Case kCases[] = {
    {1280, 720, 2, 1.8f},  // 1 raised to 2 on a screen of at least 1280 x 720
    {1920, 1080, 2, 2.7f}, {2560, 1440, 3, 2.4f}, {800, 600, 1, 3.0f},  // not raised
    {1200, 800, 1, 4.0f},                                               // 800 >= 720 but 1200 < 1280: not raised
    {1366, 700, 1, 3.5f},                                               // 1366 >= 1280 but 700 < 720: not raised
    {640, 360, 1, 1.8f},                                                // below one step: never 0
    {3840, 2160, 4, 2.7f},
};

TEST(ScreenScale, TheScaleFollowsTheScreenSize) {
    for (const auto& c : kCases) {
        const int s = screenScaleScript::PixelScale(c.width, c.height);
        EXPECT_EQ(s, c.scale) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(screenScaleScript::OrthographicSize(c.height, s), c.ortho) << c.width << " x " << c.height;
    }
}

TEST(ScreenScale, CamerasCanvasesAndPansTakeTheScale) {
    World world;
    Object* o = world.CreateObject("Scale");
    auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
    Object* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    auto* scaler = canvas->AddComponent<ui::Canvas>();
    scaler->set_referenceResolution({800, 400});  // the fixed factor replaces its own choice
    auto* pan = world.CreateObject("Background")->AddComponent<titleBackgroundPan>();
    auto* script = o->AddComponent<screenScaleScript>();
    script->m_cameras = {camera};
    script->m_canvases = {canvas};
    script->m_pans = {pan};

    script->SetResolution(2560, 1440);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 2.4f);
    EXPECT_EQ(scaler->scaleFactor(), 3);
    EXPECT_FLOAT_EQ(pan->m_orthoSize, 2.4f);
    EXPECT_EQ(pan->m_pixelScale, 3.0f);

    // At start it takes the current screen (1280 x 720 without a backend).
    world.Step(0.016f);
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 1.8f);
    EXPECT_EQ(scaler->scaleFactor(), 2);
    EXPECT_EQ(Display::DPI(), Screen::dpi());
}

}  // namespace
