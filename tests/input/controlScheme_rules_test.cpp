// The down / pressed / released rules every scheme answers its action tests with.
#include <gtest/gtest.h>

#include <set>

#include "input/controlScheme.h"

namespace {

using Mapped = controlScheme::MappedInputOf<int>;
using Rule = controlScheme::ActionTest;

// The three sets are independent: nothing derives a press or release from `held`. A case must
// therefore spell out a consistent frame itself, with a key that goes down in the frame and stays
// down listed in both `held` and `down`.
struct Frame {
    std::set<int> held, down, up;  // held after the frame; went down / up during it
};

// The binding lists primary, its modifier, secondary, its modifier, with 0 meaning unbound. `what`
// only labels a failing case.
struct Case {
    const char* what;
    Mapped binding;
    Frame frame;
    bool down, pressed, released;
};

// Passes `m` on unchanged, so a null binding reaches the rule under test. The lambdas answer from
// the frame's sets, which lets plain ints stand in for real key codes.
bool run(const Mapped* m, Rule t, const Frame& f) {
    return controlScheme::TestAction(
        m, t, [&](int k) { return f.held.count(k) > 0; }, [&](int k) { return f.down.count(k) > 0; },
        [&](int k) { return f.up.count(k) > 0; });
}

TEST(ControlSchemeRules, TurnInputStatesIntoActionAnswers) {
    // Codes start at 1 because 0 marks an unbound slot.
    constexpr int A = 1, Shift = 2, B = 3, Ctrl = 4;
    // With a modifier, pressed needs both keys held and at least one of them going down, in either
    // order. Released needs one key to go up while its partner is still held, so {A, Shift} both
    // going up in one frame answers false to all three rules.
    const Case cases[] = {
        {"primary pressed", {A, 0, 0, 0}, {{A}, {A}, {}}, true, true, false},
        {"primary held", {A, 0, 0, 0}, {{A}, {}, {}}, true, false, false},
        {"primary released", {A, 0, 0, 0}, {{}, {}, {A}}, false, false, true},
        {"secondary only, p1 unbound", {0, 0, B, 0}, {{B}, {B}, {}}, true, true, false},
        {"secondary only released", {0, 0, B, 0}, {{}, {}, {B}}, false, false, true},
        {"secondary answers when the primary is idle", {A, 0, B, 0}, {{B}, {B}, {}}, true, true, false},
        {"both unbound, modifiers held and pressed",
         {0, Shift, 0, Ctrl},
         {{Shift, Ctrl}, {Shift, Ctrl}, {}},
         false,
         false,
         false},
        {"main and modifier in one frame", {A, Shift, 0, 0}, {{A, Shift}, {A, Shift}, {}}, true, true, false},
        {"modifier pressed while main held", {A, Shift, 0, 0}, {{A, Shift}, {Shift}, {}}, true, true, false},
        {"main pressed without its modifier", {A, Shift, 0, 0}, {{A}, {A}, {}}, false, false, false},
        {"modifier released while main held", {A, Shift, 0, 0}, {{A}, {}, {Shift}}, false, false, true},
        {"main released while modifier held", {A, Shift, 0, 0}, {{Shift}, {}, {A}}, false, false, true},
        {"both released together", {A, Shift, 0, 0}, {{}, {}, {A, Shift}}, false, false, false},
        {"secondary pair with modifier", {A, Shift, B, Ctrl}, {{B, Ctrl}, {B}, {}}, true, true, false},
    };
    // The checks are non-fatal, so one run reports every wrong rule, and the trace names the case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(&c.binding, Rule::Down, c.frame), c.down);
        EXPECT_EQ(run(&c.binding, Rule::Pressed, c.frame), c.pressed);
        EXPECT_EQ(run(&c.binding, Rule::Released, c.frame), c.released);
    }
    // Both keys are held, going down and going up at once, so a false answer can only come from
    // the missing binding.
    const Frame all{{A, B}, {A, B}, {A, B}};
    EXPECT_FALSE(run(nullptr, Rule::Down, all));  // an action without an entry
    EXPECT_FALSE(run(nullptr, Rule::Pressed, all));
}

TEST(ControlSchemeRules, TheBaseSchemeAnswersNothing) {
    controlScheme s;
    EXPECT_FALSE(s.IsInputActionPressed(InputAction::Menu_Accept));
    EXPECT_EQ(s.GetBindingString(InputAction::Menu_Accept, 0), "<null>");
    EXPECT_EQ(s.GetIcons(InputAction::Menu_Accept, 0, false), nullptr);
    s.OnActivate();
    EXPECT_TRUE(s.IsActive());
    s.BeginRebind(InputAction::Menu_Back, 1, {InputAction::Menu_Accept});
    EXPECT_EQ(s.m_rebindInputAction, InputAction::Menu_Back);
    EXPECT_EQ(s.m_rebindLayoutSlot, 1);
    s.CancelRebind();
    EXPECT_EQ(s.m_rebindLayoutSlot, -1);
    // Cancelling resets the slot to -1 but leaves the conflict list as it was: the one action
    // passed to BeginRebind is still there.
    EXPECT_EQ(s.m_conflictResolutionList.size(), 1u);
}

TEST(InputActionNames, AreTheStoredMemberNamesInValueOrder) {
    InputAction a{};
    ASSERT_TRUE(InputActionFromName("Gameplay_Focus", a));
    EXPECT_EQ(static_cast<int>(a), 47);
    ASSERT_TRUE(InputActionFromName("Floorplan_Down", a));
    EXPECT_EQ(static_cast<int>(a), 46);
    EXPECT_EQ(InputActionName(InputAction::Gameplay_ChangeZoneRight), "Gameplay_ChangeZoneRight");
    // The end marker has no name, and its own spelling is not found either, so it cannot come back
    // from stored text. Lookup is also case-sensitive.
    EXPECT_EQ(InputActionName(InputAction::MAX), "");
    EXPECT_FALSE(InputActionFromName("MAX", a));
    EXPECT_FALSE(InputActionFromName("menu_accept", a));
    // Round trip from value to name and back. Two actions sharing a name would fail here, because
    // the lookup could return only one of their values.
    for (int i = 0; i < kInputActionCount; ++i) {
        ASSERT_TRUE(InputActionFromName(InputActionName(static_cast<InputAction>(i)), a));
        EXPECT_EQ(static_cast<int>(a), i);
    }
}

}  // namespace
