// Small UIs built in code on an overlay canvas over a resized main framebuffer.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/input.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace ui_test {

using namespace engine;
using namespace engine::ui;

// Each test gets a fresh fixture and so its own World, but Input and Graphics are static state
// shared by the whole process, which is why both SetUp and TearDown reset them.
class UiRig : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // Pixel checks in the tests count on this 200 x 100 frame.
        Graphics::SetSize(200, 100);
        canvasObject = world.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<GraphicRaycaster>();
    }
    void TearDown() override {
        Graphics::SetSize(Graphics::kDefaultWidth, Graphics::kDefaultHeight);
        Input::Reset();
    }

    // An element with explicit anchors, pivot, anchored position and size delta.
    RectTransform* Element(const std::string& name, Object* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                           Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        // A null parent puts the element directly under the rig's canvas.
        Object* o = world.CreateObject(name, parent ? &parent->transform() : &canvasObject->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->set_anchorMin(anchorMin);
        rt->set_anchorMax(anchorMax);
        rt->set_pivot(pivot);
        rt->set_anchoredPosition(pos);
        rt->set_sizeDelta(size);
        return rt;
    }
    // An element whose bottom-left corner sits at (x, y) of its parent's rect.
    RectTransform* Box(const std::string& name, Object* parent, float x, float y, float w, float h) {
        // With both anchors and the pivot at the corner, the size delta is the size itself. A 40 x
        // 40 box at (30, 30) in a parent at (20, 20) covers 50 to 90 on the canvas.
        return Element(name, parent, {0, 0}, {0, 0}, {x, y}, {w, h}, {0, 0});
    }
    Image* ImageBox(const std::string& name, Object* parent, float x, float y, float w, float h,
                    Color c = Color::white()) {
        auto* img = Box(name, parent, x, y, w, h)->gameObject().AddComponent<Image>();
        img->set_color(c);
        return img;
    }

    World world;
    // Both point into world, so they are valid only while it lives.
    Object* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// The checks are non-fatal, so one failure reports every component that differs.
inline void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

}  // namespace ui_test
