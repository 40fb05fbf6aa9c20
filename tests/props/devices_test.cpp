// Devices assembled from a room's items: the desktop through its part set, the console with its
// controllers and the room's television, their screens, and the sound object under the audio wheel.
#include <algorithm>
#include <vector>

#include "engine/render/animator.h"
#include "plugin_room.h"
#include "props/computerConsoleScript.h"
#include "props/computerDesktopScript.h"
#include "props/computerDisplayScript.h"
#include "props/itemAnimAudioScript.h"

namespace fixturetest {
namespace {

class Devices : public PluginRoom {
protected:
    void SetUp() override {
        PluginRoom::SetUp();
        wheel = &world->CreateObject("AudioWheel")->transform();
        game->m_audioWheel = wheel;
        game->m_currentStage = 1;
    }
    // A part item with a screen whose two states last one second.
    itemScript* Part(const std::string& name, computerDisplayScript** screenOut = nullptr) {
        itemScript* it = nullptr;
        computerDisplayScript* s = NewPlugin<computerDisplayScript>(name, &it);
        engine::Object* anim = world->CreateObject("anim", &s->transform());
        auto* a = anim->AddComponent<engine::Animator>();
        auto ctrl = std::make_shared<engine::AnimatorController>();
        auto clip = std::make_shared<engine::AnimationClip>();
        ctrl->states = {{"off", 1, "", clip}, {"on", 1, "", clip}, {"onFlipped", 1, "", clip}};
        ctrl->defaultState = "off";
        a->set_controller(ctrl);
        anim->AddComponent<itemAnimAudioScript>();
        s->m_animator = a;
        s->m_anim = "on";
        s->m_animFlipped = "onFlipped";
        s->m_animOff = "off";
        s->m_timeSync = true;
        if (screenOut) *screenOut = s;
        return it;
    }
    computerDesktopScript* Desktop(itemScript** towerOut) {
        computerDesktopScript* d = NewPlugin<computerDesktopScript>("itemTower", towerOut);
        d->m_parts = {{0, {"itemOther"}, {}, {}}, {1, {"itemMonitor", "itemTower"}, {"itemMouse"}, {"itemSpeaker"}}};
        (*towerOut)->transform().set_localPosition({0.3f, 0.2f, 0.4f});
        return d;
    }
    static std::string State(computerDisplayScript* s) { return s->m_animator->currentState(); }
    static float Time(computerDisplayScript* s) { return s->m_animator->GetCurrentAnimatorStateInfo().normalizedTime; }
    bool Listed(const engine::Transform* t) const {
        return std::any_of(zone->m_keepAlive.begin(), zone->m_keepAlive.end(),
                           [&](const auto& k) { return k.transform.get() == t; });
    }

    engine::Transform* wheel = nullptr;
};

TEST_F(Devices, ADesktopBootsOnceItsPartsStandAndLosesThemAsTheyGo) {
    computerDisplayScript *monitorScreen = nullptr, *speakerScreen = nullptr, *mouseScreen = nullptr;
    itemScript* monitor = Part("itemMonitor", &monitorScreen);
    itemScript* mouse = Part("itemMouse", &mouseScreen);
    itemScript* speaker = Part("itemSpeaker", &speakerScreen);
    itemScript* tower = nullptr;
    computerDesktopScript* d = Desktop(&tower);
    zone->AddItem(monitor);
    zone->AddItem(tower);  // the device is handed every valid item of the room, itself included
    ASSERT_EQ(d->m_index, 1);
    EXPECT_EQ(d->m_itemsRequired[0].get(), monitor);
    EXPECT_EQ(d->m_itemsRequired[1].get(), tower);
    EXPECT_FALSE(d->CanStart());  // the startup part is missing
    EXPECT_FALSE(d->PlacedInteract(false));
    zone->AddItem(mouse);
    EXPECT_TRUE(d->canPlacedInteract());

    // Boot: screens from their start, kept alive, sound anchors and the device at depth 0 under the wheel.
    EXPECT_TRUE(d->PlacedInteract(false));
    EXPECT_TRUE(d->m_active);
    EXPECT_EQ(State(monitorScreen), "on");
    EXPECT_FLOAT_EQ(Time(monitorScreen), 0.0f);
    EXPECT_TRUE(Listed(&monitorScreen->m_animator->transform()));
    EXPECT_EQ(monitorScreen->m_audio->audioTransform()->parent(), wheel);
    EXPECT_EQ(d->transform().parent(), wheel);
    EXPECT_NEAR(d->transform().position().z, 0.0f, 1e-6f);
    EXPECT_EQ(d->GetAttachmentValues(), std::vector<int32_t>{1});

    // An optional part joins at the least advanced required screen's time.
    monitorScreen->m_animator->Advance(0.25f);
    zone->AddItem(speaker);
    EXPECT_EQ(State(speakerScreen), "on");
    EXPECT_NEAR(Time(speakerScreen), 0.25f, 1e-5f);
    // Losing it only darkens it; losing a required part switches everything off.
    zone->RemoveItem(speaker);
    EXPECT_EQ(State(speakerScreen), "off");
    EXPECT_TRUE(d->m_active);
    zone->RemoveItem(monitor);
    EXPECT_FALSE(d->m_active);
    EXPECT_EQ(State(mouseScreen), "off");
    EXPECT_FALSE(Listed(&monitorScreen->m_animator->transform()));
    EXPECT_EQ(monitorScreen->m_audio->audioTransform()->parent(), &monitorScreen->m_animator->transform());
    EXPECT_EQ(d->transform().parent(), &tower->transform());
    EXPECT_NEAR(d->transform().position().z, 0.0f, 1e-6f);
    EXPECT_EQ(d->m_itemsRequired[0].get(), nullptr);

    // A restored value 1 switches on at once: screens at their end.
    zone->AddItem(monitor);
    d->SetAttachmentValues({1});
    EXPECT_TRUE(d->m_active);
    EXPECT_FLOAT_EQ(Time(monitorScreen), 1.0f);
    // A running device tapped after a part was destroyed still switches off.
    engine::Destroy(&mouse->gameObject());
    world->Step(0.02f);
    EXPECT_FALSE(d->CanStart());
    EXPECT_TRUE(d->PlacedInteract(false));
    EXPECT_FALSE(d->m_active);
    // Lifting the device empties its slots.
    d->PlacedInteract(true);
    zone->RemoveItem(tower);
    EXPECT_TRUE(std::all_of(d->m_itemsRequired.begin(), d->m_itemsRequired.end(), [](auto& r) { return !r; }));
}

TEST_F(Devices, ADesktopOfAStageWithoutPartSetNeverStarts) {
    game->m_currentStage = 4;
    itemScript* tower = nullptr;
    computerDesktopScript* d = Desktop(&tower);
    zone->AddItem(Part("itemMonitor"));
    zone->AddItem(tower);
    EXPECT_EQ(d->m_index, -1);
    EXPECT_TRUE(d->m_itemsRequired.empty());
    EXPECT_FALSE(d->CanStart());
    EXPECT_FALSE(d->PlacedInteract(false));
}

TEST_F(Devices, AConsoleNeedsATelevisionAndAController) {
    itemScript* box = nullptr;
    computerConsoleScript* c = NewPlugin<computerConsoleScript>("itemGameConsole", &box);
    c->m_itemController = "itemGameController";
    c->m_itemControllerVariant = {"Blue", "Red"};
    auto controller = [&](const char* variant, bool valid) {
        itemScript* it = Part("itemGameController");
        it->m_variants[0].name = variant;
        it->m_invalid = !valid;
        return it;
    };
    // No television: controllers alone do not start it.
    c->AddItem(controller("Blue", true));
    EXPECT_FALSE(c->CanStart());
    c->PickedUp();

    itemScript* blue = controller("Blue", true);
    itemScript* red = controller("Red", false);  // standing invalidly still counts
    zone->AddItem(controller("Green", true));    // not a variant it takes
    zone->AddItem(box);
    zone->AddItem(blue);
    zone->AddItem(red);
    EXPECT_EQ(c->m_television.get(), tv);
    ASSERT_EQ(c->m_controllers.size(), 2u);
    c->AddItem(blue);  // handed twice, listed twice
    EXPECT_EQ(c->m_controllers.size(), 3u);
    c->RemoveItem(blue);
    EXPECT_TRUE(c->CanStart());

    EXPECT_TRUE(c->PlacedInteract(false));
    EXPECT_EQ(tv->activeConsole(), c);
    EXPECT_EQ(c->transform().parent(), wheel);
    // Restored on at once while it shows: the television keeps showing it.
    c->SetAttachmentValues({1});
    EXPECT_TRUE(c->m_active);
    EXPECT_EQ(tv->activeConsole(), c);

    // A second console on the same television forces the first off (-2), which stays assembled.
    itemScript* box2 = nullptr;
    computerConsoleScript* c2 = NewPlugin<computerConsoleScript>("itemGameConsole", &box2);
    c2->m_itemController = "itemGameController";
    zone->AddItem(box2);
    ASSERT_TRUE(c2->CanStart());
    c2->PlacedInteract(true);
    EXPECT_EQ(tv->activeConsole(), c2);
    EXPECT_FALSE(c->m_active);
    EXPECT_TRUE(c->CanStart());
    EXPECT_EQ(c->transform().parent(), &box->transform());
}

TEST_F(Devices, ARunningConsoleDestroyedWithItsItemLeavesNothingBehind) {
    itemScript* box = nullptr;
    computerConsoleScript* c = NewPlugin<computerConsoleScript>("itemGameConsole", &box);
    c->m_itemController = "itemGameController";
    computerDisplayScript* pad = nullptr;
    itemScript* controller = Part("itemGameController", &pad);
    zone->AddItem(box);
    zone->AddItem(controller);
    ASSERT_TRUE(c->PlacedInteract(false));
    ASSERT_EQ(c->transform().parent(), wheel);
    // The room reloads: its items are destroyed with their plug-ins told first.
    box->NotifyDestroy();
    engine::Destroy(&box->gameObject());
    controller->NotifyDestroy();
    engine::Destroy(&controller->gameObject());
    world->Step(0.02f);
    EXPECT_EQ(wheel->childCount(), 0);
    EXPECT_EQ(tv->activeConsole(), nullptr);
    EXPECT_TRUE(std::none_of(zone->m_keepAlive.begin(), zone->m_keepAlive.end(),
                             [](const auto& k) { return k.transform && k.transform->gameObject().name == "anim"; }));
}

TEST_F(Devices, TheScreenFlickersAndBootsNoLaterThanItsCap) {
    computerDisplayScript* s = nullptr;
    Part("itemMonitor", &s);
    s->m_timeCap = 0.4f;
    s->m_displayFlickerFrequency = 2;
    engine::SpriteRenderer* glow = Renderer(&s->gameObject(), "glow");
    s->m_displayFlicker.emplace_back(glow);
    s->ComputerDisplay(0, 0.9f);
    EXPECT_NEAR(Time(s), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(s->FlickerAlpha(0), 0.985f);
    world->Step(0.02f);
    EXPECT_NEAR(glow->color().a, s->FlickerAlpha(engine::Time::time), 1e-6f);
    EXPECT_GE(glow->color().a, 0.97f);
    // Flipped poses play their own state; without time sync the screen reports 1.
    s->ChangeState(itemScript::itemState::flipped);
    s->ComputerDisplay(1, 0);
    EXPECT_EQ(State(s), "onFlipped");
    s->m_timeSync = false;
    EXPECT_FLOAT_EQ(s->GetAnimTime(), 1.0f);
}

}  // namespace
}  // namespace fixturetest
