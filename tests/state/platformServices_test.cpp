// The inert console and store layer gives its fixed answers; the small utilities in use.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/core/transform_util.h"
#include "state/ConsolePlatform.h"
#include "state/ConsolePreferences.h"
#include "state/OnScreenLog.h"
#include "state/StatsAndAchievements.h"
#include "state/UsernameLabel.h"
#include "state/listenerHelpers.h"
#include "state/uiPlatformAdjustScript.h"
#include "engine/ui/selectable.h"
#include "ui_fakes.h"

using namespace engine;

namespace {

TEST(PlatformServices, TheInertLayerGivesItsFixedAnswersAndNeverCallsBack) {
    World world;
    Object* o = world.CreateObject("Platform");
    // The casts give the list a single element type, so all three classes are checked through the
    // base pointer and must give identical answers.
    for (ConsolePlatform* p : {static_cast<ConsolePlatform*>(o->AddComponent<ConsolePlatform>()),
                               static_cast<ConsolePlatform*>(o->AddComponent<GDKPlatform>()),
                               static_cast<ConsolePlatform*>(o->AddComponent<SwitchPlatform>())}) {
        bool called = false;
        p->Initialise();
        EXPECT_TRUE(p->IsPlatformInitialised());
        EXPECT_EQ(p->GetCurrentUserName(), "NO USER");
        EXPECT_TRUE(p->IsUserSignedIn());
        EXPECT_FALSE(p->SaveDataExists("main"));
        EXPECT_FALSE(p->IsCapturingScreenShot());
        // Each callback would set the flag if it ran. The check follows directly after the calls,
        // so what it proves is that none of them is invoked before its method returns.
        p->GetCurrentUserImage([&] { called = true; });
        p->LoadData("main", [&](std::vector<uint8_t>) { called = true; });
        p->GetTextInput("t", "s", "d", [&](std::string) { called = true; });
        EXPECT_FALSE(called);
    }
    EXPECT_FALSE(SteamManager::Initialized());
    EXPECT_TRUE(Console::Preferences::IsInitialised());

    auto* stats = o->AddComponent<StatsAndAchievements>();
    // Capturing starts only now, so the platform calls above add nothing to the list compared
    // below.
    LogCapture log;
    stats->RequestUserStatsAndAchievements();
    stats->SetAchievement("ACH_1");
    // The status is a fixed true: ACH_2 was never unlocked here, only ACH_1 was requested.
    EXPECT_TRUE(stats->GetAchievement("ACH_2"));
    EXPECT_EQ(stats->GetAchievementName("ACH_3"), "");
    stats->SetStatInt("boxes", 3);
    EXPECT_EQ(stats->GetStatFloat("time"), 0.0f);
    EXPECT_EQ(stats->GetStatInt("items"), 0);
    stats->ResetStatsAndAchievements();
    Console::Preferences::Initialise();
    Console::Preferences::Reinitialise();
    std::vector<std::string> lines;
    for (const auto& l : log.lines()) lines.push_back(l.message);
    // Comparing the whole list fixes the order as well as the wording, and shows that each call
    // logs exactly one line.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Requesting Stats and Achievements", "Trying to unlock achievement ACH_1",
                                        "Trying to get achievement status for ACH_2",
                                        "Trying to get achievement name ACH_3", "Setting stat boxes",
                                        "Getting stat time", "Getting stat items",
                                        "Trying to reset user stats and achievements", "Initialising Preferences",
                                        "Reinitialising Preferences"}));
}

TEST(PlatformServices, AchievementIdsParseAsDecimalIntegers) {
    // -1 stands for an id that is no number. A sign and surrounding spaces are accepted, but
    // anything left over after the digits fails the whole id, so "12a" is not read as 12. The
    // largest 32-bit value passes and one more fails instead of wrapping.
    const std::pair<const char*, int32_t> cases[] = {
        {"12", 12},         {"0", 0},    {"-5", -5},  {"+3", 3},   {" 7 ", 7},  {"2147483647", 2147483647},
        {"2147483648", -1}, {"", -1},    {"abc", -1}, {"1.5", -1}, {"12a", -1}, {"0x10", -1},
        {"-", -1},          {"+-1", -1},
    };
    for (auto [id, expected] : cases)
        EXPECT_EQ((PlatformAchievementMapping{"ACH", id}.GetIDAsInt()), expected) << '"' << id << '"';
}

TEST(Utilities, IsInHierarchyLooksAtTheObjectAndItsAncestors) {
    World world;
    Object* root = world.CreateObject("Photo");
    Object* panel = world.CreateObject("Panel", &root->transform());
    Object* button = world.CreateObject("Button", &panel->transform());
    Object* other = world.CreateObject("Other");
    Transform *r = &root->transform(), *p = &panel->transform(), *b = &button->transform();
    // An object counts as part of its own hierarchy.
    EXPECT_TRUE(TransformUtil::IsInHierarchy(b, b));
    EXPECT_TRUE(TransformUtil::IsInHierarchy(b, p));
    EXPECT_TRUE(TransformUtil::IsInHierarchy(b, r));
    EXPECT_FALSE(TransformUtil::IsInHierarchy(r, b));  // a child is not an ancestor
    EXPECT_FALSE(TransformUtil::IsInHierarchy(b, &other->transform()));
    // Null on either side is an ordinary "no", so callers need no check of their own.
    EXPECT_FALSE(TransformUtil::IsInHierarchy(nullptr, r));
    EXPECT_FALSE(TransformUtil::IsInHierarchy(b, nullptr));
}

TEST(Utilities, PlatformAdjustmentActsOnPcAndHidesOrShifts) {
    using P = uiPlatformAdjustScript::platform;
    // The platforms are bit flags, so one element can name several.
    const auto pcAndNx = static_cast<P>(static_cast<int>(P::pc) | static_cast<int>(P::nx));
    EXPECT_TRUE(uiPlatformAdjustScript::Acts(P::pc, false));
    EXPECT_TRUE(uiPlatformAdjustScript::Acts(pcAndNx, false));
    // The second argument turns the answer round: the element then acts where its flags do not
    // include pc. That is why even `none` acts when it is true.
    EXPECT_FALSE(uiPlatformAdjustScript::Acts(P::pc, true));
    EXPECT_FALSE(uiPlatformAdjustScript::Acts(P::nx, false));
    EXPECT_TRUE(uiPlatformAdjustScript::Acts(P::ps5, true));
    EXPECT_TRUE(uiPlatformAdjustScript::Acts(P::none, true));

    World world;
    auto make = [&](P flags, uiPlatformAdjustScript::adjust action) {
        auto* a = world.CreateObject("element")->AddComponent<uiPlatformAdjustScript>();
        a->m_platform = flags;
        a->m_action = action;
        a->m_shift = 12.0f;
        return a;
    };
    auto* hidden = make(P::pc, uiPlatformAdjustScript::adjust::hide);
    auto* shifted = make(P::pc, uiPlatformAdjustScript::adjust::shift);
    auto* untouched = make(P::xb, uiPlatformAdjustScript::adjust::hide);
    // The fields are set after the component is added, and the adjustment is made in this step.
    world.Step(0.016f);
    EXPECT_FALSE(hidden->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(shifted->transform().localPosition().y, 12.0f);
    EXPECT_TRUE(untouched->gameObject().activeSelf());
}

TEST(Utilities, HidingTheMiddleOfThreeLinkedControlsLinksTheOuterTwo) {
    World world;
    auto control = [&](const char* name, Transform* parent = nullptr) {
        Object* o = world.CreateObject(name, parent);
        o->AddComponent<ui::RectTransform>();
        return o->AddComponent<ui::Button>();
    };
    ui::Button* top = control("Top");
    Object* element = world.CreateObject("Element");
    auto* adjust = element->AddComponent<uiPlatformAdjustScript>();
    adjust->m_platform = uiPlatformAdjustScript::platform::pc;
    // The control sits beneath the element that gets hidden, so the script has to look through its
    // children to find the links it must mend.
    ui::Button* middle = control("Middle", &element->transform());
    ui::Button* bottom = control("Bottom");
    ui::Button* aside = control("Aside");  // names the middle one too, but is no neighbour of it
    auto link = [](ui::Button* b, ui::Button* up, ui::Button* down) {
        ui::Navigation n;
        n.mode = ui::Navigation::Mode::Explicit;
        n.selectOnUp = up;
        n.selectOnDown = down;
        b->set_navigation(n);
    };
    link(top, nullptr, middle);
    link(middle, top, bottom);
    link(bottom, middle, nullptr);
    // Points at the middle control both ways, but the middle one doesn't point back.
    link(aside, middle, middle);
    world.Step(0.016f);

    EXPECT_FALSE(element->activeSelf());
    // The control is also made non-interactable itself, besides being hidden through its parent.
    EXPECT_FALSE(middle->interactable());
    // Top takes over the middle control's own downward link and bottom its upward one: top,
    // middle, bottom becomes top, bottom. The outer ends stay empty.
    EXPECT_EQ(top->navigation().selectOnDown.get(), bottom);
    EXPECT_EQ(bottom->navigation().selectOnUp.get(), top);
    EXPECT_EQ(top->navigation().selectOnUp.get(), nullptr);
    EXPECT_EQ(aside->navigation().selectOnDown.get(), middle);  // only the control's own neighbours move
    EXPECT_TRUE(top->interactable());
}

TEST(Utilities, TheHiddenOverlaysHideThemselvesAndListLinesNewestFirst) {
    World world;
    Object* panel = world.CreateObject("LogPanel");
    Object* overlay = world.CreateObject("Log", &panel->transform());
    Object* label = world.CreateObject("Label", &overlay->transform());
    auto* text = label->AddComponent<fakeLabel>();
    auto* log = overlay->AddComponent<OnScreenLog>();
    // The panel that holds the overlay is already off here, with no `Step`, so hiding happens as
    // the component is added.
    EXPECT_FALSE(panel->activeSelf());
    log->m_logLabel = label;
    using T = OnScreenLog::LogType;
    log->HandleLog("loaded", "at a", T::Log);
    log->HandleLog("broken", "at b", T::Error);
    // Errors are wrapped in red, and the stack text is left out by default. Messages are still
    // handled while the panel is hidden.
    EXPECT_EQ(text->text, "<color=red>broken</color>\nloaded");
    log->m_omitStack = false;
    log->HandleLog("thrown", "at c", T::Exception);
    log->HandleLog("careful", "at d", T::Warning);
    // The list itself runs oldest first, so the third message is at index 2; only the label
    // reverses the order. The colour tag closes before the stack line, and a warning gets no
    // colour.
    EXPECT_EQ(log->m_logList[2], "<color=red>thrown</color>\nat c");
    EXPECT_EQ(log->m_logList[3], "careful\nat d");

    Object* user = world.CreateObject("User");
    user->AddComponent<UsernameLabel>();
    EXPECT_FALSE(user->activeSelf());
}

struct Disposable {
    // Static, so the count can still be read after the object has been destroyed.
    static inline int disposed = 0;
    void Dispose() { ++disposed; }
};

TEST(Utilities, ListenerHelpersCreateOnceAndDisposeWhenHeld) {
    std::unique_ptr<Disposable> ref;
    Helpers::Listener::Create(ref);
    Disposable* first = ref.get();
    ASSERT_NE(first, nullptr);
    // A second `Create` on a filled pointer keeps the existing object, so nothing that already
    // holds its address is left behind.
    Helpers::Listener::Create(ref);
    EXPECT_EQ(ref.get(), first);
    Helpers::Listener::Dispose(ref);
    EXPECT_EQ(ref, nullptr);
    // The pointer is empty by now, so this call does nothing and the count stays at 1.
    Helpers::Listener::Dispose(ref);
    EXPECT_EQ(Disposable::disposed, 1);
}

}  // namespace
