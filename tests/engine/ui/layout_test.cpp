// Rect placement under resize and scale, the vertical layout with a content size fitter, and the
// scroll view's normalised position.
#include "engine/render/sprite.h"
#include "engine/ui/slider.h"
#include "ui_rig.h"

namespace ui_test {
namespace {

using RectLayout = UiRig;

TEST_F(RectLayout, AnchorsPivotAndSizeFollowTheCanvasThroughResizeAndScale) {
    RectTransform* stretch = Element("Stretch", nullptr, {0, 0}, {1, 1}, {0, 0}, {-20, -10});
    RectTransform* corner = Element("Corner", nullptr, {1, 1}, {1, 1}, {-5, -5}, {30, 20}, {1, 1});
    RectTransform* inner = Element("Inner", &corner->gameObject(), {0.5f, 0}, {0.5f, 0}, {0, 2}, {10, 4}, {0.5f, 0});
    canvas->set_referenceResolution({200, 100});
    struct Case {
        int w, h, scale;
        Rect stretch, corner, inner;
    };
    const Case cases[] = {
        {200, 100, 1, {10, 5, 180, 90}, {165, 75, 30, 20}, {175, 77, 10, 4}},
        {400, 200, 2, {10, 5, 180, 90}, {165, 75, 30, 20}, {175, 77, 10, 4}},
        // 2.5 x 2 of the reference: the whole scale that fits is 2, and the canvas gets wider.
        {500, 200, 2, {10, 5, 230, 90}, {215, 75, 30, 20}, {225, 77, 10, 4}},
        // Smaller than the reference still draws at scale 1.
        {150, 80, 1, {10, 5, 130, 70}, {115, 55, 30, 20}, {125, 57, 10, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Graphics::SetSize(c.w, c.h);
        EXPECT_EQ(canvas->scaleFactor(), c.scale);
        ExpectRect(stretch->canvasRect(), c.stretch.x, c.stretch.y, c.stretch.width, c.stretch.height);
        ExpectRect(corner->canvasRect(), c.corner.x, c.corner.y, c.corner.width, c.corner.height);
        ExpectRect(inner->canvasRect(), c.inner.x, c.inner.y, c.inner.width, c.inner.height);
        Vector2 w[4];
        inner->GetWorldCorners(w);
        EXPECT_FLOAT_EQ(w[0].x, c.inner.x * float(c.scale));
        EXPECT_FLOAT_EQ(w[2].y, (c.inner.y + c.inner.height) * float(c.scale));
    }
    ExpectRect(inner->rect(), -5, 0, 10, 4);

    // A screen point lands in the rect's local space around its pivot, through the scale.
    Graphics::SetSize(400, 200);
    Vector2 local;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*inner, {2 * 176.0f, 2 * 78.0f}, nullptr, local));
    EXPECT_FLOAT_EQ(local.x, -4);  // the pivot is at the bottom centre, x 180
    EXPECT_FLOAT_EQ(local.y, 1);
    EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*inner, {2 * 176.0f, 2 * 78.0f}));
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(*inner, {2 * 170.0f, 2 * 78.0f}));
}

TEST_F(RectLayout, SetNativeSizeTakesTheSpritePixels) {
    auto tex = std::make_shared<Texture>(12, 7, Color32{255, 0, 0, 255});
    Image* img = Element("Icon", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject().AddComponent<Image>();
    img->set_sprite(Sprite::Create(tex, {0, 0, 12, 7}));
    img->SetNativeSize();
    ExpectRect(img->rectTransform()->canvasRect(), -6, -3.5f, 12, 7);  // pivot on the anchors' point
}

// A list: rows stacked under padding and spacing, the content as tall as its rows.
class ListLayout : public UiRig {
protected:
    void SetUp() override {
        UiRig::SetUp();
        content = Element("Content", nullptr, {0, 1}, {1, 1}, {0, 0}, {-100, 0}, {0, 1});
        group = content->gameObject().AddComponent<VerticalLayoutGroup>();
        group->padding() = {2, 3, 4, 6};
        group->set_spacing(3);
        group->set_childControlHeight(true);
        content->gameObject().AddComponent<ContentSizeFitter>()->set_verticalFit(FitMode::PreferredSize);
    }
    RectTransform* Row(const std::string& name, float preferred) {
        RectTransform* r = Box(name, &content->gameObject(), 50, 50, 7, 99);
        if (preferred >= 0) r->gameObject().AddComponent<LayoutElement>()->set_preferredHeight(preferred);
        return r;
    }
    RectTransform* content = nullptr;
    VerticalLayoutGroup* group = nullptr;
};

TEST_F(ListLayout, RowsStackInSiblingOrderAndTheContentFitsThem) {
    RectTransform* a = Row("A", 10);
    RectTransform* hidden = Row("Hidden", 50);
    hidden->gameObject().SetActive(false);
    RectTransform* free = Row("Free", 50);
    free->GetComponent<LayoutElement>()->set_ignoreLayout(true);
    RectTransform* label = Box("Label", &content->gameObject(), 0, 0, 10, 10);
    Text* t = label->gameObject().AddComponent<Text>();
    t->set_text("two words");  // 72 units wide: one line in the 95 left by the padding
    RectTransform* b = Row("B", 20);

    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    // 4 + 10 + 3 + 16 + 3 + 20 + 6
    ExpectRect(content->canvasRect(), 0, 100 - 62, 100, 62);
    ExpectRect(a->canvasRect(), 2, 100 - 4 - 10, 95, 10);
    ExpectRect(label->canvasRect(), 2, 100 - 17 - 16, 95, 16);
    ExpectRect(b->canvasRect(), 2, 100 - 36 - 20, 95, 20);
    ExpectRect(free->canvasRect(), 50, 100 - 62 + 50, 7, 99);  // left where it was

    // Narrower, the label wraps to two lines and everything below moves down.
    content->set_sizeDelta({-150, 0});
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    ExpectRect(label->canvasRect(), 2, 100 - 17 - 32, 45, 32);
    ExpectRect(b->canvasRect(), 2, 100 - 52 - 20, 45, 20);
    EXPECT_FLOAT_EQ(content->canvasRect().height, 78);

    // Rows keep their own height when the group does not control it.
    group->set_childControlHeight(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    EXPECT_FLOAT_EQ(a->canvasRect().height, 10);
    EXPECT_FLOAT_EQ(label->canvasRect().height, 32);
}

TEST_F(ListLayout, AScrollViewClampsItsContentAndReportsTheNormalisedPosition) {
    // A 50-unit viewport over a list of ten 20-unit rows: 200 + padding 10 = 210 tall.
    RectTransform* view = Box("View", nullptr, 0, 20, 100, 50);
    view->gameObject().AddComponent<RectMask2D>();
    content->transform().SetParent(&view->transform(), false);
    content->set_sizeDelta({0, 0});
    for (int i = 0; i < 10; ++i) Row("Row" + std::to_string(i), 20);
    group->set_spacing(0);
    RectTransform* barRect = Box("Bar", nullptr, 100, 20, 8, 50);
    Scrollbar* bar = barRect->gameObject().AddComponent<Scrollbar>();
    bar->set_handleRect(Element("Handle", &barRect->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0}));
    ScrollRect* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->set_content(content);
    scroll->set_verticalScrollbar(bar);
    scroll->set_scrollSensitivity(10);
    int changes = 0;
    scroll->onValueChanged.AddListener([&](const Arg&) { ++changes; });
    content->set_anchoredPosition({0, 37});  // wherever it was left
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    world.Step(0.016f);  // Start: listeners, then clamped as it is

    ASSERT_FLOAT_EQ(content->canvasRect().height, 210);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 37.0f / 160, 1e-5);
    EXPECT_FLOAT_EQ(bar->size(), 50.0f / 210);
    EXPECT_FLOAT_EQ(bar->value(), scroll->verticalNormalizedPosition());

    scroll->set_verticalNormalizedPosition(0);  // the bottom rows show
    EXPECT_FLOAT_EQ(content->canvasRect().y, view->canvasRect().y);
    scroll->set_verticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content->canvasRect().yMax(), view->canvasRect().yMax());

    // The wheel turned down moves the content up by the sensitivity; past the end it stops.
    PointerEventData e;
    e.scrollDelta = {0, -1};
    scroll->OnScroll(e);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 10);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 10.0f / 160, 1e-5);
    e.scrollDelta = {0, 3};
    scroll->OnScroll(e);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    e.scrollDelta = {0, -100};
    scroll->OnScroll(e);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    EXPECT_GE(changes, 4);

    // The scrollbar drives the view back, and its handle shows where it is.
    bar->set_value(1);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(bar->handleRect()->anchorMin().y, 1 - 50.0f / 210);

    // A list shorter than its view sits at the top and cannot move.
    for (int i = 1; i < 10; ++i) content->transform().GetChild(i)->gameObject().SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    scroll->LateUpdate();
    EXPECT_FLOAT_EQ(content->canvasRect().yMax(), view->canvasRect().yMax());
    e.scrollDelta = {0, -1};
    scroll->OnScroll(e);
    EXPECT_FLOAT_EQ(content->canvasRect().yMax(), view->canvasRect().yMax());
}

}  // namespace
}  // namespace ui_test
