// A test stage's bedroom with boxes stood on its floor or on each other, used one frame at a time.
#pragma once

#include "../grid/stage_fixture.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace stagetest {

inline std::string SpriteName(const engine::SpriteRenderer* r) { return r && r->sprite() ? r->sprite()->name : ""; }

class Box : public StageTest {
protected:
    // A box of a template on a bedroom floor node (or on another box), in the zone's list.
    boxScript* Stand(const std::string& name, int32_t node, boxScript* below = nullptr, bool turned = false) {
        boxScript* box = NewBox(name);
        if (turned) box->Turn();
        if (below) {
            box->Place(below->GetStackPosition(), node, below, &bedroom->transform());
        } else {
            box->Place(bedroom->GetGrid(node), node, nullptr, &bedroom->transform());
            bedroom->SetGrid(node, box->xWidth(), box->yWidth(), true, box->size());
        }
        bedroom->AddBox(box);
        return box;
    }
    int32_t Use(boxScript* box) {
        int32_t variant = 0, state = 0;
        lastResult = box->Use(bedroom, variant, state);
        lastVariant = variant;
        lastState = state;
        return lastResult;
    }
    // Frames of 0.05 s (a frame is at most a third of a second long).
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) world->Step(0.05f);
    }
    // A box holding _count cups (volume 1 each), set up, and opened when _open.
    boxScript* Filled(const std::string& name, int32_t node, int32_t _count, bool _open, bool turned = false,
                      boxScript* below = nullptr) {
        boxScript* box = Stand(name, node, below, turned);
        for (int32_t i = 0; i < _count; ++i) box->AddContents(bedroom, nullptr, Index("itemCup"), 0, 0, -1, false);
        box->SettleContents();
        box->Init(bedroom);
        if (_open) {
            Use(box);
            Run(1.0f);
        }
        return box;
    }
    int32_t lastResult = 0, lastVariant = 0, lastState = 0;
};


}  // namespace stagetest
