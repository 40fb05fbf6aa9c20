// Canvases drawn over the frame: sorting, group alpha, clipping, scale, and camera-bound canvases;
// and the animator keying UI properties through a trigger.
#include <functional>
#include <utility>

#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_render.h"
#include "ui_rig.h"

namespace ui_test {
namespace {

using CanvasDrawing = UiRig;

Color32 At(int x, int yFromBottom) {
    const Framebuffer& fb = Graphics::framebuffer();
    return fb.GetPixel(x, fb.height() - 1 - yFromBottom);
}

TEST_F(CanvasDrawing, OverlaysDrawBySortingOrderWithGroupAlphaAndClips) {
    const Color32 black{0, 0, 0, 255}, red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    Object* low = world.CreateObject("Low");
    low->AddComponent<RectTransform>();
    low->AddComponent<Canvas>()->set_sortingOrder(-1);
    ImageBox("Blue", low, 0, 0, 40, 40, Color{0, 0, 1, 1});
    Image* red1 = ImageBox("Red", nullptr, 20, 20, 40, 40, Color{1, 0, 0, 1});
    Image* clipped = ImageBox("Clipped", &red1->gameObject(), 30, 30, 40, 40, Color{0, 1, 0, 1});
    red1->gameObject().AddComponent<RectMask2D>();
    Framebuffer& fb = Graphics::framebuffer();
    fb.Clear(black);
    RenderCanvases(world, fb, nullptr);
    EXPECT_EQ(At(10, 10), blue);
    EXPECT_EQ(At(30, 30), red);  // the canvas sorted later is on top, whatever the creation order
    EXPECT_EQ(At(55, 55), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(65, 65), black);  // outside the mask
    // A half-transparent group over the green child.
    clipped->gameObject().AddComponent<CanvasGroup>()->set_alpha(0.5f);
    fb.Clear(black);
    RenderCanvases(world, fb, nullptr);
    Color32 mix = At(55, 55);
    EXPECT_NEAR(mix.r, 128, 1);
    EXPECT_NEAR(mix.g, 128, 1);
    // Doubling the scale doubles every rect on the screen.
    canvas->set_scaleFactor(2);
    fb.Clear(black);
    RenderCanvases(world, fb, nullptr);
    EXPECT_EQ(At(45, 45), red);
    EXPECT_EQ(At(119, 41), red);
    EXPECT_EQ(At(121, 41), black);
}

TEST_F(CanvasDrawing, ACameraBoundCanvasDrawsOnlyWithItsCameraIntoItsTarget) {
    Object* camObj = world.CreateObject("Camera");
    Camera* cam = camObj->AddComponent<Camera>();
    auto target = std::make_shared<RenderTarget>(20, 10);
    cam->set_targetTexture(target);
    Object* bound = world.CreateObject("Bound");
    bound->AddComponent<RectTransform>();
    Canvas* c = bound->AddComponent<Canvas>();
    c->set_renderMode(RenderMode::ScreenSpaceCamera);
    c->set_worldCamera(cam);
    ImageBox("Fill", bound, 0, 0, 5, 5, Color{1, 1, 0, 1});
    EXPECT_FLOAT_EQ(c->rootRect().width, 20);
    Graphics::framebuffer().Clear({0, 0, 0, 255});
    RenderCanvases(world, Graphics::framebuffer(), nullptr);
    EXPECT_EQ(Graphics::framebuffer().GetPixel(0, 99), (Color32{0, 0, 0, 255}));
    // The frame's camera render draws it right after the camera.
    world.Step(0.02f);
    EXPECT_EQ(target->image().GetPixel(0, 9), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(target->image().GetPixel(6, 9), Color32(cam->backgroundColor()));
}

TEST_F(CanvasDrawing, ATriggerPlaysAStateKeyingGroupAlphaRectAndImage) {
    Image* img = ImageBox("Panel", nullptr, 0, 0, 10, 10);
    CanvasGroup* group = img->gameObject().AddComponent<CanvasGroup>();
    std::vector<std::string> errors;
    auto controller = AnimatorController::FromJson(R"({
        "defaultState": "shown",
        "states": [
          {"name": "shown", "clip": {"length": 1, "tracks": []}},
          {"name": "hide", "clip": {"length": 1, "tracks": [
            {"path": "", "property": "alpha", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 0}]},
            {"path": "", "property": "anchoredPosition.y", "keys": [{"t": 0, "v": 0}, {"t": 1, "v": -40}]},
            {"path": "", "property": "sizeDelta", "keys": [{"t": 0, "v": [10, 10]}, {"t": 1, "v": [30, 20]}]},
            {"path": "", "property": "color.g", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 0}]}]}}],
        "transitions": [{"from": "any", "trigger": "Hide", "to": "hide"}]})",
                                                   errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    Animator* anim = img->gameObject().AddComponent<Animator>();
    anim->set_controller(controller);
    anim->Advance(0.25f);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    img->SendMessage("SetTrigger", std::string("Hide"));  // as a button binding would
    anim->Advance(0.5f);
    EXPECT_EQ(anim->currentState(), "hide");
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(img->rectTransform()->anchoredPosition().y, -20);
    EXPECT_FLOAT_EQ(img->rectTransform()->sizeDelta().x, 20);
    EXPECT_FLOAT_EQ(img->color().g, 0.5f);
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

TEST_F(CanvasDrawing, RawImagesQuadsAndOutlinedTextDrawWhatTheyHold) {
    const Color32 black{0, 0, 0, 255};
    Framebuffer& fb = Graphics::framebuffer();
    // A render target's right half through the uv rect, stretched over 10 x 10.
    auto rt = std::make_shared<RenderTarget>(4, 2);
    rt->image().Clear({255, 0, 0, 255});
    for (int y = 0; y < 2; ++y)
        rt->image().SetPixel(2, y, {0, 255, 0, 255}), rt->image().SetPixel(3, y, {0, 255, 0, 255});
    RawImage* raw = Box("Raw", nullptr, 0, 0, 10, 10)->gameObject().AddComponent<RawImage>();
    raw->set_renderTarget(rt);
    raw->set_uvRect({0.5f, 0, 0.5f, 1});
    // A quad whose material's "_Amount" fades it.
    QuadRenderer* quad = Box("Quad", nullptr, 20, 0, 10, 10)->gameObject().AddComponent<QuadRenderer>();
    quad->ownMaterial().SetColor("_ColorTop", Color{0, 0, 1, 1});
    quad->ownMaterial().SetColor("_ColorBottom", Color{1, 1, 1, 1});
    quad->ownMaterial().SetFloat("_Amount", 0);
    // An outlined label.
    auto font = std::make_shared<FontAsset>();
    font->outline = true;
    font->outlineColor = Color{1, 0, 1, 1};
    Text* t = Box("Label", nullptr, 40, 0, 20, 16)->gameObject().AddComponent<Text>();
    t->set_font(font);
    t->set_text("I");
    fb.Clear(black);
    RenderCanvases(world, fb, nullptr);
    EXPECT_EQ(At(1, 1), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(9, 9), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(25, 5), black);  // "_Amount" 0: nothing
    // Every lit pixel of the glyph has outline colour or ink around it, and both are there.
    int ink = 0, rim = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 38; x < 62; ++x) {
            Color32 p = At(x, y);
            ink += p == Color32{255, 255, 255, 255};
            rim += p == Color32{255, 0, 255, 255};
        }
    EXPECT_GT(ink, 0);
    EXPECT_GT(rim, ink);
    quad->ownMaterial().SetFloat("_Amount", 1);
    rt->image().Clear({0, 0, 255, 255});  // the target's new pixels show in the next frame
    fb.Clear(black);
    RenderCanvases(world, fb, nullptr);
    EXPECT_EQ(At(25, 9), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(At(25, 0), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(At(5, 5), (Color32{0, 0, 255, 255}));
}

// Canvases drawn inside a clip (a frame finished only where it changed) give the whole drawing's
// pixels there and leave every pixel outside as it was: images, a masked child, quads and text.
TEST_F(CanvasDrawing, ACanvasDrawnInsideAClipChangesOnlyThoseFramePixels) {
    ImageBox("Wide", nullptr, 0, 0, 120, 60, Color{0.2f, 0.6f, 1, 0.6f});
    Image* holder = ImageBox("Holder", nullptr, 50, 10, 60, 40, Color{1, 0, 0, 0.5f});
    holder->gameObject().AddComponent<RectMask2D>();
    ImageBox("Masked", &holder->gameObject(), 70, 20, 80, 30, Color{0, 1, 0, 0.7f});
    QuadRenderer* quad = Box("Quad", nullptr, 5, 30, 30, 20)->gameObject().AddComponent<QuadRenderer>();
    quad->ownMaterial().SetColor("_ColorTop", Color{0, 0, 1, 0.8f});
    Text* t = Box("Label", nullptr, 10, 5, 60, 16)->gameObject().AddComponent<Text>();
    t->set_font(std::make_shared<FontAsset>());
    t->set_text("Clip me");
    canvas->set_scaleFactor(2);
    Framebuffer& fb = Graphics::framebuffer();
    auto background = [&fb] {
        for (int y = 0; y < fb.height(); ++y)
            for (int x = 0; x < fb.width(); ++x) fb.SetPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
    };
    background();
    RenderCanvases(world, fb, nullptr);
    const Framebuffer whole = fb;
    for (RectInt clip : {RectInt{0, 0, 7, 5}, RectInt{33, fb.height() - 90, 101, 47},
                         RectInt{150, fb.height() - 70, 80, 70}, RectInt{-20, -20, 3000, 3000}}) {
        background();
        const Framebuffer before = fb;
        RenderCanvases(world, fb, nullptr, &clip);
        for (int y = 0; y < fb.height(); ++y)
            for (int x = 0; x < fb.width(); ++x) {
                const bool in = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
                ASSERT_EQ(fb.GetPixel(x, y), (in ? whole : before).GetPixel(x, y))
                    << x << "," << y << " clip " << clip.x;
            }
    }
}

// Shows states by name instead of a tint: a replaced transition.
class Labelled final : public Selectable {
public:
    std::string_view typeName() const override { return "Labelled"; }
    std::vector<SelectionState> shown;

protected:
    void DoStateTransition(SelectionState s, bool) override { shown.push_back(s); }
};

TEST_F(CanvasDrawing, StatesFadeTheTargetAndASubclassMayShowThemItsOwnWay) {
    Image* img = ImageBox("Button", nullptr, 0, 0, 20, 10);
    Button* b = img->gameObject().AddComponent<Button>();
    b->set_targetGraphic(img);
    ColorBlock cb;
    cb.normalColor = Color{0.5f, 0.5f, 0.5f, 1};  // times the multiplier: white
    cb.disabledColor = Color{0.25f, 0.25f, 0.25f, 1};
    cb.colorMultiplier = 2;
    cb.fadeDuration = 0.5f;
    b->set_colors(cb);
    CanvasGroup* g = canvasObject->AddComponent<CanvasGroup>();
    world.Step(0.125f);
    g->set_interactable(false);  // the group's change reaches the button
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_FLOAT_EQ(img->tint().r, 1);
    world.Step(0.25f);
    EXPECT_NEAR(img->tint().r, 0.75f, 1e-5);  // half-way to 0.25 x 2
    world.Step(0.5f);
    EXPECT_NEAR(img->tint().r, 0.5f, 1e-5);

    Labelled* l = Box("Own", nullptr, 30, 0, 10, 10)->gameObject().AddComponent<Labelled>();
    l->shown.clear();
    g->set_interactable(true);
    PointerEventData e;
    l->OnPointerEnter(e);
    EXPECT_EQ(l->shown, (std::vector<Selectable::SelectionState>{Selectable::SelectionState::Normal,
                                                                 Selectable::SelectionState::Highlighted}));
}


// A still frame with UI is not drawn again, and any change of what the canvases show is: the
// camera's clear over a marker pixel tells a drawn frame from one left alone.
TEST_F(CanvasDrawing, StillUiFramesAreNotDrawnAndEveryChangeIs) {
    Object* camObj = world.CreateObject("Camera");
    camObj->transform().set_position({0, 0, -10});
    Camera* cam = camObj->AddComponent<Camera>();
    Image* panel = ImageBox("Panel", nullptr, 0, 0, 40, 40, Color{1, 0, 0, 1});
    CanvasGroup* group = panel->gameObject().AddComponent<CanvasGroup>();
    Image* second = ImageBox("Second", nullptr, 10, 10, 20, 20, Color{0, 1, 0, 1});
    RectTransform* list = Box("List", nullptr, 50, 0, 40, 60);
    auto* layout = list->gameObject().AddComponent<VerticalLayoutGroup>();
    ImageBox("Row1", &list->gameObject(), 0, 0, 40, 10);
    ImageBox("Row2", &list->gameObject(), 0, 0, 40, 10);
    Text* label = Box("Label", nullptr, 100, 0, 60, 20)->gameObject().AddComponent<Text>();
    label->set_text("ab");
    // A second overlay over the panel: the two canvases' sorting orders decide which shows on top.
    Object* cover = world.CreateObject("Cover");
    cover->AddComponent<RectTransform>();
    cover->AddComponent<Canvas>()->set_sortingOrder(1);
    ImageBox("CoverFill", cover, 5, 5, 20, 20, Color{1, 1, 0, 0.5f});
    Object* bound = world.CreateObject("Bound");
    bound->AddComponent<RectTransform>();
    Canvas* boundCanvas = bound->AddComponent<Canvas>();
    boundCanvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    boundCanvas->set_worldCamera(cam);
    Image* boundImage = ImageBox("BoundFill", bound, 0, 60, 5, 5);

    Framebuffer& fb = Graphics::framebuffer();
    const Color32 marker{1, 2, 3, 255};
    // Steps a frame over a marker in a corner no UI covers; true when the frame was drawn.
    auto drawn = [&](float dt = 0.02f) {
        fb.SetPixel(fb.width() - 1, 0, marker);
        world.Step(dt);
        return fb.GetPixel(fb.width() - 1, 0) != marker;
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"colour",
         [&] {
             panel->set_color({0, 0, 1, 1});
         }},
        {"position",
         [&] {
             panel->rectTransform()->set_anchoredPosition({2, 3});
         }},
        {"size",
         [&] {
             second->rectTransform()->set_sizeDelta({25, 20});
         }},
        {"deactivated", [&] { second->gameObject().SetActive(false); }},
        {"activated", [&] { second->gameObject().SetActive(true); }},
        {"graphic disabled", [&] { panel->set_enabled(false); }},
        {"graphic enabled", [&] { panel->set_enabled(true); }},
        {"group alpha", [&] { group->set_alpha(0.5f); }},
        {"layout spacing", [&] { layout->set_spacing(4); }},
        {"sibling order", [&] { panel->gameObject().transform().SetAsLastSibling(); }},
        {"text", [&] { label->set_text("abc"); }},
        {"sorting order", [&] { canvas->set_sortingOrder(3); }},
        {"camera-bound canvas",
         [&] {
             boundImage->set_color({0, 1, 1, 1});
         }},
    };
    for (int i = 0; i < 4; ++i) drawn();
    EXPECT_FALSE(drawn()) << "still";
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_TRUE(drawn()) << name;
        for (int i = 0; i < 2; ++i) drawn();  // the frame after layout settles
        EXPECT_FALSE(drawn()) << "still after " << name;
    }
    // A cross-fade draws every frame until it ends.
    panel->CrossFadeColor({0.2f, 0.2f, 0.2f, 1}, 0.1f);
    EXPECT_TRUE(drawn(0.03f));
    EXPECT_TRUE(drawn(0.03f));
    for (int i = 0; i < 5; ++i) drawn(0.03f);
    EXPECT_FALSE(drawn(0.03f)) << "still after the fade";
}

}  // namespace
}  // namespace ui_test
