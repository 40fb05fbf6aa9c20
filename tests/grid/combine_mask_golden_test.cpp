// A mug combined into the studio's mug tree, against golden images (TARROWICK_UPDATE_GOLDEN=1
// writes them): with the tree's mask the mug draws only where the mask marks, so the tree's post
// stays in front of it, in the normal pose and in the flipped one; with no mask it draws whole over
// the post.
#include <gtest/gtest.h>

#include <memory>

#include "../engine/render/render_rig.h"
#include "../stage/studio_scene.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "grid/itemScript.h"
#include "stage/gameScript.h"

namespace {

class CombineMaskGolden : public StudioScene {};

TEST_F(CombineMaskGolden, AMugInTheTreeDrawsOnlyInTheTreesMaskAndWholeWithout) {
    // Only the two items are drawn: the rooms go.
    for (const auto& z : game->m_zones)
        if (z) z->gameObject().SetActive(false);
    auto make = [&](const char* type) {
        itemScript* tpl = game->GetItemType(type);
        EXPECT_NE(tpl, nullptr) << type;
        return tpl ? engine::Instantiate(&tpl->gameObject())->GetComponent<itemScript>() : nullptr;
    };
    itemScript* tree = make("itemMugTree");
    itemScript* mug = make("itemMug");
    ASSERT_TRUE(tree && mug);
    ASSERT_NE(tree->GetCombineMask(), nullptr);
    tree->transform().set_position({20, 20, 1});
    mug->SetVariant(1);  // the red one, in the deepest slot: behind the post
    mug->SetState(static_cast<int32_t>(itemScript::itemState::combined));
    mug->transform().SetParent(tree->m_artPivot.get(), false);
    mug->transform().set_localPosition(tree->CombineLocalPosition(mug->combineDepth()));
    mug->Combine(tree);

    auto target = std::make_shared<engine::RenderTarget>(48, 64);
    engine::Object* cam = world->CreateObject("GoldenCamera");
    cam->transform().set_position({20.04f, 20.18f, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->set_orthographicSize(0.32f);
    camera->set_backgroundColor(engine::Color::black());
    camera->set_targetTexture(target);
    camera->set_depth(100);

    // The tree in either pose: a flipped tree seats the mug at its flipped offset and masks it with
    // its flipped picture, so the post stays in front there too.
    struct Case {
        bool masked;
        bool flipped;
        const char* golden;
    };
    for (const Case c : {Case{true, false, "combine_mask_mug_tree"}, Case{false, false, "combine_mask_none"},
                         Case{true, true, "combine_mask_mug_tree_flipped"}}) {
        SCOPED_TRACE(c.golden);
        using S = itemScript::itemState;
        tree->SetState(static_cast<int32_t>(c.flipped ? S::flipped : S::normal));
        mug->SetState(static_cast<int32_t>(c.flipped ? S::combinedFlipped : S::combined));
        mug->transform().set_localPosition(tree->CombineLocalPosition(mug->combineDepth()));
        if (c.flipped) {
            EXPECT_NE(tree->GetCombineMask(), tree->art().combineMask) << "the flipped pose's own mask";
        }
        mug->SetCombineMask(c.masked ? tree->GetCombineMask() : nullptr);
        world->Step(1.0f / 60.0f);
        // A label's font is the system's, not the game's: the image leaves any out.
        for (auto* label : world->FindObjectsOfType<engine::TextMesh>()) label->set_enabled(false);
        world->Step(1.0f / 60.0f);
        render_test::ExpectGolden(target->image(), c.golden);
    }
}

}  // namespace
