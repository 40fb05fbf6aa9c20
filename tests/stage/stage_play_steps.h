// The controller's own steps that a player's clicks make on a stage: press on a target, take the next item
// out of a box, put the held item down on a free node. Shared by the stage fixtures that play a room.
#pragma once

#include "engine/core/core.h"
#include "grid/itemScript.h"
#include "grid/zoneScript.h"
#include "props/boxScript.h"
#include "stage/gameScript.h"

namespace stage_steps {

inline bool Press(gameScript& game, gameScript::selectionType type, engine::Transform* target) {
    game.m_hover.result = {};
    game.m_hover.result.type = type;
    game.m_hover.result.target = target;
    gameScript::frameInput in;
    in.liftPress = true;
    return game.TakeStep(in);
}

inline void Settle(engine::World& world) {
    for (int i = 0; i < 40; ++i) world.Step(0.05f);
}

// Takes the next item out of the room's first box still holding one and holds it.
inline itemScript* TakeOne(engine::World& world, gameScript& game, zoneScript& room) {
    for (const auto& b : room.m_boxes) {
        boxScript* box = b.get();
        if (!box || !box->m_active || box->Empty()) continue;
        Press(game, gameScript::selectionType::box, &box->transform());
        Settle(world);
        if (game.m_selection.item) break;
        Press(game, gameScript::selectionType::box, &box->transform());
        gameScript::frameInput in;
        for (int i = 0; i < 20 && game.m_selection.state != gameScript::selectionState::held; ++i)
            game.RaiseStep(in, 0.1f);
        if (game.m_selection.item) break;
    }
    return game.m_selection.item.get();
}

// Puts the held item down on the first free node that takes it.
inline bool PutDown(gameScript& game, zoneScript& room) {
    for (int32_t i = 0; i < room.nodeCount() && game.m_selection.item; ++i) {
        const auto& n = room.m_nodes[static_cast<size_t>(i)];
        if (n.m_used || n.m_boxTop) continue;  // a thing on a shut box's lid keeps it shut
        gameScript::frameInput in;
        in.world = {n.m_position.x, n.m_position.y};
        in.aim = in.world;
        game.m_hover.result = game.HoverTest(in);
        // The lid of a shut box in front may take the aim: a thing there would keep it shut.
        if (game.m_hover.result.node != i) continue;
        in.liftPress = true;
        game.HeldStep(in);
    }
    return !game.m_selection.item;
}

}  // namespace stage_steps
