// The grid box of a 2 by 2 item of height 2 without art, against a golden image
// (TARROWICK_UPDATE_GOLDEN=1 writes it): its floor tiles, its two walls of vertical tiles and its
// grid shadow, as the item draws them when nothing gives it a picture (its label aside).
#include <memory>

#include "../engine/render/render_rig.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "grid_fixture.h"

namespace {

TEST(ItemGridBoxGolden, ATwoByTwoItemOfHeightTwoMatchesTheGoldenImage) {
    auto world = std::make_unique<engine::World>();
    engine::Object* o = world->CreateObject("itemCrate");
    auto* item = o->AddComponent<itemScript>();
    item->m_artPivot = &world->CreateObject("art", &o->transform())->transform();
    item->m_xWidth = 2, item->m_yWidth = 2, item->m_size = 2;
    item->m_variants.emplace_back();
    item->ShowGrid();
    ASSERT_NE(item->m_gridPivot.get(), nullptr);
    // The label's font is the system's, not the game's: the image leaves it out.
    for (auto* label : world->FindObjectsOfType<engine::TextMesh>()) label->set_enabled(false);
    auto target = std::make_shared<engine::RenderTarget>(80, 70);
    engine::Object* cam = world->CreateObject("GoldenCamera");
    cam->transform().set_position({0, 0.2f, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->set_orthographicSize(0.35f);
    camera->set_backgroundColor(engine::Color::black());
    camera->set_targetTexture(target);
    world->Step(1.0f / 60.0f);
    render_test::ExpectGolden(target->image(), "grid_box_2x2x2");
}

}  // namespace
