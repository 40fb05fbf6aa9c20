// Analogue clocks and appliance displays: hand indexes, frame sets per pose, the tap tables of both
// appliances, blinking, power cuts, appliances the level set at the start and restores.
#include <algorithm>
#include <vector>

#include "plugin_room.h"
#include "props/blinkScript.h"
#include "props/clockScript.h"
#include "state/statsScript.h"

namespace fixturetest {
namespace {

// The minute index is the minute divided by 5, rounded up, less 1, with minute 0 counting as 60:
// 41 gives 9 - 1 = 8, and both 56 and 0 give 11. From minute 56 the minute hand already points at
// twelve, so the hour moves on as well: 12:55 keeps hour index 11, while 12:59 gives 0.
TEST(ClockHands, HourAndMinuteGiveTheHandSprites) {
    struct Case {
        int32_t hour, minute, hourIndex, minuteIndex;
    };
    // Index i shows the hour hand at i + 1 o'clock and the minute hand at 5 (i + 1) minutes.
    const Case cases[] = {
        {0, 0, 11, 11}, {0, 30, 11, 5}, {0, 56, 0, 11},   {3, 0, 2, 11},   {3, 1, 2, 0},   {3, 5, 2, 0},
        {3, 6, 2, 1},   {9, 41, 8, 8},  {12, 55, 11, 10}, {12, 59, 0, 11}, {13, 30, 0, 5}, {23, 56, 11, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(clockScript::HourIndex(c.hour, c.minute), c.hourIndex);
        EXPECT_EQ(clockScript::MinuteIndex(c.minute), c.minuteIndex);
    }
}

class Clocks : public PluginRoom {
protected:
    // Builds a clock with two frame sets, normal at index 0 and flipped at index 1, each with
    // twelve hour and twelve minute sprites. Only the flipped set asks for mirroring.
    clockScript* NewClock() {
        clockScript* c = NewPlugin<clockScript>("itemWallClock");
        c->m_handHours = Renderer(&c->gameObject(), "Hours");
        c->m_handMinutes = Renderer(&c->gameObject(), "Minutes");
        c->m_misc = {Renderer(&c->gameObject(), "Face"), Renderer(&c->gameObject(), "Pendulum")};
        for (auto pose : {itemScript::itemState::normal, itemScript::itemState::flipped}) {
            clockScript::handFrames set;
            set.m_state = pose;
            for (int i = 0; i < 12; ++i) {
                set.m_hours.push_back(Sprite());
                set.m_minutes.push_back(Sprite());
            }
            set.m_misc = {Sprite()};  // one sprite for two misc renderers
            set.m_flip = pose == itemScript::itemState::flipped;
            c->m_frameSets.push_back(set);
        }
        return c;
    }
};

TEST_F(Clocks, TheHandsFollowTheLevelClockWithTheFrameSetOfThePose) {
    clockScript* c = NewClock();
    // Gives the second misc renderer a sprite that belongs to no set, so the test can tell whether
    // a change of pose overwrites it.
    const auto pendulum = Sprite();
    c->m_misc[1]->set_sprite(pendulum);
    At(3, 0);
    // The hands are brought up to date in the frame after the clock is set, so a step has to come
    // before the checks.
    world->Step(0.1f);
    EXPECT_EQ(c->m_handHours->sprite(), c->m_frameSets[0].m_hours[2]);
    EXPECT_EQ(c->m_handMinutes->sprite(), c->m_frameSets[0].m_minutes[11]);  // twelve
    At(9, 41);
    world->Step(0.1f);
    EXPECT_EQ(c->m_handHours->sprite(), c->m_frameSets[0].m_hours[8]);
    EXPECT_EQ(c->m_handMinutes->sprite(), c->m_frameSets[0].m_minutes[8]);

    // A change of pose redraws the hands at once, with no frame in between. The time is still
    // 9:41, so index 8 stays and only the set it is taken from changes.
    c->ChangeState(itemScript::itemState::flipped);
    EXPECT_EQ(c->m_currentSet, 1);
    EXPECT_EQ(c->m_handHours->sprite(), c->m_frameSets[1].m_hours[8]);
    EXPECT_TRUE(c->m_handHours->flipX());
    EXPECT_EQ(c->m_misc[0]->sprite(), c->m_frameSets[1].m_misc[0]);
    EXPECT_EQ(c->m_misc[1]->sprite(), pendulum);  // no sprite of its own in the set
    EXPECT_TRUE(c->m_misc[1]->flipX());
    // A pose without a set of its own keeps the set it has.
    c->ChangeState(itemScript::itemState::wallLeft);
    EXPECT_EQ(c->m_currentSet, 1);
    // Mirroring does not stay with the kept set: set 1 asks for a flip, yet the new pose switches
    // it off.
    EXPECT_FALSE(c->m_misc[0]->flipX());

    // The item's look reaches every hand on any placement.
    itemScript* item = c->item();
    item->m_renderers[0]->set_color({0.5f, 0.5f, 0.5f, 1});
    // The tint is copied from the item's own renderer to the hands and misc parts during this
    // call, even though the item is being told that it is not placed.
    c->ChangePlaced(false);
    EXPECT_EQ(c->m_handMinutes->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(c->m_misc[1]->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
}

class Displays : public PluginRoom {
protected:
    // Builds a display with four digits and one more renderer behind them. The dot exists only on
    // the clock radio, so m_dot stays empty on a microwave and has to be tested before use.
    blinkScript* NewDisplay(blinkScript::blinkStyle style) {
        blinkScript* b = NewPlugin<blinkScript>(style == blinkScript::blinkStyle::microwave ? "itemMicrowave"
                                                                                            : "itemClockRadio");
        b->m_style = style;
        for (int i = 0; i < 5; ++i) b->m_renderers.emplace_back(Renderer(&b->gameObject(), "Digit"));
        if (style == blinkScript::blinkStyle::clockRadio) b->m_dot = Renderer(&b->gameObject(), "Dot");
        for (int i = 0; i < 10; ++i) {
            b->m_numbers.push_back(Sprite());
            b->m_numbersFlipped.push_back(Sprite());
        }
        // The first position is for the normal layout, the second for the flipped one.
        b->m_positions = {{0.1f, 0.2f, 0}, {-0.1f, 0.2f, 0}};
        return b;
    }
    // Turns the sprites back into numbers by looking each one up in the glyphs of the current
    // layout. A sprite that is not found gives 10, which matches no expected digit, so the check
    // fails cleanly.
    std::vector<int32_t> Digits(const blinkScript* b) const {
        std::vector<int32_t> out;
        for (size_t i = 0; i < 4; ++i) {
            const auto& s = b->m_renderers[i]->sprite();
            const auto& glyphs = b->m_flipped ? b->m_numbersFlipped : b->m_numbers;
            out.push_back(static_cast<int32_t>(std::find(glyphs.begin(), glyphs.end(), s) - glyphs.begin()));
        }
        return out;
    }
    // Covers the digits and the colon but not the dot, which is kept outside m_renderers and
    // checked on its own.
    bool AllShown(const blinkScript* b, bool shown) const {
        for (const auto& r : b->m_renderers)
            if (r->enabled() != shown) return false;
        return true;
    }
};

// The watch is a plain function pointer and cannot capture a test's local list, so the list is
// reached through this global. While it is null, events are dropped.
std::vector<statsTypes::specialEvents>* g_events = nullptr;
void Watch(statsTypes::specialEvents e) {
    if (g_events) g_events->push_back(e);
}

// The microwave shifts the four digits in from the right: 0:05 reads 12:05, so the taps show 0001,
// 0012, 0120 and 1205. The clock radio winds up in halves, hour first: 9:41 shows hour 4 (9 / 2),
// then 9, then minute 20 (41 / 2), then 41.
TEST_F(Displays, EachTapShowsTheNextStepOfEnteringTheTime) {
    using D = std::vector<int32_t>;
    struct Case {
        blinkScript::blinkStyle style;
        int32_t hour, minute;
        // The digits expected after each tap. The length is also the number of taps needed: five
        // on the microwave, whose last tap sets the time without changing the digits, and four on
        // the clock radio.
        std::vector<D> taps;
        // On for hours past noon: 13:05 is shown as 1:05 with the dot lit.
        bool dot;
    };
    const auto mw = blinkScript::blinkStyle::microwave, radio = blinkScript::blinkStyle::clockRadio;
    const Case cases[] = {
        {mw, 0, 5, {{0, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 2, 0}, {1, 2, 0, 5}, {1, 2, 0, 5}}, false},
        {mw, 9, 41, {{0, 0, 0, 0}, {0, 0, 0, 9}, {0, 0, 9, 4}, {0, 9, 4, 1}, {0, 9, 4, 1}}, false},
        {mw, 13, 5, {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 5}, {0, 1, 0, 5}}, false},
        {radio, 0, 5, {{0, 6, 0, 0}, {1, 2, 0, 0}, {1, 2, 0, 2}, {1, 2, 0, 5}}, false},
        {radio, 9, 41, {{0, 4, 0, 0}, {0, 9, 0, 0}, {0, 9, 2, 0}, {0, 9, 4, 1}}, false},
        {radio, 13, 5, {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 2}, {0, 1, 0, 5}}, true},
    };
    std::vector<statsTypes::specialEvents> events;
    g_events = &events;
    statsScript::s_specialEventWatch = &Watch;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style == mw ? "microwave " : "clock radio ") + std::to_string(c.hour) + ":" +
                     std::to_string(c.minute));
        // The list is shared by all cases, so it is emptied here to let the check below find
        // exactly one event for this case.
        events.clear();
        blinkScript* b = NewDisplay(c.style);
        At(c.hour, c.minute);
        // Without power a tap is refused and leaves no progress, so the counts below start from
        // zero.
        EXPECT_FALSE(b->PlacedInteract(false));  // unpowered
        b->ChangeValidity(true);
        EXPECT_EQ(Digits(b), (D{1, 2, 0, 0}));
        for (size_t t = 0; t < c.taps.size(); ++t) {
            SCOPED_TRACE(t + 1);
            EXPECT_TRUE(b->canPlacedInteract());
            EXPECT_TRUE(b->PlacedInteract(false));
            EXPECT_EQ(Digits(b), c.taps[t]);
            // The mode stays 1 while the time is being entered and becomes 2 with the last tap.
            EXPECT_EQ(b->m_mode, t + 1 == c.taps.size() ? 2 : 1);
            if (b->m_dot) {
                EXPECT_EQ(b->m_dot->enabled(), c.dot);
            }
        }
        // The saved value is the number of taps made, not the time that was entered.
        EXPECT_EQ(b->GetAttachmentValues(), std::vector<int32_t>{static_cast<int32_t>(c.taps.size())});
        // Set: one event, and further taps are refused.
        EXPECT_EQ(events, std::vector<statsTypes::specialEvents>{statsTypes::specialEvents::alarmSet});
        EXPECT_FALSE(b->canPlacedInteract());
        EXPECT_FALSE(b->PlacedInteract(false));
        // The refused tap must not be counted, or the saved value would grow past the end of the
        // table.
        EXPECT_EQ(b->m_progress, static_cast<int32_t>(c.taps.size()));
    }
    // The list is local to this test, so the watch and the pointer are cleared before it goes out
    // of scope. A later event would otherwise write to a dead object.
    statsScript::s_specialEventWatch = nullptr;
    g_events = nullptr;
}

TEST_F(Displays, BlinkingFollowsTheModeAndAPowerCutWipesTheSetting) {
    blinkScript* b = NewDisplay(blinkScript::blinkStyle::clockRadio);
    At(13, 5);
    world->Step(0.01f);  // started: dark
    EXPECT_TRUE(AllShown(b, false));
    b->ChangeValidity(true);
    EXPECT_TRUE(AllShown(b, true));
    // Not set: 12:00 blinks once a second (exactly the blink time does not flip it yet). Frames of a
    // quarter second add up exactly.
    auto run = [&](int quarters) {
        for (int i = 0; i < quarters; ++i) world->Step(0.25f);
    };
    // Four quarters come to exactly 1 s and flip nothing; the fifth does. The surplus quarter
    // counts towards the next flip, which is why four more frames are enough from then on.
    run(4);
    EXPECT_TRUE(AllShown(b, true));
    run(1);
    EXPECT_TRUE(AllShown(b, false));
    run(4);
    EXPECT_TRUE(AllShown(b, true));
    // Being set: steady from the next frame on.
    b->PlacedInteract(false);
    world->Step(0.01f);
    EXPECT_TRUE(AllShown(b, true));
    // One and a half seconds, longer than the blink time, so a display that still blinked would be
    // caught dark.
    run(6);
    EXPECT_TRUE(AllShown(b, true));
    // Set: the colon blinks and the digits follow the live time.
    EXPECT_EQ(b->PlacedInteractFull(), 3);
    EXPECT_EQ(b->m_mode, 2);
    At(14, 27);
    // The state is read and not assumed, because the blink timer may be anywhere in its cycle when
    // the time gets set. The loop then checks for a change in each second.
    bool colon = b->m_renderers[blinkScript::c_colon]->enabled();
    for (int i = 0; i < 3; ++i) {
        run(4);
        EXPECT_NE(b->m_renderers[blinkScript::c_colon]->enabled(), colon);
        colon = !colon;
        EXPECT_TRUE(b->m_renderers[0]->enabled());
    }
    // 14:27 in twelve-hour form is 02:27, with the dot lit for the afternoon. The time was changed
    // after setting, so the digits are not a copy of what was entered.
    EXPECT_EQ(Digits(b), (std::vector<int32_t>{0, 2, 2, 7}));
    EXPECT_TRUE(b->m_dot->enabled());

    // Power cut: dark, unset, 12:00 waiting.
    b->ChangeValidity(false);
    EXPECT_TRUE(AllShown(b, false));
    EXPECT_FALSE(b->m_dot->enabled());
    EXPECT_EQ(b->m_progress, 0);
    EXPECT_EQ(b->m_mode, 0);
    // A full interaction makes no taps without power and returns 0.
    EXPECT_EQ(b->PlacedInteractFull(), 0);
    // The digits already hold 12:00 although the renderers are off, so the display is ready when
    // power returns.
    EXPECT_EQ(Digits(b), (std::vector<int32_t>{1, 2, 0, 0}));
    // Two seconds in the dark: the blinking must not switch an unpowered display back on.
    run(8);
    EXPECT_TRUE(AllShown(b, false));
}

TEST_F(Displays, TheLayoutFollowsThePose) {
    blinkScript* b = NewDisplay(blinkScript::blinkStyle::clockRadio);
    // The flipped layout slants the digits the other way: the first sits at +0.03 and the fourth
    // at -0.04. The whole display moves to the second position as well.
    b->ChangeState(itemScript::itemState::flipped);
    EXPECT_TRUE(b->m_flipped);
    EXPECT_FLOAT_EQ(b->m_renderers[0]->transform().localPosition().y, 0.03f);
    EXPECT_FLOAT_EQ(b->m_renderers[3]->transform().localPosition().y, -0.04f);
    EXPECT_FLOAT_EQ(b->m_dot->transform().localPosition().y, 0.04f);
    EXPECT_EQ(b->m_renderers[4]->transform().localPosition(), engine::Vector3(0, -0.01f, 0));
    EXPECT_EQ(b->transform().localPosition(), b->m_positions[1]);
    // Setting the flag moves nothing by itself; the layout is worked out again at the next
    // ChangeState, even when the pose is the same.
    b->m_invert = true;
    b->ChangeState(itemScript::itemState::flipped);  // inverted: flipped poses take the normal layout
    EXPECT_FALSE(b->m_flipped);
    EXPECT_FLOAT_EQ(b->m_renderers[0]->transform().localPosition().y, -0.03f);
    EXPECT_EQ(b->transform().localPosition(), b->m_positions[0]);
    // Digits drawn afterwards take the layout's glyphs.
    b->m_invert = false;
    // The reverse pose takes the flipped layout too. Power then draws 12:00, so the first digit
    // must be the flipped glyph for 1.
    b->ChangeState(itemScript::itemState::reverse);
    b->ChangeValidity(true);
    EXPECT_EQ(b->m_renderers[0]->sprite(), b->m_numbersFlipped[1]);
}

TEST_F(Displays, AppliancesSetAtTheStartShowTheTimeAndComeBackSet) {
    for (auto style : {blinkScript::blinkStyle::microwave, blinkScript::blinkStyle::clockRadio}) {
        SCOPED_TRACE(style == blinkScript::blinkStyle::microwave ? "microwave" : "clock radio");
        At(9, 41);
        blinkScript* b = NewDisplay(style);
        // Called before the first frame, so the display starts out powered and set, with no taps.
        b->StartValid();
        world->Step(0.01f);
        EXPECT_EQ(b->m_mode, 2);
        EXPECT_TRUE(b->m_display);
        // The value 11 lies above the four or five taps that a player can make, so a save can tell
        // an appliance set by the level from one set by hand.
        EXPECT_EQ(b->GetAttachmentValues(), std::vector<int32_t>{11});
        EXPECT_EQ(Digits(b), (std::vector<int32_t>{0, 9, 4, 1}));
        // Restored from that value: set again, silently.
        At(10, 2);
        blinkScript* r = NewDisplay(style);
        world->Step(0.01f);
        // Power has to come before the saved value, because a dark display ignores it.
        r->ChangeValidity(true);
        r->SetAttachmentValues({11});
        EXPECT_EQ(r->m_mode, 2);
        EXPECT_FALSE(r->canPlacedInteract());
        // Shows 10:02 and not the 9:41 of the first appliance: the save holds the progress, and
        // the time comes from the level's clock.
        EXPECT_EQ(Digits(r), (std::vector<int32_t>{1, 0, 0, 2}));
        // An unpowered display ignores a restored value.
        blinkScript* dark = NewDisplay(style);
        dark->SetAttachmentValues({3});
        // The value 3 would be a valid tap count, so it is refused for lack of power and not for
        // being out of range.
        EXPECT_EQ(dark->m_progress, 0);
    }
}

TEST_F(Displays, AFullInteractionCountsTheTapsItSaved) {
    blinkScript* mw = NewDisplay(blinkScript::blinkStyle::microwave);
    mw->ChangeValidity(true);
    mw->PlacedInteract(false);
    mw->PlacedInteract(false);
    // Two of the microwave's five taps are made, so three are saved and the progress still ends at
    // 5.
    EXPECT_EQ(mw->PlacedInteractFull(), 3);
    EXPECT_EQ(mw->m_mode, 2);
    EXPECT_EQ(mw->m_progress, 5);
    blinkScript* radio = NewDisplay(blinkScript::blinkStyle::clockRadio);
    radio->ChangeValidity(true);
    // Starting from nothing, all four taps of the clock radio are counted.
    EXPECT_EQ(radio->PlacedInteractFull(), 4);
    EXPECT_EQ(radio->m_mode, 2);
}

}  // namespace
}  // namespace fixturetest
