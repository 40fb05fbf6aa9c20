// Pins of a wall item when it leaves the wall: they are taken off and their objects hidden.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "grid/itemScript.h"

namespace {

using S = itemScript::itemState;

TEST(WallPins, LeavingTheWallHidesThePinObjects) {
    engine::World world;
    itemScript::InitMaterials({});
    engine::Object* o = world.CreateObject("itemBoard");
    auto* item = o->AddComponent<itemScript>();
    engine::Object* pivot = world.CreateObject("art", &o->transform());
    item->m_artPivot = &pivot->transform();
    item->m_renderer = world.CreateObject("main", &pivot->transform())->AddComponent<engine::SpriteRenderer>();
    item->m_rendererShadow = world.CreateObject("shadow", &pivot->transform())->AddComponent<engine::SpriteRenderer>();
    item->m_usesWall = true;
    item->m_xWall = 2;
    item->m_variants = {itemScript::artVariant("")};
    item->m_pinPositions = {{5, 10}, {12, 3}};
    item->SetState(S::wallLeft);
    item->AddPins(itemScript::pinState::pinboard, {0, 1}, std::vector<itemScript::pinArt>(2));
    // The pins show while the item hangs on the wall.
    for (auto& pin : item->m_pinTransforms) pin->gameObject().SetActive(true);

    item->SetState(S::normal);
    EXPECT_EQ(item->m_pinState, itemScript::pinState::none);
    EXPECT_EQ(item->m_pinTypes, (std::vector<int32_t>{-1, -1}));
    for (auto& pin : item->m_pinTransforms) EXPECT_FALSE(pin->gameObject().activeSelf());

    // Taking the pins off directly hides them too.
    item->SetState(S::wallLeft);
    item->AddPins(itemScript::pinState::fridge, {1, 0}, std::vector<itemScript::pinArt>(2));
    for (auto& pin : item->m_pinTransforms) pin->gameObject().SetActive(true);
    item->ClearPins();
    EXPECT_EQ(item->m_pinState, itemScript::pinState::none);
    for (auto& pin : item->m_pinTransforms) EXPECT_FALSE(pin->gameObject().activeSelf());
    itemScript::s_materials.clear();
}

}  // namespace
