// A floor box drawn in two depth halves, against a golden image (TARROWICK_UPDATE_GOLDEN=1 writes it):
// a white bar lies between the halves' depths, so the front (left) half covers it and the back
// (right) half passes behind it; a turned box swaps the halves.
#include <memory>

#include "../engine/render/render_rig.h"
#include "box_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/framebuffer.h"

namespace stagetest {
namespace {

class BoxSplitGolden : public Box {};

TEST_F(BoxSplitGolden, TheTwoHalvesOfAFloorBoxMatchTheGoldenImage) {
    game->m_materials = {std::make_shared<engine::Material>(),
                         std::make_shared<engine::Material>(engine::Shader::Find("Sprites/DepthSplit"))};
    boxScript* plain = Stand("BoxLarge", F(1, 1));
    boxScript* turned = Stand("BoxLarge", F(5, 3), nullptr, true);
    for (boxScript* b : {plain, turned}) {
        b->SettleContents();
        b->Init(bedroom);
        ASSERT_NE(b->m_artSplit.get(), nullptr);
    }
    const engine::Vector3 a = plain->transform().position(), b = turned->transform().position();
    const engine::Vector3 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f + 0.2f, 0};
    auto target = std::make_shared<engine::RenderTarget>(140, 120);
    engine::Object* cam = world->CreateObject("GoldenCamera");
    cam->transform().set_position({mid.x, mid.y, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->set_orthographicSize(0.6f);
    camera->set_backgroundColor(engine::Color::black());
    camera->set_targetTexture(target);
    // One bar per box, between its halves' depths, across its middle.
    for (boxScript* box : {plain, turned}) {
        auto tex = std::make_shared<engine::Texture>(80, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 80; ++x) tex->SetPixel(x, y, {255, 255, 255, 255});
        engine::Object* bar = world->CreateObject("bar");
        const engine::Vector3 p = box->transform().position();
        bar->transform().set_position({p.x, p.y + 0.15f, p.z + 0.035f});
        bar->AddComponent<engine::SpriteRenderer>()->set_sprite(engine::Sprite::Create(tex, {0, 0, 80, 4}));
    }
    world->Step(1.0f / 60.0f);

    render_test::ExpectGolden(target->image(), "box_split");
}

}  // namespace
}  // namespace stagetest
