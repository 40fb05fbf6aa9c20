// Photo mode on a small stage: zoom steps, the states and tabs frame by frame, hiding the controls,
// the pan's gates, the screen transition, leaving, the sticker modifiers and placing by mouse and
// touch, borders and filters, and the screenshot note.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "album/photoBorderSizeScript.h"
#include "album/photoModeData.h"
#include "album/photoModeScript.h"
#include "album/stickerSceneScript.h"
#include "album/uiListSelect.h"
#include "album/uiPhotoPanButton.h"
#include "album/uiStickerImage.h"
#include "album/uiSliderGeneric.h"
#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/postprocess.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "grid/itemScript.h"
#include "input/GameState.h"
#include "state/saveData.h"
#include "state/stickerData.h"
#include "state/gameStateScript.h"
#include "engine/io/png.h"
#include "engine/io/prefs.h"
#include "engine/render/screen.h"
#include "state/languageData.h"
#include "state/stringIdScript.h"
#include "../temp_path.h"
#include <fstream>
#include <filesystem>
#include "../ui/screen_rig.h"

using namespace engine;
using State = photoModeScript::state;
using Tab = photoModeScript::tabState;
using Device = photoModeInput::Device;

namespace {

// The input of one frame, set by the test.
struct FakeInput : photoModeInput {
    // The device stays as set until a test changes it; ClearFrame leaves it alone.
    Device dev = Device::Keyboard;
    // pressed holds actions that went down this frame and is emptied after it, while down holds
    // actions kept held until the test removes them.
    std::set<InputAction> pressed, down;
    std::map<InputAction, Vector2> axes;
    // anyKey, pointerPressed and pointerReleased last one frame. pointerDown and over describe a
    // lasting condition, so a test has to switch them off itself.
    bool anyKey = false, pointerPressed = false, pointerDown = false, pointerReleased = false, over = false;
    int touches = 0;
    Vector2 cursor{400, 200}, delta, scroll;
    Object* entered = nullptr;
    Device device() const override { return dev; }
    bool IsPressed(InputAction a, bool) const override { return pressed.count(a) > 0; }
    bool IsDown(InputAction a) const override { return down.count(a) > 0; }
    // An axis the test has not set reads as zero, like a stick at rest.
    Vector2 GetAxis2DRaw(InputAction a) const override {
        auto it = axes.find(a);
        return it == axes.end() ? Vector2{} : it->second;
    }
    bool IsAnyKeyOrButtonPressed() const override { return anyKey; }
    int TouchCount() const override { return touches; }
    bool IsPointerPressed() const override { return pointerPressed; }
    bool IsPointerDown() const override { return pointerDown; }
    bool IsPointerReleased() const override { return pointerReleased; }
    bool IsPointerOverObject() const override { return over; }
    Object* PointerEntered() const override { return entered; }
    Vector2 CursorPosition() const override { return cursor; }
    Vector2 CursorDelta() const override { return delta; }
    Vector2 ScrollDelta() const override { return scroll; }
    // Drops only what belongs to a single frame. The device, held actions, axes, pointerDown,
    // over, cursor, delta and scroll carry over to the next frame.
    void ClearFrame() {
        pressed.clear();
        anyKey = pointerPressed = pointerReleased = false;
        touches = 0;
    }
};

class PhotoMode : public ::testing::Test {
protected:
    void SetUp() override {
        stage.Open(world);
        game = stage.game;
        // This is the zoom step below 1, so the zoom tests expect 0.5 as the lowest target.
        game->m_camera.zoomTargetMin = 0.5f;
        Object* screen = stage.Screen(3);
        ui::RectTransform* canvas = screen->GetComponent<ui::RectTransform>();
        canvas->set_sizeDelta({0, 0});
        photo = screen->AddComponent<photoModeScript>();
        photo->m_uiScript = stage.host;
        input = std::make_shared<FakeInput>();
        // The test and the script share one input object, so whatever a test writes into it is
        // read by the next FrameStep.
        photo->m_input = input;
        auto rect = [&](const std::string& name, Transform* parent) {
            Object* o = world.CreateObject(name, parent);
            return o->AddComponent<ui::RectTransform>();
        };
        auto button = [&](const std::string& name, Transform* parent) {
            ui::RectTransform* r = rect(name, parent);
            r->gameObject().AddComponent<ui::Image>();
            return r->gameObject().AddComponent<ui::Button>();
        };
        Transform* root = &screen->transform();
        photo->m_hud = rect("Hud", root)->gameObject().AddComponent<ui::CanvasGroup>();
        // The order matters, because tests address these by index: 0 zooms in, 1 zooms out, 2
        // makes the sticker in hand larger and 3 makes it smaller.
        for (const char* n : {"ZoomIn", "ZoomOut", "Larger", "Smaller"})
            photo->m_controlsZoom.emplace_back(button(n, root));
        photo->m_tab = rect("Tab", root);
        photo->m_tabOver = rect("Over", &photo->m_tab->transform());
        photo->m_tabUnder = rect("Under", &photo->m_tab->transform());
        for (const char* n : {"TStickers", "TBorders", "TFilters"}) photo->m_tabs.emplace_back(rect(n, root));
        photo->m_tabStickers = &rect("Stickers", &photo->m_tab->transform())->gameObject();
        photo->m_tabBorders = &rect("Borders", &photo->m_tab->transform())->gameObject();
        photo->m_tabFilters = &rect("Filters", &photo->m_tab->transform())->gameObject();
        photo->m_tabStickersMode = photo->m_tabStickers->AddComponent<ui::CanvasGroup>();
        photo->m_tabSelect = rect("Select", &photo->m_tab->transform());
        // Straight curves from 0 to 1 keep the tab's travel even and free of overshoot, so it can
        // be checked at exactly 0 and 187.
        photo->m_tabAnimOut = AnimationCurve::Linear(0, 0, 1, 1);
        photo->m_tabAnimIn = AnimationCurve::Linear(0, 0, 1, 1);
        photo->m_tabStickerLayer = rect("Hand", root);
        photo->m_stickers = rect("Placed", root)->gameObject().AddComponent<ui::CanvasGroup>();
        photo->m_border = rect("Border", root)->gameObject().AddComponent<ui::CanvasGroup>();
        // A sheet button and a sticker template, as the stage tool makes them.
        Object* sheetTpl = &button("SheetButton", root)->gameObject();
        // Both templates are inactive so that they take no part in the screen themselves; they
        // only serve as patterns for sheet buttons and stickers.
        sheetTpl->SetActive(false);
        photo->m_tabStickerTemplate = sheetTpl;
        Object* stickerTpl = &button("Sticker", root)->gameObject();
        stickerTpl->SetActive(false);
        photo->m_stickerTemplate = stickerTpl;
        // Three stickers on two pages; one of odd size.
        auto data = std::make_shared<stickerData>();
        auto tex = std::make_shared<Texture>(64, 64);
        // Stickers 0 and 1 are on page 0 and sticker 2 is alone on page 1. The 15 x 9 one has no
        // whole-pixel centre, which the pivot test relies on.
        for (auto [w, h, page] : {std::tuple{16, 16, 0}, std::tuple{15, 9, 0}, std::tuple{20, 20, 1}}) {
            stickerData::sticker s;
            s.id = "sticker_" + std::to_string(data->stickers.size());
            s.sprite = Sprite::Create(tex, {0, 0, w, h});
            s.page = page;
            data->stickers.push_back(s);
        }
        photo->m_stickerData = data;
        // The filter volume, the slider and the photo data.
        photo->m_filter = world.CreateObject("Volume")->AddComponent<PostProcessVolume>();
        Object* sliderRow = world.CreateObject("SliderRow", root);
        sliderRow->AddComponent<ui::RectTransform>();
        Object* control = world.CreateObject("Control", &sliderRow->transform());
        control->AddComponent<ui::RectTransform>();
        auto* s = control->AddComponent<ui::Slider>();
        // The slider counts in whole steps from 0 to 10 while the script works with 0 to 1, so a
        // raw 6 stands for 0.6 and one key press changes the value by 0.1.
        s->set_minValue(0);
        s->set_maxValue(10);
        s->set_wholeNumbers(true);
        photo->m_sliderFilter = sliderRow->AddComponent<uiSliderGeneric>();
        photo->m_data = Data();
        Object* grad = world.CreateObject("grad", &game->transform());
        grad->AddComponent<ui::RectTransform>();
        photo->m_grad = grad->AddComponent<ui::QuadRenderer>();
        grad->GetComponent<ui::QuadRenderer>()->set_material(std::make_shared<Material>());
        Object* mesh = world.CreateObject("Mesh");
        photo->m_pixelMesh = mesh->AddComponent<SpriteRenderer>();
        // Building the screen may leave entries in the shared trace, so it is emptied before the
        // test body starts.
        screen_test::Trace().clear();
    }
    // The material table is static and outlives this world, so it is emptied to keep one test's
    // materials out of the next.
    void TearDown() override { itemScript::s_materials.clear(); }

    static std::shared_ptr<photoModeData> Data() {
        // Four borders and three filters, with entry 0 meaning none in both lists. Filter 1 has
        // only a profile; filter 2 also hides the gradient and lights the pixel mesh at strength
        // 0.5, so it shows all the filter effects at once.
        auto d = std::make_shared<photoModeData>();
        d->m_borders.resize(4);
        for (size_t i = 0; i < 4; ++i) d->m_borders[i].stringID = "photo_border_" + std::to_string(i);
        d->m_filters.resize(3);
        d->m_filters[1].profile = std::make_shared<PostProcessProfile>();
        d->m_filters[2].profile = std::make_shared<PostProcessProfile>();
        d->m_filters[2].hideGradient = true;
        d->m_filters[2].meshStrength = 0.5f;
        return d;
    }

    // Opens photo mode as the host does: the screen becomes active and comes in.
    void Open() {
        // The order follows a real opening: the world step lets the activated screen start up,
        // then Lerp(1) puts it fully in place and the controls are switched on. FrameStep has not
        // run yet, so a state chosen on entry is still waiting in m_stateNext.
        stage.Screen(3)->SetActive(true);
        world.Step(0.02f);
        photo->Lerp(1);
        photo->ControlsActive(true);
    }
    void Frame(float dt = 1 / 60.0f) {
        // The script is stepped directly, without a world step. Clearing the input afterwards
        // makes a press last exactly one frame, however many frames the test runs next.
        photo->FrameStep(dt);
        input->ClearFrame();
    }
    void Frames(int n, float dt = 1 / 60.0f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Reads -1 when there is no filter material, a value no test expects, so a missing material
    // cannot pass for an untouched gradient. A material without the property reads as 1, the
    // gradient at full strength.
    float Amount() const { return photo->m_filterMat ? photo->m_filterMat->GetFloat("_Amount", 1) : -1; }

    World world;
    screen_test::ScreenStage stage;
    gameScript* game = nullptr;
    photoModeScript* photo = nullptr;
    std::shared_ptr<FakeInput> input;
};

// ---- zoom ------------------------------------------------------------------------------------------------

TEST_F(PhotoMode, EntryZoomRoundsHalvesToEvenAndBelowOneTakesTheMinimum) {
    // 2.5 must become 2 while 3.5 becomes 4: halves go to the even neighbour, where ordinary
    // rounding would turn 2.5 into 3. 0.75 is below 1 and takes the minimum of 0.5.
    for (auto [zoom, start] : {std::pair{2.5f, 2.0f}, {3.5f, 4.0f}, {1.0f, 1.0f}, {0.75f, 0.5f}}) {
        SCOPED_TRACE(zoom);
        // The screen is closed first so that every pass is a fresh entry, and the game's zoom is
        // changed while it is closed, because the entry zoom is worked out on opening.
        stage.Screen(3)->SetActive(false);
        world.Step(0.02f);
        game->m_camera.zoom = zoom;
        Open();
        EXPECT_FLOAT_EQ(photo->m_zoom, start);
        EXPECT_FLOAT_EQ(photo->m_zoomTarget, start);
    }
}

TEST_F(PhotoMode, ZoomStepsRunMinimumOneToFourAndBack) {
    Open();
    struct Step {
        int change;
        float target;
        bool inOn, outOn;
    };
    // The steps are 0.5, 1, 2, 3 and 4. Going up from 0.5 lands on 1 rather than 1.5, and a step
    // past either end leaves the target where it is with that end's button switched off.
    const std::vector<Step> steps = {{-1, 0.5f, true, false}, {-1, 0.5f, true, false}, {1, 1, true, true},
                                     {1, 2, true, true},      {1, 3, true, true},      {1, 4, false, true},
                                     {1, 4, false, true},     {-1, 3, true, true},     {-1, 2, true, true},
                                     {-1, 1, true, true},     {-1, 0.5f, true, false}};
    // Zoom moves only the target and the buttons. No frame runs inside this loop, so the easing
    // afterwards heads straight for the last target, and 0.6 s is more than enough for the
    // distance.
    for (const Step& s : steps) {
        photo->Zoom(s.change);
        EXPECT_FLOAT_EQ(photo->m_zoomTarget, s.target);
        EXPECT_EQ(photo->m_controlsZoom[0]->interactable(), s.inOn) << s.target;
        EXPECT_EQ(photo->m_controlsZoom[1]->interactable(), s.outOn) << s.target;
    }
    // The easing runs 3 per second below 1 and reaches the target.
    Frames(6, 0.1f);
    EXPECT_FLOAT_EQ(photo->m_zoom, 0.5f);
    EXPECT_FLOAT_EQ(game->m_camera.photoZoom, 0.5f);
}

TEST_F(PhotoMode, TheTabReachFollowsTheIconSizeKeptInRange) {
    game->m_camera.pixelSize = 2;
    // Setting 0 gives the full reach of 187 and setting 2 gives half of it, 93.5. Stored values
    // outside the range are pulled to the nearest end, so -7 acts as 0 and 9 acts as 2.
    for (auto [stored, target] : {std::pair{0, 187.0f}, {2, 93.5f}, {-7, 187.0f}, {9, 93.5f}}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetInt(gameStateScript::AccessKey(gameStateScript::accessSetting::iconsize), stored);
        stage.Screen(3)->SetActive(false);
        world.Step(0.02f);
        Open();
        EXPECT_FLOAT_EQ(photo->m_tabTarget, target);
    }
    // Preferences are shared between tests, so the key is removed to let later ones start from the
    // default.
    PlayerPrefs::DeleteKey(gameStateScript::AccessKey(gameStateScript::accessSetting::iconsize));
}

// ---- states and tabs -------------------------------------------------------------------------------------

TEST_F(PhotoMode, BorderToFilterRetractsFullyBeforeTheFilterTabExpands) {
    Open();
    // A click only asks for the new state; the following frame switches to it and starts the tab
    // moving.
    photo->ClickBorder();
    Frame();
    EXPECT_EQ(photo->m_state, State::borderMode);
    EXPECT_EQ(photo->m_tabState, Tab::expanding);
    EXPECT_TRUE(photo->m_tabBorders->activeSelf());
    // Thirty frames are half a second, enough for the tab to travel its whole way out to 187.
    Frames(30);
    EXPECT_EQ(photo->m_tabState, Tab::showing);
    EXPECT_FLOAT_EQ(photo->m_tab->anchoredPosition().x, 187);
    photo->ClickFilter();
    Frame();
    EXPECT_EQ(photo->m_tabState, Tab::retracting);
    EXPECT_EQ(photo->m_state, State::borderMode) << "the border tab is still out";
    int frames = 0;
    // The limit of 100 frames turns a tab that never finishes into a failed check below instead of
    // a hang.
    while (photo->m_tabState == Tab::retracting && frames < 100) {
        EXPECT_FALSE(photo->m_tabFilters->activeSelf());
        Frame();
        ++frames;
    }
    EXPECT_EQ(photo->m_tabState, Tab::none);
    // The change passes through normal for one frame. Only once the border tab is fully in does
    // the next frame take up the filter state, so the two tabs are not shown together.
    EXPECT_EQ(photo->m_state, State::normal);
    EXPECT_FLOAT_EQ(photo->m_tab->anchoredPosition().x, 0);
    Frame();
    EXPECT_EQ(photo->m_state, State::filterMode);
    EXPECT_EQ(photo->m_tabState, Tab::expanding);
    EXPECT_TRUE(photo->m_tabFilters->activeSelf());
    EXPECT_FALSE(photo->m_tabBorders->activeSelf());
    // The state's name is also published through GameState, and it has to change together with
    // m_state.
    EXPECT_EQ(GameState::Get("photoMode"), "filterMode");
}

TEST_F(PhotoMode, BackOutsidePressAndSameClickCloseTheTab) {
    struct Case {
        const char* name;
        // Either sets the input for the next frame or calls the script directly; closes says
        // whether the sticker tab must shut as a result.
        std::function<void(FakeInput&, photoModeScript&)> act;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"Menu_Back", [](FakeInput& i, photoModeScript&) { i.pressed.insert(InputAction::Menu_Back); }, true},
        {"press outside", [](FakeInput& i, photoModeScript&) { i.pointerPressed = true; }, true},
        {"press on the controls",
         [](FakeInput& i, photoModeScript&) {
             i.pointerPressed = true;
             i.over = true;
         },
         false},
        {"gamepad press",
         [](FakeInput& i, photoModeScript&) {
             i.dev = Device::Gamepad;
             i.pointerPressed = true;
         },
         false},
        {"same click", [](FakeInput&, photoModeScript& p) { p.ClickSticker(); }, true},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        photo->ClickSticker();
        // Forty frames, two thirds of a second, let the tab come fully out, so that every case
        // acts on a tab at rest.
        Frames(40);
        ASSERT_EQ(photo->m_state, State::stickerMode);
        ASSERT_EQ(photo->m_tabState, Tab::showing);
        c.act(*input, *photo);
        // The first frame reads the input and the second gives a requested change time to take
        // effect. over and dev outlast a frame, so they are put back in between; otherwise the
        // next case would inherit them.
        Frame();
        input->over = false;
        input->dev = Device::Keyboard;
        Frame();
        EXPECT_EQ(photo->m_state == State::normal, c.closes);
        // Cases that rightly leave the tab open are closed by hand, so the next case starts from
        // normal with the tab in.
        if (!c.closes) photo->ChangeState(State::normal);
        Frames(40);
        ASSERT_EQ(photo->m_state, State::normal);
        ASSERT_EQ(photo->m_tabState, Tab::none);
    }
}

TEST_F(PhotoMode, AStickerUnlockedInTheStageOpensItsPageOnce) {
    // The 1 is a page and not a sticker: in this fixture sticker 1 is on page 0, yet page 1 must
    // open.
    game->m_stickerLastUnlock = 1;
    Open();
    EXPECT_EQ(photo->m_stickerSheetCurrent, 1);
    EXPECT_EQ(photo->m_stateNext, State::stickerMode);
    Frame();
    EXPECT_EQ(photo->m_state, State::stickerMode);
    stage.Screen(3)->SetActive(false);
    world.Step(0.02f);
    EXPECT_EQ(GameState::Get("photoMode"), "disabled");
    // The second opening must be an ordinary one, on page 0 in the normal state, because the
    // unlock was used up by the first.
    Open();
    EXPECT_EQ(photo->m_stickerSheetCurrent, 0);
    EXPECT_EQ(photo->m_stateNext, State::normal);
}

TEST_F(PhotoMode, TheHidingPressCannotShowTheControlsInTheSameFrame) {
    Open();
    photo->ToggleMenuVisibility();
    // This stands for the very press that hid the controls, still reported in the same frame. If
    // it counted, the controls would come straight back and could not be hidden with a key.
    input->anyKey = true;
    Frame();
    EXPECT_FALSE(photo->m_menuVisible) << "the press that hid them";
    EXPECT_FLOAT_EQ(photo->m_hud->alpha(), 0);
    Frame();
    EXPECT_FALSE(photo->m_menuVisible);
    // After a frame without input has left the controls hidden, a touch brings them back.
    input->touches = 1;
    Frame();
    EXPECT_TRUE(photo->m_menuVisible);
    EXPECT_FLOAT_EQ(photo->m_hud->alpha(), 1);
}

// The on-screen pan buttons hold a pan while pressed; lifting, sliding off or the button going away
// ends it, and only the button holding a direction lets go of it.
TEST_F(PhotoMode, HoldToPanButtonsPanWhileHeld) {
    Open();
    // The buttons are made outside the screen and tied to it only by m_script. m_horizontal picks
    // the axis and m_direction the sign, which is what the script then keeps in m_panHorizontal or
    // m_panVertical.
    auto make = [&](const char* name, bool horizontal, int32_t direction) {
        Object* o = world.CreateObject(name);
        auto* b = o->AddComponent<uiPhotoPanButton>();
        b->m_script = photo;
        b->m_horizontal = horizontal;
        b->m_direction = direction;
        return b;
    };
    uiPhotoPanButton* left = make("Left", true, -1);
    uiPhotoPanButton* right = make("Right", true, 1);
    uiPhotoPanButton* up = make("Up", false, 1);
    engine::PointerEventData e;
    const Vector2 before = photo->m_pan;
    right->OnPointerDown(e);
    Frame(0.1f);
    EXPECT_GT(photo->m_pan.x, before.x) << "held right pans right";
    right->OnPointerUp(e);
    EXPECT_EQ(photo->m_panHorizontal, 0);
    left->OnPointerDown(e);
    up->OnPointerDown(e);
    EXPECT_EQ(photo->m_panHorizontal, -1);
    EXPECT_EQ(photo->m_panVertical, 1);
    // Left holds the axis at -1 here. Lifting right, whose direction is +1, must not clear it, or
    // a late release of one button would stop the pan of another.
    right->OnPointerUp(e);
    EXPECT_EQ(photo->m_panHorizontal, -1) << "a button not held releases nothing";
    left->OnPointerExit(e);
    EXPECT_EQ(photo->m_panHorizontal, 0);
    // A button that is switched off while pressed gets no lift event from the test, so it has to
    // let go of its direction by itself or the pan would run on.
    up->gameObject().SetActive(false);
    EXPECT_EQ(photo->m_panVertical, 0) << "a held button going away stops its pan";
}

TEST_F(PhotoMode, PanRunsOnlyWithControlsShownNoStickerInHandAndNoDialog) {
    Open();
    Object* dialog = world.CreateObject("Confirm");
    dialog->SetActive(false);
    photo->m_exitConfirm = dialog;
    const Vector2 start = photo->m_pan;
    // Tells whether one frame of 0.1 s with a pan to the right moves the picture. The starting
    // point is read after setup, so only the pan counts, and the pan is released again before
    // undo, so that nothing leaks into the next call.
    auto pans = [&](std::function<void()> setup, std::function<void()> undo) {
        setup();
        const Vector2 before = photo->m_pan;
        photo->PanHorizontal(1);
        Frame(0.1f);
        photo->PanHorizontal(0);
        const bool moved = photo->m_pan.x != before.x;
        undo();
        return moved;
    };
    EXPECT_TRUE(pans([] {}, [] {}));
    EXPECT_FALSE(pans([&] { photo->ToggleMenuVisibility(); }, [&] { photo->ToggleMenuVisibility(); }));
    EXPECT_FALSE(pans([&] { dialog->SetActive(true); }, [&] { dialog->SetActive(false); }));
    // Both the current and the next state are set, since a differing m_stateNext would make the
    // frame change state before the pan is tested.
    EXPECT_FALSE(pans([&] { photo->m_state = photo->m_stateNext = State::stickerPlace; },
                      [&] { photo->m_state = photo->m_stateNext = State::normal; }));
    (void)start;
    // The zoom easing still runs while the controls are hidden.
    photo->ToggleMenuVisibility();
    // Hiding the controls stops panning but not a zoom change asked for by a call.
    photo->Zoom(1);
    Frames(3, 0.1f);
    EXPECT_GT(photo->m_zoom, 1);
}

TEST_F(PhotoMode, LerpSlidesTheControlsAndBlendsZoomAndFilter) {
    Open();
    // The zoom, filter and slider are given values that differ from those of the game view, so
    // each blend has two distinct ends.
    photo->m_zoom = 3;
    photo->SetSelect(1, 2);
    photo->SetSlide(0.6f, false);
    photo->m_sliderFilter->SetSlide(0.6f);
    game->m_camera.zoom = 1;
    struct Case {
        float t, size, zoom, weight, amount, mesh;
    };
    // With the slider at 0.6, the weight is 0.6 times t and the gradient amount 1 minus that: 0.3
    // and 0.7 half way. The mesh follows t alone, 0.5 times t. Size and zoom are not straight
    // lines: half way the size is 30 of 120, and the zoom between 1 and 3 is 1.5, not 2.
    for (const Case& c :
         {Case{1, 0, 3, 0.6f, 0.4f, 0.5f}, Case{0.5f, 2 * 15, 1.5f, 0.3f, 0.7f, 0.25f}, Case{0, 120, 1, 0, 1, 0}}) {
        SCOPED_TRACE(c.t);
        photo->Lerp(c.t);
        EXPECT_FLOAT_EQ(photo->GetComponent<ui::RectTransform>()->sizeDelta().x, c.size);
        EXPECT_FLOAT_EQ(game->m_camera.photoZoom, c.zoom);
        EXPECT_NEAR(photo->m_filter->weight(), c.weight, 1e-6);
        EXPECT_NEAR(Amount(), c.amount, 1e-6);
        EXPECT_NEAR(photo->m_pixelMesh->color().r, c.mesh, 1e-6);
        EXPECT_EQ(photo->m_pixelMesh->enabled(), c.t > 0) << "switched off once the screen has gone";
    }
}

TEST_F(PhotoMode, ExitLeavesAtOnceOnlyWithNothingChanged) {
    Object* dialog = world.CreateObject("Confirm");
    dialog->SetActive(false);
    photo->m_exitConfirm = dialog;
    Open();
    game->GameActive(false);
    photo->ExitMode();
    // With no border, filter or sticker chosen, leaving needs no question and gives control back
    // to the game at once.
    EXPECT_TRUE(game->gameActive()) << "nothing changed: play resumes";
    EXPECT_FALSE(dialog->activeSelf());
    // The first pass changes only the border; the second puts the border back to none and changes
    // only the filter. Either one alone must be enough to bring up the question.
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        game->GameActive(false);
        if (which == 0) photo->SetSelect(0, 2);
        if (which == 1) {
            photo->SetSelect(0, 0);
            photo->SetSelect(1, 1);
        }
        photo->ExitMode();
        EXPECT_FALSE(game->gameActive());
        EXPECT_TRUE(dialog->activeSelf());
        EXPECT_FALSE(photo->m_hud->interactable());
        input->dev = Device::Gamepad;
        EXPECT_FALSE(photo->IsCursorVisible()) << "no gamepad cursor over the question";
        // The filter keys do nothing while the question is up.
        photo->m_state = photo->m_stateNext = State::filterMode;
        // The state is forced to filterMode so that the key would normally act; the open question
        // is then the only thing holding the slider still.
        const float value = photo->m_sliderFilter->value();
        input->pressed.insert(InputAction::Filter_IntensityDec);
        Frame();
        EXPECT_FLOAT_EQ(photo->m_sliderFilter->value(), value);
        photo->m_state = photo->m_stateNext = State::normal;
        input->dev = Device::Keyboard;
        // Answering no gives the controls back at once, while the dialog stays active until it has
        // slid out, within twenty frames.
        photo->ExitConfirm(false);
        EXPECT_TRUE(photo->m_hud->interactable());
        Frames(20);
        EXPECT_FALSE(dialog->activeSelf()) << "slid out";
    }
}

// ---- stickers --------------------------------------------------------------------------------------------

class PhotoStickers : public PhotoMode {
protected:
    void SetUp() override {
        PhotoMode::SetUp();
        // The save store is shared by the whole program, so the test puts in its own main record
        // with all three stickers unlocked and TearDown takes it out again.
        saveData::store().m_main = std::make_shared<saveData::saveDataMain>();
        saveData::store().m_main->stickers = MakeSaveArray<bool>({true, true, true});
    }
    void TearDown() override {
        saveData::store().m_main = nullptr;
        PhotoMode::TearDown();
    }
    // Null means that no sticker is being placed.
    Object* Hand() const { return photo->m_currentSticker.get(); }
};

TEST_F(PhotoStickers, ScaleRotateFlipKeepTheStickerAboutThePointer) {
    Open();
    photo->PickSticker(0);
    ASSERT_NE(Hand(), nullptr);
    // An offset that is not zero on either axis shows whether a modifier changes the offset along
    // with the sticker; at zero, scaling and flipping would leave no trace.
    photo->m_currentOffset = {6, -4};
    struct Step {
        std::function<void()> act;
        Vector3 scale;
        Vector2 offset;
        bool larger, smaller;
    };
    // The offset grows with the scale: from 1 to 2 it doubles to 12, -8, and from 2 to 3 it is
    // multiplied by 3/2. A flip negates the x scale and the x offset only. Size moves by 1 between
    // 1 and 4 whatever the sign, so the second step up at 4 changes nothing and the larger button
    // stays off.
    const std::vector<Step> steps = {
        {[&] { photo->StickerScale(true); }, {2, 2, 2}, {12, -8}, true, true},
        {[&] { photo->StickerFlip(); }, {-2, 2, 2}, {-12, -8}, true, true},
        {[&] { photo->StickerScale(true); }, {-3, 3, 3}, {-18, -12}, true, true},
        {[&] { photo->StickerScale(true); }, {-4, 4, 4}, {-24, -16}, false, true},
        {[&] { photo->StickerScale(true); }, {-4, 4, 4}, {-24, -16}, false, true},
        {[&] { photo->StickerScale(false); }, {-3, 3, 3}, {-18, -12}, true, true},
        {[&] { photo->StickerFlip(); }, {3, 3, 3}, {18, -12}, true, true},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(Hand()->transform().localScale(), steps[i].scale);
        EXPECT_EQ(photo->m_currentOffset, steps[i].offset);
        EXPECT_EQ(photo->m_controlsZoom[2]->interactable(), steps[i].larger);
        EXPECT_EQ(photo->m_controlsZoom[3]->interactable(), steps[i].smaller);
        EXPECT_TRUE(photo->m_ignoreStickerDestroyThisFrame) << "a modifier never discards the sticker";
    }
    photo->StickerRotate();
    const Vector3 e = Hand()->transform().localEulerAngles();
    // One rotation is a quarter turn clockwise. Adding 360 before the remainder makes -90 and 270
    // read the same, so the check does not depend on how the angle is stored.
    EXPECT_NEAR(std::fmod(e.z + 360, 360), 270, 1e-3);
    // The size is 3 at this point, so the calls give 2, then 1, and the third meets the lower
    // limit and leaves it at 1.
    photo->StickerScale(false);
    photo->StickerScale(false);
    photo->StickerScale(false);
    EXPECT_EQ(Hand()->transform().localScale(), (Vector3{1, 1, 1}));
    EXPECT_FALSE(photo->m_controlsZoom[3]->interactable());
}

TEST_F(PhotoStickers, AnOddStickerGetsAWholePixelPivot) {
    Open();
    photo->PickSticker(1);  // 15 x 9
    ASSERT_NE(Hand(), nullptr);
    const Vector2 pivot = Hand()->GetComponent<ui::RectTransform>()->pivot();
    // The centre of 15 x 9 would be 7.5, 4.5, which puts the sticker's edges between pixels. The
    // pivot moves to the whole pixel 7, 5 instead: down in x and up in y.
    EXPECT_FLOAT_EQ(pivot.x, 7.0f / 15);
    EXPECT_FLOAT_EQ(pivot.y, 5.0f / 9);
    const Vector3 p = Hand()->transform().localPosition();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
}

TEST_F(PhotoStickers, APlaceOutsideThePageIsRefused) {
    Open();
    // The argument is a place on the open page, not an id. Page 0 holds two stickers, so place 2
    // is already past the end, even though a third sticker exists on page 1.
    for (int id : {-1, 2, 99}) {
        photo->PickSticker(id);
        EXPECT_EQ(Hand(), nullptr) << id;
        EXPECT_EQ(photo->m_state, State::normal);
    }
}

TEST_F(PhotoStickers, MouseClickSheetThenPictureThenPickUpAndDropOnTheControls) {
    Open();
    photo->ClickSticker();
    Frames(40);
    // The click on the sheet picks; the same frame's press places nothing.
    input->pointerPressed = true;
    input->over = true;
    // Invoked before the frame, so that the frame sees a sticker in hand and the press that picked
    // it at the same time. The press must not also place or discard it.
    photo->m_stickerSheet[0]->onClick.Invoke();
    Frame();
    ASSERT_NE(Hand(), nullptr);
    EXPECT_EQ(photo->m_state, State::stickerPlace);
    // The pointer moves: the sticker follows on whole pixels.
    input->over = false;
    const Vector3 before = Hand()->transform().localPosition();
    // Ten pixels right and three down on the screen must move the sticker by exactly the same
    // amount on the canvas.
    input->cursor = input->cursor + Vector2{10, -3};
    Frame();
    const Vector3 after = Hand()->transform().localPosition();
    EXPECT_EQ(after.x - before.x, 10);
    EXPECT_EQ(after.y - before.y, -3);
    // A click on a modifier button keeps it.
    photo->StickerActionHover(1);
    // A press over the controls normally throws away the sticker in hand, as the end of this test
    // shows. The hover mark set just before is what exempts the modifier buttons, and -1 clears it
    // again.
    input->pointerPressed = true;
    input->over = true;
    Frame();
    EXPECT_NE(Hand(), nullptr);
    photo->StickerActionHover(-1);
    Frame();
    // The click on the picture places it.
    input->over = false;
    input->pointerPressed = true;
    Frame();
    EXPECT_EQ(Hand(), nullptr);
    ASSERT_EQ(photo->m_currentStickers.size(), 1u);
    Object* placed = photo->m_currentStickers[0].get();
    // Placing moves the sticker out of the hand layer and under the layer of placed stickers.
    EXPECT_EQ(&placed->transform().parent()->gameObject(), &photo->m_stickers->gameObject());
    // With hits still on, the click that places the sticker could also land on it and pick it up
    // again at once.
    EXPECT_FALSE(placed->GetComponent<ui::Image>()->raycastTarget()) << "hits come back next frame";
    EXPECT_EQ(photo->m_state, State::stickerMode);
    Frame();
    EXPECT_TRUE(placed->GetComponent<ui::Image>()->raycastTarget());
    // Picked up again and dropped on the controls: gone.
    placed->GetComponent<ui::Button>()->onClick.Invoke();
    // Picking up takes the very same object back into the hand and off the list, so its size, turn
    // and flip have no need to be rebuilt.
    EXPECT_EQ(Hand(), placed);
    EXPECT_TRUE(photo->m_currentStickers.empty());
    Frame();
    input->pointerPressed = true;
    input->over = true;
    Frame();
    EXPECT_EQ(Hand(), nullptr);
    EXPECT_TRUE(photo->m_currentStickers.empty());
    // The sheet comes back after the drop, so another sticker can be chosen.
    EXPECT_EQ(photo->m_stateNext, State::stickerMode);
}

TEST_F(PhotoStickers, TouchHoldOrMoveFollowsAndLiftingPlaces) {
    input->dev = Device::Touch;
    Open();
    struct Case {
        const char* name;
        float holdSeconds;
        Vector2 move;
        bool placed;
    };
    // Holding still for 0.6 s or moving by 3 pixels makes the lift place the sticker. A lift after
    // a brief touch without movement does not: the sticker stays in hand and the script waits for
    // another tap.
    for (const Case& c : {Case{"hold", 0.6f, {0, 0}, true}, Case{"drag", 0.05f, {3, 0}, true},
                          Case{"short tap", 0.05f, {0, 0}, false}}) {
        SCOPED_TRACE(c.name);
        // The short tap leaves this flag raised, so it is lowered before each case to keep the
        // cases independent of their order.
        photo->m_stickerWaitingForTouch = false;
        photo->PickSticker(0);
        Frame();
        ASSERT_NE(Hand(), nullptr);
        // The finger goes down on the picture, holds or moves, and lifts.
        input->pointerDown = input->pointerPressed = true;
        Frame();
        input->pointerDown = true;
        // Frames of 0.05 s add up to the holding time: one frame for the brief cases and at least
        // twelve for the hold.
        for (float t = 0; t < c.holdSeconds; t += 0.05f) Frame(0.05f);
        input->cursor = input->cursor + c.move;
        Frame();
        // Taken after the last movement and before the lift, to show that an unplaced sticker
        // stays exactly where the finger left it.
        const Vector3 held = Hand()->transform().localPosition();
        // pointerDown outlasts a frame and has to be lowered by hand, whereas the release is
        // reported for one frame only.
        input->pointerDown = false;
        input->pointerReleased = true;
        Frame();
        EXPECT_EQ(Hand() == nullptr, c.placed);
        if (!c.placed) {
            EXPECT_TRUE(photo->m_stickerWaitingForTouch) << "the next tap places it";
            EXPECT_EQ(Hand()->transform().localPosition(), held);
            input->pointerDown = input->pointerPressed = true;
            Frame();
            input->pointerDown = false;
            input->pointerReleased = true;
            Frame();
            EXPECT_EQ(Hand(), nullptr);
        }
        input->pointerReleased = false;
        // Clears away what this case placed and returns to normal, so the next one starts with an
        // empty picture.
        photo->DestroyAllStickers();
        photo->SetState(State::normal);
    }
}

TEST_F(PhotoStickers, PagesSlideOnlyWithTwoPagesAndNotDuringASlide) {
    Open();
    // Only pages with an unlocked sticker are listed; here all three stickers are unlocked, so
    // both pages are.
    ASSERT_EQ(photo->m_stickerSheetPages, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(photo->m_tabStickersPageChange.empty() || photo->m_tabStickersPageChange[0]->interactable());
    photo->AdvanceStickerPage(1);
    EXPECT_EQ(photo->m_stickerSheetCurrent, 1);
    // This call comes before any frame has run, so the first slide is still going. Accepting it
    // would wrap the page back to 0.
    photo->AdvanceStickerPage(1);
    EXPECT_EQ(photo->m_stickerSheetCurrent, 1) << "ignored during the slide";
    Frames(30);
    // Zero means that no slide is running, and only then is the next page change accepted.
    EXPECT_EQ(photo->m_tabStickersSheetAction, 0);
    photo->AdvanceStickerPage(1);
    EXPECT_EQ(photo->m_stickerSheetCurrent, 0) << "wraps";
    Frames(30);
    (*saveData::store().m_main->stickers)[2] = false;
    // Sticker 2 was the only one on page 1, so locking it leaves a single page once the list is
    // rebuilt, and turning the page has nowhere to go.
    photo->EvaluateStickerPages();
    photo->AdvanceStickerPage(-1);
    EXPECT_EQ(photo->m_stickerSheetCurrent, 0);
}

// ---- borders and filters ---------------------------------------------------------------------------------

TEST_F(PhotoMode, FiltersSetWeightGradientMeshAndSlider) {
    Open();
    // The first argument picks the list, 0 for borders and 1 for filters; the second is the place
    // in it. Choosing a filter puts the slider at its full value of 1.
    photo->SetSelect(1, 2);
    EXPECT_FLOAT_EQ(photo->m_filter->weight(), 1);
    EXPECT_FLOAT_EQ(Amount(), 0) << "this filter hides the gradient";
    EXPECT_TRUE(photo->m_pixelMesh->enabled());
    EXPECT_FLOAT_EQ(photo->m_sliderFilter->value(), 1);
    EXPECT_TRUE(photo->m_sliderFilter->m_slider->interactable());
    // The weight runs from 0.01 to 1 and not from 0: at half way it is 0.01 + 0.99 x 0.5 = 0.505.
    // The gradient amount falls as the value rises, 1 - 0.5 = 0.5, and the mesh takes its strength
    // of 0.5 times the value, 0.25.
    for (auto [value, weight, amount, mesh] :
         {std::tuple{0.0f, 0.01f, 1.0f, 0.0f}, {0.5f, 0.505f, 0.5f, 0.25f}, {1.0f, 1.0f, 0.0f, 0.5f}}) {
        SCOPED_TRACE(value);
        photo->m_sliderFilter->Set(value * 10);
        EXPECT_NEAR(photo->m_filter->weight(), weight, 1e-6);
        EXPECT_NEAR(Amount(), amount, 1e-6);
        EXPECT_NEAR(photo->m_pixelMesh->color().r, mesh, 1e-6);
    }
    // The keys step the slider and stop at its ends without reporting.
    photo->m_state = photo->m_stateNext = State::filterMode;
    // The slider is already at 1, so the step up has no effect; the step down that follows shows
    // that the keys do reach it.
    input->pressed.insert(InputAction::Filter_IntensityInc);
    Frame();
    EXPECT_FLOAT_EQ(photo->m_sliderFilter->value(), 1);
    input->pressed.insert(InputAction::Menu_Slider_Left);
    Frame();
    EXPECT_FLOAT_EQ(photo->m_sliderFilter->value(), 0.9f);
    // Back to none: weight 1, slider at 0 and off, mesh off, gradient back.
    photo->SetSelect(1, 0);
    EXPECT_FLOAT_EQ(photo->m_filter->weight(), 1);
    EXPECT_FLOAT_EQ(photo->m_sliderFilter->value(), 0);
    EXPECT_FALSE(photo->m_sliderFilter->m_slider->interactable());
    EXPECT_FALSE(photo->m_pixelMesh->enabled());
    EXPECT_FLOAT_EQ(Amount(), 1);
    // Without a filter the slider is off, and it has to refuse steps made by code as well as by
    // hand.
    photo->m_sliderFilter->Decrease();
    EXPECT_FLOAT_EQ(photo->m_sliderFilter->value(), 0) << "a disabled slider does not move";
}

TEST_F(PhotoMode, ChoicesOutsideTheListsAreIgnored) {
    Open();
    photo->SetSelect(1, 1);
    photo->SetSelect(0, 3);
    // These are the first places past each end: four borders make 4 too high and three filters
    // make 3 too high. The last valid choices, border 3 and filter 1, must survive all of them.
    for (auto [id, index] : {std::pair{0, 4}, {0, -1}, {1, 3}, {1, -2}}) {
        photo->SetSelect(id, index);
        EXPECT_EQ(photo->m_currentBorder, 3);
        EXPECT_EQ(photo->m_currentFilter, 1);
    }
    // The marker wraps to further rows 60 pixels apart.
    photo->SetSelect(3);
    EXPECT_EQ(photo->m_tabSelect->anchoredPosition(), (Vector2{17, -111}));
    // An empty stepper shows and chooses nothing.
    auto* list = world.CreateObject("List")->AddComponent<uiListSelect>();
    // The list is empty, so a step must return early: there is no entry to wrap to, and the border
    // must stay as it was.
    list->SetList({}, photo, 0);
    list->SetSelect(1);
    EXPECT_EQ(photo->m_currentBorder, 3);
    list->SetList(photo->m_data->borderList(), photo, 0);
    // SetSelect takes a step and not a place. From 0, one step back gives -1, which wraps to 3,
    // the last of four; the step forward that follows passes the end and comes round to 0.
    list->SetSelect(-1);
    EXPECT_EQ(photo->m_currentBorder, 3) << "below 0 comes round to the last";
    list->SetSelect(1);
    EXPECT_EQ(photo->m_currentBorder, 0);
}

TEST_F(PhotoMode, ClosingResetsEffectsAndDestroysStickers) {
    Open();
    photo->SetSelect(1, 2);
    photo->SetSelect(0, 1);
    // Switching the screen off is what triggers the clean-up; the world step lets it run.
    stage.Screen(3)->SetActive(false);
    world.Step(0.02f);
    EXPECT_EQ(photo->m_currentFilter, 0);
    EXPECT_EQ(photo->m_currentBorder, 0);
    // The volume must let go of its profile too, or the filter would go on colouring the game
    // after photo mode has closed.
    EXPECT_EQ(photo->m_filter->sharedProfile(), nullptr);
    EXPECT_FLOAT_EQ(Amount(), 1);
    EXPECT_FALSE(photo->m_pixelMesh->enabled());
    // Closing leaves the slider at 1, unlike choosing no filter, which puts it at 0.
    EXPECT_FLOAT_EQ(photo->m_sliderFilter->value(), 1);
}

// ---- the screenshot note ---------------------------------------------------------------------------------

TEST(PhotoNote, WrapsAtCharactersAndNeverWithoutAWidth) {
    // Every character counts as 8 wide, so line lengths can be worked out by hand without a font.
    auto width = [](const std::string& s) { return static_cast<float>(s.size()) * 8; };
    const std::string text = "Saved to /home/player/Pictures/Tarrowick/20260703_0001.png";
    // A width of zero or less means there is no room to measure against, and the text comes back
    // unbroken.
    EXPECT_EQ(photoModeScript::WrapNote(text, 0, width), text);
    EXPECT_EQ(photoModeScript::WrapNote(text, -5, width), text);
    // Below one character's width each line holds exactly one.
    const std::string one = photoModeScript::WrapNote("abcd", 1, width);
    EXPECT_EQ(one, "a\nb\nc\nd");
    // A normal width: no line reaches it, lines break inside words.
    const std::string wrapped = photoModeScript::WrapNote(text, 80, width);
    size_t start = 0, lines = 0;
    std::string joined;
    // Walks the lines, the last one included, which has no line break after it: find then gives
    // npos, min turns that into the text's length, and the next start lies past the end and stops
    // the loop.
    while (start <= wrapped.size()) {
        const size_t end = std::min(wrapped.find('\n', start), wrapped.size());
        EXPECT_LT(width(wrapped.substr(start, end - start)), 80);
        joined += wrapped.substr(start, end - start);
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(joined, text);
    // A line must stay under 80, so it holds at most 9 characters, 72 wide. The text has 58, which
    // makes six full lines and one of four.
    EXPECT_EQ(lines, 7u);
    EXPECT_EQ(photoModeScript::WrapNote("short", 80, width), "short");
}


TEST(PhotoStickerLook, ThePoseIsBakedIntoThePicture) {
    World world;
    Object* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    Object* o = world.CreateObject("Sticker", &canvas->transform());
    o->AddComponent<ui::RectTransform>();
    auto* image = o->AddComponent<ui::Image>();
    auto* look = o->AddComponent<uiStickerImage>();
    // Three pixels in a row: red, green, blue.
    auto tex = std::make_shared<Texture>(3, 1);
    // Three different colours in a row make every mirroring and turn of the picture visible in the
    // order they are read back.
    tex->row(0)[0] = PackColor({255, 0, 0, 255});
    tex->row(0)[1] = PackColor({0, 255, 0, 255});
    tex->row(0)[2] = PackColor({0, 0, 255, 255});
    look->Set(Sprite::Create(tex, {0, 0, 3, 1}), {0.5f, 0.5f});
    // The colours of the shown picture, rows top first.
    auto shown = [&] {
        std::string out;
        const Texture& t = *image->sprite()->texture();
        for (int y = 0; y < t.height(); ++y) {
            for (int x = 0; x < t.width(); ++x) {
                const Color32 c = UnpackColor(t.row(y)[x]);
                // The test uses only pure colours, so the first channel that is not zero names the
                // pixel.
                out += c.r ? 'r' : c.g ? 'g' : 'b';
            }
            out += '/';
        }
        return out;
    };
    struct Case {
        Vector3 scale;
        float turn;
        const char* picture;
    };
    // The mirror comes before the turn. A quarter turn clockwise brings the left end to the top,
    // so rgb reads r, g, b downwards; mirrored first, it is bgr and reads b, g, r. Scale 2 doubles
    // the pixels both ways, giving two rows of six.
    for (const Case& c : {Case{{1, 1, 1}, 0, "rgb/"}, Case{{-1, 1, 1}, 0, "bgr/"}, Case{{1, 1, 1}, -90, "r/g/b/"},
                          Case{{-1, 1, 1}, -90, "b/g/r/"}, Case{{1, 1, 1}, -180, "bgr/"},
                          Case{{1, 1, 1}, -270, "b/g/r/"}, Case{{2, 2, 2}, 0, "rrggbb/rrggbb/"}}) {
        SCOPED_TRACE(c.picture);
        o->transform().set_localScale(c.scale);
        o->transform().set_localEulerAngles({0, 0, c.turn});
        // The position is the same in every case and has to come out unchanged, since size and
        // turn go into the picture and must not shift the sticker.
        o->transform().set_localPosition({5, -7, 0});
        look->Apply();
        EXPECT_EQ(shown(), c.picture);
        EXPECT_EQ(o->GetComponent<ui::RectTransform>()->anchoredPosition(), (Vector2{5, -7}));
    }
}

TEST(PhotoBorderSize, TheWindowIsTheCanvasHeightLessTheOffsetAfterTheFrame) {
    World world;
    Object* canvas = world.CreateObject("Canvas");
    auto* canvasRect = canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    Object* window = world.CreateObject("Window", &canvas->transform());
    auto* rect = window->AddComponent<ui::RectTransform>();
    auto* sizer = window->AddComponent<photoBorderSizeScript>();
    world.Step(0.02f);
    const float height = canvasRect->rect().height;
    // The window would have no width on a canvas of 51 or less, so the checks below need a taller
    // one.
    ASSERT_GT(height, 51);
    // 51 is the offset the component starts with. Only the width is set; the height difference
    // stays 0.
    EXPECT_EQ(rect->sizeDelta(), (Vector2{height - 51, 0}));
    sizer->m_offset = 11;
    // SetSize only asks for the new size. It is applied when the next world step ends its frame,
    // so the old width must still be there straight after the call.
    sizer->SetSize();
    EXPECT_EQ(rect->sizeDelta().x, height - 51) << "not before the end of the frame";
    world.Step(0.02f);
    EXPECT_EQ(rect->sizeDelta().x, height - 11);
}

// ---- the screenshot --------------------------------------------------------------------------------------

class PhotoScreenshot : public PhotoMode {
protected:
    void SetUp() override {
        PhotoMode::SetUp();
        dir = testing_temp::MakeDir("tarrowick-shot");
        // The folder is named but not created: making it is part of taking the screenshot, and the
        // failure test puts a file in its place.
        photo->m_screenshotFolder = dir + "/shots";
        Object* holder = world.CreateObject("Note", &stage.Screen(3)->transform());
        photo->m_screenshotTextHolder = holder->AddComponent<ui::RectTransform>();
        photo->m_screenshotTextHolder->set_sizeDelta({200, 40});
        Object* text = world.CreateObject("Text", &holder->transform());
        text->AddComponent<ui::RectTransform>()->set_sizeDelta({200, 40});
        photo->m_screenshotText = text->AddComponent<ui::Text>();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        PhotoMode::TearDown();
    }
    std::string dir;
};

TEST_F(PhotoScreenshot, SavesTheDrawnFrameWithoutControlsAndShowsTheNote) {
    Open();
    // The shot takes a whole frame. The call hides the controls at once, the world step draws and
    // saves the picture, and only then do the controls come back.
    photo->TakeScreenshot();
    EXPECT_FLOAT_EQ(photo->m_hud->alpha(), 0) << "the frame is drawn without the controls";
    world.Step(1 / 60.0f);
    EXPECT_FLOAT_EQ(photo->m_hud->alpha(), 1) << "and they come back after it";
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/shots")) files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u);
    const RgbaImage shot = Png::DecodeFile(files[0]);
    // After the step the framebuffer still holds the frame that was drawn for the shot, so the
    // saved file can be compared with it directly.
    const Framebuffer& fb = Graphics::framebuffer();
    ASSERT_EQ(shot.width, fb.width());
    ASSERT_EQ(shot.height, fb.height());
    for (int y = 0; y < fb.height(); y += 7)
        for (int x = 0; x < fb.width(); x += 5) {
            // Alpha is left out of the comparison; only the colours have to match, on a grid of
            // sample points rather than on every pixel.
            const Color32 a = shot.at(x, y), b = UnpackColor(fb.row(y)[x]);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << "," << y;
        }
    EXPECT_TRUE(photo->m_screenshotTextHolder->gameObject().activeSelf());
    // The last 17 characters are the file name itself: eight of date, an underscore, four digits
    // and .png.
    EXPECT_NE(photo->m_screenshotText->text().find(files[0].substr(files[0].size() - 17)), std::string::npos);
    // The note slides out in its last second and is gone after five.
    Frames(41, 0.1f);
    // After 4.1 s the note is inside its last second and has begun to move away; ten more frames
    // bring it to 5.1 s, past the end.
    EXPECT_GT(photo->m_screenshotTextHolder->anchoredPosition().y, 0);
    Frames(10, 0.1f);
    EXPECT_FALSE(photo->m_screenshotTextHolder->gameObject().activeSelf());
}

TEST_F(PhotoScreenshot, HiddenControlsStayHiddenAndAFailedWriteShowsNoNote) {
    Open();
    photo->ToggleMenuVisibility();
    // A plain file with the folder's name makes creating the folder fail, and the export with it.
    std::ofstream(dir + "/shots") << "a file where the folder should be";
    photo->TakeScreenshot();
    world.Step(1 / 60.0f);
    // The controls were hidden before the shot, so coming back after it must mean returning to
    // hidden, not to visible.
    EXPECT_FLOAT_EQ(photo->m_hud->alpha(), 0);
    EXPECT_FALSE(photo->m_screenshotTextHolder->gameObject().activeSelf());
    // The flag has to fall after a failure too; left raised, it would go on saying that a shot is
    // under way.
    EXPECT_FALSE(photo->m_screenshotRunning);
}

// ---- the sticker collection ------------------------------------------------------------------------------

class StickerCollection : public ::testing::Test {
protected:
    void SetUp() override {
        Object* root = world.CreateObject("Stickers");
        auto* rect = root->AddComponent<ui::RectTransform>();
        root->AddComponent<ui::Canvas>();
        rect->set_sizeDelta({640, 360});
        scene = root->AddComponent<stickerSceneScript>();
        Object* note = world.CreateObject("Note", &root->transform());
        scene->m_note = note->AddComponent<ui::RectTransform>();
        Object* text = world.CreateObject("Text", &note->transform());
        text->AddComponent<ui::RectTransform>();
        text->AddComponent<ui::Text>();
        scene->m_noteText = text->AddComponent<stringIdScript>();
        scene->m_noteCurve = AnimationCurve::Linear(0, 0, 1, 1);
        auto data = std::make_shared<stickerData>();
        // There have to be 27 entries because the Turkish test asks for sticker 25. Only the ids
        // are filled in, since the note needs nothing else.
        data->stickers.resize(27);
        for (size_t i = 0; i < 27; ++i) data->stickers[i].id = "sticker_" + std::to_string(i);
        scene->m_stickerData = data;
        // The left button goes in first, so index 0 is left and index 1 is right in the checks.
        for (const char* n : {"Left", "Right"}) {
            Object* b = world.CreateObject(n, &root->transform());
            b->AddComponent<ui::RectTransform>();
            b->AddComponent<ui::Image>();
            scene->m_scrollButtons.emplace_back(b->AddComponent<ui::Button>());
        }
    }
    World world;
    stickerSceneScript* scene = nullptr;
};

TEST_F(StickerCollection, ScreenSizesSetScrollAndNoteHeight) {
    struct Case {
        int w, h;
        float scroll, note;
    };
    for (const Case& c :
         {Case{1280, 720, 155, 50}, Case{1920, 1080, 0, 110}, Case{800, 600, 78, 110}, Case{1600, 900, 78, 80}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        scene->SetResolution(c.w, c.h);
        EXPECT_FLOAT_EQ(scene->m_scrollTarget, c.scroll);
        EXPECT_FLOAT_EQ(scene->m_noteTarget, c.note);
        // A positive target shows the left side, so only the right button can be used. With a
        // target of 0 everything fits and both buttons are off.
        EXPECT_EQ(scene->m_scrollButtons[1]->interactable(), c.scroll > 0);
        EXPECT_FALSE(scene->m_scrollButtons[0]->interactable());
    }
    scene->SetResolution(1280, 720);
    scene->SlideRight();
    EXPECT_FLOAT_EQ(scene->m_scrollTarget, -155);
    EXPECT_TRUE(scene->m_scrollButtons[0]->interactable());
    // The side is taken from where the scroll is and not from where it is heading. No step has run
    // since SlideRight, so the sheet is still on the left and the target returns to 155.
    scene->SetResolution(1280, 720);
    EXPECT_FLOAT_EQ(scene->m_scrollTarget, 155) << "the scroll has not moved yet";
    // Four seconds of steps let the scroll settle. After the second slide it really rests on the
    // right, so the same resize now keeps -155.
    for (int i = 0; i < 120; ++i) scene->Step(1 / 30.0f);
    scene->SlideRight();
    for (int i = 0; i < 120; ++i) scene->Step(1 / 30.0f);
    scene->SetResolution(1280, 720);
    EXPECT_FLOAT_EQ(scene->m_scrollTarget, -155) << "a resize keeps the side shown";
}

TEST_F(StickerCollection, MovingBetweenStickersLowersOneNoteThenRaisesTheNext) {
    scene->SetResolution(1920, 1080);
    scene->ShowText(3, 40);
    scene->Step(0.1f);
    EXPECT_EQ(scene->m_noteId, 3);
    // The note stands 4 to the right of the place it is given: 40 becomes 44, and -20 further down
    // becomes -16.
    EXPECT_FLOAT_EQ(scene->m_note->anchoredPosition().x, 44);
    for (int i = 0; i < 10; ++i) scene->Step(0.1f);
    EXPECT_EQ(scene->m_noteState, stickerSceneScript::noteState::visible);
    EXPECT_FLOAT_EQ(scene->m_note->anchoredPosition().y, 110);
    // Hiding one and showing the next without a step in between is what happens when the pointer
    // moves straight from one sticker to another. The new text has to wait, or it would appear on
    // the note still going down.
    scene->HideText();
    scene->ShowText(5, -20);
    scene->Step(0.1f);
    EXPECT_EQ(scene->m_noteState, stickerSceneScript::noteState::hiding);
    EXPECT_EQ(scene->m_noteId, 3) << "the old note goes down first";
    for (int i = 0; i < 3; ++i) scene->Step(0.1f);
    EXPECT_EQ(scene->m_noteId, 5);
    EXPECT_FLOAT_EQ(scene->m_note->anchoredPosition().x, -16);
    // The text id comes from the sticker data at the moment the note changes over.
    EXPECT_EQ(scene->m_noteText->m_stringID, "sticker_5");
}

TEST_F(StickerCollection, TurkishClosesUpTheLettersOfStickerTwentyFiveOnly) {
    Object* holder = world.CreateObject("service");
    // The service is installed by hand on an inactive object; all this test needs from it is the
    // language.
    holder->SetActive(false);
    gameStateScript* service = holder->AddComponent<gameStateScript>();
    gameStateScript::s_instance = service;
    service->m_language = languageData::languageId::tr_TR;
    auto* text = scene->m_noteText->GetComponent<ui::Text>();
    // Sticker 24 comes second on purpose of order: the spacing of -4 left by 25 must go back to 0
    // for the next note.
    for (auto [id, spacing] : {std::pair{25, -4}, {24, 0}}) {
        scene->HideText();
        // Two seconds bring the old note all the way down, so the first step after ShowText
        // already sets the new text and its spacing.
        for (int i = 0; i < 20; ++i) scene->Step(0.1f);
        scene->ShowText(id, 0);
        scene->Step(0.1f);
        EXPECT_EQ(text->characterSpacing(), spacing) << id;
    }
    // The same sticker in English must keep normal spacing, so the rule needs both the language
    // and the sticker to match.
    service->m_language = languageData::languageId::en_US;
    scene->HideText();
    for (int i = 0; i < 20; ++i) scene->Step(0.1f);
    scene->ShowText(25, 0);
    scene->Step(0.1f);
    EXPECT_EQ(text->characterSpacing(), 0);
    // The service belongs to this fixture's world and goes away with it, so the static pointer
    // must not outlast the test.
    gameStateScript::s_instance = nullptr;
}

}  // namespace

namespace {

TEST(PhotoData, TheShippedBordersAndFiltersLoadWithNoneFirst) {
    // The loader for this type has to be registered before the load that uses it.
    photoModeData::RegisterLoader();
    auto data = Assets::Load<photoModeData>(photoModeData::c_path);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->m_borders.size(), 4u);
    ASSERT_GE(data->m_filters.size(), 5u);
    // Entry 0 is the choice of none: a border without a template and a filter without a profile.
    // Code that treats 0 as no effect depends on this order.
    EXPECT_TRUE(data->m_borders[0].templatePath.empty());
    EXPECT_EQ(data->m_filters[0].profile, nullptr);
    bool hides = false, mesh = false;
    for (size_t i = 1; i < data->m_filters.size(); ++i) {
        EXPECT_NE(data->m_filters[i].profile, nullptr) << i;
        // Both flags gather over all the filters, so it does not matter which entry has the
        // effect, only that at least one does.
        hides = hides || data->m_filters[i].hideGradient;
        mesh = mesh || data->m_filters[i].meshStrength > 0;
    }
    EXPECT_TRUE(hides) << "one filter hides the gradient";
    EXPECT_TRUE(mesh) << "one filter lights the pixel mesh";
    for (size_t i = 1; i < data->m_borders.size(); ++i) {
        // Each frame loads into a world of its own, so one template cannot supply an object that
        // the next is missing. The search includes inactive children.
        World world;
        Object* frame = world.LoadTemplate(data->m_borders[i].templatePath);
        ASSERT_NE(frame, nullptr) << data->m_borders[i].templatePath;
        EXPECT_NE(frame->GetComponentInChildren<photoBorderSizeScript>(true), nullptr);
    }
    // The list gives the text ids in the same order as the borders, so a place in it can be used
    // directly as a border number.
    EXPECT_EQ(data->borderList()[2], "photo_border_film");
}

}  // namespace
