// Lamp items and router lights: switching with the item's validity, the glow, the lava lamp's
// phases and keep-alive, and the router's states while its room loads.
#include <algorithm>
#include <vector>

#include "engine/render/animator.h"
#include "plugin_room.h"
#include "props/displayPowerOnScript.h"
#include "props/lampScript.h"

namespace fixturetest {
namespace {

using lava = lampScript::lavaAnimState;

// Fixture for lamp items with stand-alone art: the tests drive a lamp through taps, validity, pose
// and restored values, then read its sprite, its glow and the zone's keep-alive list. The item
// pointer and the two lit sprites are shared by the helpers, so a lamp has to be built before the
// item's art is read.
class LampItems : public PluginRoom {
protected:
    // Builds a lamp of either kind with the same glow and lava set-up, so a plain lamp carries the
    // layers too. Each call passes the fixture's item to be filled in, so after a second call the
    // helpers look at the newer lamp.
    lampScript* NewLamp(lampScript::type kind) {
        lampScript* l = NewPlugin<lampScript>(kind == lampScript::type::lamp ? "itemDeskLamp" : "itemLavaLamp", &item);
        l->m_type = kind;
        l->m_lit = lit;
        l->m_litFlipped = litFlipped;
        engine::SpriteRenderer* glow = Renderer(&l->gameObject(), "Glow");
        glow->set_enabled(false);  // as the item's data has it
        l->m_glow = glow;
        // Fade rates per second, deliberately unequal: 0.25 s of lighting adds 0.5 to the lerp,
        // while 0.25 s of fading takes off only 0.25.
        l->m_glowOnRate = 2;
        l->m_glowOffRate = 1;
        l->m_rotate = 15;
        // Every layer gets as many lit frames as unlit ones, because one frame number indexes both
        // lists.
        for (lampScript::lavaFrames* layer : {&l->m_lavaBase, &l->m_lavaTop, &l->m_lavaRising, &l->m_lavaFalling}) {
            layer->m_renderer = Renderer(&l->gameObject(), "Layer");
            for (int i = 0; i < 12; ++i) {
                layer->m_frames.push_back(Sprite());
                layer->m_framesLit.push_back(Sprite());
            }
        }
        return l;
    }
    // Searches by transform identity, so entries that other objects of the room have in the list
    // don't matter.
    bool Listed(const engine::Transform* t) const {
        return std::any_of(zone->m_keepAlive.begin(), zone->m_keepAlive.end(),
                           [&](const auto& k) { return k.transform.get() == t; });
    }
    // Dereferences the item unchecked: call it only after NewLamp. It shows the most recently
    // built lamp.
    engine::SpriteRenderer* Art() const { return item->m_renderers[0].get(); }

    itemScript* item = nullptr;
    std::shared_ptr<engine::Sprite> lit = Sprite(), litFlipped = Sprite();
};

// Follows one lamp through tap, put down, lift and pose changes. The switch (m_active) and the
// light shown are separate: validity changes the light and leaves the switch alone, and each step
// relies on the state the previous one left.
TEST_F(LampItems, ATapSwitchesALampOnlyWhereItIsValid) {
    lampScript* l = NewLamp(lampScript::type::lamp);
    EXPECT_EQ(l->attachmentValues(), 1);
    EXPECT_TRUE(l->canPlacedInteract());
    // Invalid: the tap is remembered and answered, nothing shows.
    EXPECT_TRUE(l->PlacedInteract(false));
    EXPECT_TRUE(l->m_active);
    EXPECT_EQ(Art()->sprite(), base);
    EXPECT_FALSE(l->m_glow->enabled());
    // The saved value follows the switch, not the light: it is 1 although the lamp is still dark.
    EXPECT_EQ(l->GetAttachmentValues(), std::vector<int32_t>{1});
    // Put down validly: it lights with that tap's fade.
    l->ChangeValidity(true);
    EXPECT_EQ(Art()->sprite(), lit);
    EXPECT_FLOAT_EQ(l->m_lerp, 0.0f);
    world->Step(0.25f);
    // From 0 at the on rate of 2: 0.25 * 2 = 0.5.
    EXPECT_NEAR(l->m_lerp, 0.5f, 1e-5f);
    EXPECT_TRUE(l->m_glow->enabled());
    // Lifted: it fades out but stays switched on, and lights again when put down.
    l->ChangeValidity(false);
    EXPECT_EQ(Art()->sprite(), base);
    EXPECT_TRUE(l->m_active);
    world->Step(0.25f);
    // The fade starts from where the lerp stood, at the off rate of 1: 0.5 - 0.25 * 1 = 0.25.
    EXPECT_NEAR(l->m_lerp, 0.25f, 1e-5f);
    // An instant tap goes dark at once; flipped poses show their own lit art.
    l->ChangeValidity(true);
    // The lamp was still switched on from the first tap, so this one switches it off.
    l->PlacedInteract(true);
    EXPECT_FLOAT_EQ(l->m_lerp, 0.0f);
    EXPECT_FALSE(l->m_glow->enabled());
    l->ChangeState(itemScript::itemState::flipped);
    // The flipped pose mirrors the glow's turn of 15 degrees: -15 reads back as 345. It is applied
    // even while the lamp is dark.
    EXPECT_FLOAT_EQ(l->m_glow->transform().localEulerAngles().z, 345.0f);
    l->PlacedInteract(true);
    EXPECT_EQ(Art()->sprite(), litFlipped);
    EXPECT_FLOAT_EQ(l->m_lerp, 1.0f);
    l->ChangeState(itemScript::itemState::normal);
    EXPECT_NEAR(l->m_glow->transform().localEulerAngles().z, 15.0f, 1e-4f);
}

// No frame is stepped here, so the full lerp of 1 has to come from the restore itself and not from
// a fade. The first lamp's art is checked before the second is built, since that replaces the
// item.
TEST_F(LampItems, ARestoredValueLightsAValidLampAtOnceAndZeroLeavesItOff) {
    lampScript* off = NewLamp(lampScript::type::lamp);
    off->ChangeValidity(true);
    off->SetAttachmentValues({0});
    EXPECT_FALSE(off->m_active);
    EXPECT_EQ(Art()->sprite(), base);
    lampScript* on = NewLamp(lampScript::type::lamp);
    on->ChangeValidity(true);
    on->SetAttachmentValues({1});
    EXPECT_TRUE(on->m_active);
    EXPECT_FLOAT_EQ(on->m_lerp, 1.0f);
    EXPECT_EQ(Art()->sprite(), lit);
}

// A restored lava lamp starts directly in looping, without warming up. The test then switches it
// off and records each change of phase until it has stopped.
TEST_F(LampItems, ALavaLampCoolsThroughItsPhasesAndIsKeptAliveUntilItStops) {
    lampScript* l = NewLamp(lampScript::type::lavaLamp);
    l->ChangeValidity(true);
    l->ChangePlaced(true);
    l->SetAttachmentValues({1});
    EXPECT_EQ(l->m_lavaAnimState, lava::looping);
    EXPECT_FLOAT_EQ(l->m_lavaAnimSpeed, 3.5f);
    EXPECT_TRUE(Listed(&l->transform()));

    // The layers shown in each phase: base, top, rising, falling.
    const std::vector<std::pair<lava, std::vector<bool>>> layers = {
        {lava::warming, {true, false, false, false}}, {lava::risingA, {true, false, true, false}},
        {lava::risingB, {true, true, true, false}},   {lava::looping, {true, true, true, true}},
        {lava::fallingA, {true, true, false, true}},  {lava::fallingB, {true, true, false, true}},
        {lava::off, {false, false, false, false}},
    };
    // Switched off (another room shown meanwhile changes nothing for it): the phases it passes.
    l->PlacedInteract(false);
    zone->SetActive(false);
    // Set by hand because the loop calls Update directly instead of stepping the world. 2000
    // frames of 0.05 s allow at most 100 s for the cooling.
    engine::Time::deltaTime = 0.05f;
    std::vector<lava> seen = {l->m_lavaAnimState};
    // Both conditions are needed: the off phase may be entered while some speed is left, and the
    // lamp has to stay listed until that is gone.
    for (int i = 0; i < 2000 && !(l->m_lavaAnimState == lava::off && l->m_lavaAnimSpeed == 0); ++i) {
        const lava before = l->m_lavaAnimState;
        l->Update();  // the room is hidden: the frame is driven as the keep-alive list would
        if (l->m_lavaAnimState != before) {
            seen.push_back(l->m_lavaAnimState);
            // On the way down warming leads to off, and that change is expected at frame 10 once
            // the speed is below 0.5.
            if (before == lava::warming) {
                EXPECT_EQ(l->m_lavaAnimFrame, 10);
                EXPECT_LT(l->m_lavaAnimSpeed, 0.5f);
            }
            // Only phases entered during cooling are looked up, so the rows for rising and looping
            // are not checked by this run.
            for (const auto& [phase, shown] : layers)
                if (phase == l->m_lavaAnimState) {
                    const lampScript::lavaFrames* all[] = {&l->m_lavaBase, &l->m_lavaTop, &l->m_lavaRising,
                                                           &l->m_lavaFalling};
                    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(all[k]->m_renderer->enabled(), shown[k]) << k;
                }
        }
        // Kept alive while it still moves.
        if (l->m_lavaAnimSpeed > 0) {
            EXPECT_TRUE(Listed(&l->transform()));
        }
    }
    // Cooling passes through warming again but skips both rising phases.
    EXPECT_EQ(seen, (std::vector<lava>{lava::looping, lava::fallingA, lava::fallingB, lava::warming, lava::off}));
    EXPECT_FALSE(Listed(&l->transform()));
    EXPECT_EQ(l->m_zone.get(), nullptr);
}

// The opposite run, started by a tap instead of a restore, so it begins in off and has to pass
// each phase up to looping.
TEST_F(LampItems, ALitLavaLampWarmsUpThroughEveryPhase) {
    lampScript* l = NewLamp(lampScript::type::lavaLamp);
    l->ChangeValidity(true);
    l->PlacedInteract(false);
    engine::Time::deltaTime = 0.1f;
    std::vector<lava> seen = {l->m_lavaAnimState};
    for (int i = 0; i < 20000 && l->m_lavaAnimState != lava::looping; ++i) {
        // Phases are compared once per Update, so one entered and left within a single frame would
        // be missing from the list.
        const lava before = l->m_lavaAnimState;
        l->Update();
        if (l->m_lavaAnimState != before) seen.push_back(l->m_lavaAnimState);
    }
    EXPECT_EQ(seen, (std::vector<lava>{lava::off, lava::warming, lava::risingA, lava::risingB, lava::looping}));
    // Lit frames while lit.
    EXPECT_EQ(l->m_lavaBase.m_renderer->sprite(), l->m_lavaBase.m_framesLit[static_cast<size_t>(l->m_lavaAnimFrame)]);
}

// Fixture for a router whose lights are children of an animated object: validity picks the
// animator's state, and the pose picks the lights' positions.
class RouterLights : public PluginRoom {
protected:
    displayPowerOnScript* NewRouter() {
        displayPowerOnScript* r = NewPlugin<displayPowerOnScript>("itemRouter");
        engine::Object* lights = world->CreateObject("Lights", &r->transform());
        auto* a = lights->AddComponent<engine::Animator>();
        auto ctrl = std::make_shared<engine::AnimatorController>();
        auto clip = std::make_shared<engine::AnimationClip>();
        // Both states share a clip to which nothing is added, so the tests can follow state and
        // time without any animation data.
        ctrl->states = {{"router_off", 1, "", clip}, {"router_on", 1, "", clip}};
        ctrl->defaultState = "router_off";
        a->set_controller(ctrl);
        r->m_animator = a;
        // The poses mirror x and grow apart with the index: light 0 sits at the same place in
        // both, light 3 at 0.03 and -0.03. That is why the test looks at light 3.
        for (int i = 0; i < 4; ++i) {
            r->m_lights.emplace_back(&world->CreateObject("Light", &lights->transform())->transform());
            r->m_posNormal.push_back({0.01f * static_cast<float>(i), 0.02f});
            r->m_posFlipped.push_back({-0.01f * static_cast<float>(i), 0.02f});
        }
        return r;
    }
};

// Checks the normal switch, which plays from the start, then the same switch under level load,
// then the poses. The router is made invalid in between so that the second switch starts from off
// again.
TEST_F(RouterLights, TheLightsFollowValidityAndJumpToTheirEndWhileTheRoomLoads) {
    displayPowerOnScript* r = NewRouter();
    engine::Animator* a = r->m_animator.get();
    r->ChangeValidity(false);  // never on: still off
    EXPECT_EQ(a->currentState(), "router_off");
    r->ChangeValidity(true);
    EXPECT_EQ(a->currentState(), "router_on");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    EXPECT_TRUE(a->keepAnimatorStateOnDisable());
    EXPECT_EQ(r->m_zone.get(), zone);
    // It is the animator's transform that is kept alive, not the router's own.
    EXPECT_EQ(zone->m_keepAlive.back().transform.get(), &a->transform());
    r->ChangeValidity(false);
    EXPECT_EQ(a->currentState(), "router_off");
    EXPECT_EQ(r->m_zone.get(), nullptr);
    // The empty check comes first because back() needs at least one entry. Other entries may
    // remain, as long as the last is not this animator.
    EXPECT_TRUE(zone->m_keepAlive.empty() || zone->m_keepAlive.back().transform.get() != &a->transform());

    zone->m_levelLoad = true;
    r->ChangeValidity(true);
    // While the level loads the state is entered at its end, normalized time 1 instead of 0.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
    zone->m_levelLoad = false;

    r->ChangeState(itemScript::itemState::flipped);
    EXPECT_EQ(r->m_lights[3]->localPosition(), engine::Vector3(-0.03f, 0.02f, 0));
    // The lights keep the flipped positions, because the wall pose has none of its own here.
    r->ChangeState(itemScript::itemState::wallLeft);  // other poses leave them
    EXPECT_EQ(r->m_lights[3]->localPosition(), engine::Vector3(-0.03f, 0.02f, 0));
    r->ChangeState(itemScript::itemState::normal);
    EXPECT_EQ(r->m_lights[3]->localPosition(), engine::Vector3(0.03f, 0.02f, 0));
}

}  // namespace
}  // namespace fixturetest
