// Nodes that fixtures bring to a room: hook and holder points, rack and bar strips with the
// furniture sliced around them, node blocks on box tops and in drawers, and ground anchors.
#include <cmath>
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "grid/extraNodesScript.h"
#include "grid/groundNodeDefineScript.h"
#include "grid/hookScript.h"
#include "grid/rackBarScript.h"
#include "kitchen_room_fixture.h"

namespace grid2 {
namespace {

using engine::Vector3;
using direction = zoneScript::direction;
using hookType = hookScript::hookType;

// The tests put a node source on a small zone, call Register or AddNodes, and read the result back
// from m_nodes. New nodes go behind those the zone already has, so after one floor node the first
// new index is 1.
class FixtureNodesTest : public Grid2Test {
protected:
    // s_materials is static and outlives the world. Left filled, it would hand the split material
    // of one test to the next.
    void TearDown() override {
        itemScript::s_materials.clear();
        Grid2Test::TearDown();
    }

    // A hook point under the zone with a collider, its art and both states.
    hookScript* MakeHook(zoneScript* z, Vector3 at, hookType type, int32_t size) {
        engine::Object* o = world->CreateObject("hookA", &z->transform());
        o->transform().set_position(at);
        o->AddComponent<engine::BoxCollider2D>();
        auto* h = o->AddComponent<hookScript>();
        h->m_sprite = o->AddComponent<engine::SpriteRenderer>();
        // Order matters: the first entry is the art of a free hook, the second that of an occupied
        // one.
        h->m_states = {freeArt, usedArt};
        h->m_hookType = type;
        h->m_size = size;
        return h;
    }

    // A piece of furniture at world x 1.0 under the zone, drawn by one sprite, carrying a strip
    // 0.28 to its right.
    rackBarScript* MakeStrip(zoneScript* z, rackBarScript::rackBar kind, direction d, int32_t segments,
                             bool furnitureArt = true) {
        // The furniture has to be the strip's parent, since Register slices the parent's sprite
        // renderer and measures the bands from it. That is where the 0.28 in the expected bands
        // comes from.
        engine::Object* furniture = world->CreateObject("Rail", &z->transform());
        furniture->transform().set_position({1.0f, 0.5f, 0.3f});
        if (furnitureArt) {
            auto* r = furniture->AddComponent<engine::SpriteRenderer>();
            r->set_sprite(furnitureSprite);
            r->set_sortingOrder(4);
        }
        engine::Object* o = world->CreateObject("railStrip", &furniture->transform());
        o->transform().set_localPosition({0.28f, 0.2f, 0});
        auto* s = o->AddComponent<rackBarScript>();
        s->m_rackBar = kind;
        s->m_direction = d;
        s->m_segments = segments;
        s->m_height = 2;
        s->m_size = 3;
        return s;
    }

    static engine::Vector2 XYOf(const zoneScript* z, int32_t node) {
        const Vector3 p = z->m_nodes[static_cast<size_t>(node)].m_position;
        return {p.x, p.y};
    }

    // The slices take the second entry; the first material just fills the slot before it. With the
    // list empty a strip leaves its furniture whole and logs a warning.
    void UseSplitMaterial() { itemScript::s_materials = {std::make_shared<engine::Material>(), split}; }

    std::shared_ptr<engine::Sprite> freeArt = std::make_shared<engine::Sprite>();
    std::shared_ptr<engine::Sprite> usedArt = std::make_shared<engine::Sprite>();
    std::shared_ptr<engine::Sprite> furnitureSprite = std::make_shared<engine::Sprite>();
    std::shared_ptr<engine::Material> split = std::make_shared<engine::Material>();
};

// ---- hook points --------------------------------------------------------------------------------

TEST_F(FixtureNodesTest, HookNodesSitOnThePixelGridAndHalfAUnitBelowAHook) {
    // The hook types put their node 0.5 below the hook point, 2.345 - 0.5 = 1.845, while the
    // holder types keep it at the point. Flipped variants change the style and leave the position
    // alone.
    struct Case {
        hookType type;
        nodeStyle style;
        float y;
    } cases[] = {{hookType::hook, nodeStyle::hook, 1.845f},
                 {hookType::hookFlipped, nodeStyle::hookFlipped, 1.845f},
                 {hookType::holder, nodeStyle::holder, 2.345f},
                 {hookType::holderFlipped, nodeStyle::holderFlipped, 2.345f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        zoneScript* z = MakeZone({Node(100, 50)});
        hookScript* h = MakeHook(z, {1.234f, 2.3451f, 0.3f}, c.type, 0);
        h->Register(z);
        ASSERT_EQ(h->index(), 1);
        const auto& n = z->m_nodes[1];
        // x 123.4 goes to 123; y 234.01 goes to 234, so 2.345 before the drop.
        EXPECT_NEAR(n.m_position.x, 1.23f, 1e-5f);
        EXPECT_NEAR(n.m_position.y, c.y, 1e-5f);
        EXPECT_FLOAT_EQ(n.m_position.z, 0.3f);
        EXPECT_EQ(h->position(), n.m_position);
        EXPECT_EQ(n.m_style, c.style);
        EXPECT_EQ(n.m_type, nodeType::zone2);
        EXPECT_EQ(n.parent(), &h->transform());
        // Size below 1 is unlimited and seeks no floor node.
        EXPECT_EQ(n.sizeFull(), 99);
        EXPECT_TRUE(n.m_inverseNodes.empty());
        EXPECT_TRUE(z->m_nodes[0].m_inverseNodes.empty());
    }
}

// With a size of at least 1, here 2, Register looks for a floor node. The link has to be written
// on both ends, so that either node leads to the other. Node 0, 0.14 to the left, must not turn up
// in the list.
TEST_F(FixtureNodesTest, ALimitedHookIsTiedToTheFloorNodeAtItsGroundPoint) {
    // Floor node 1 at (1.15, 0.575); the holder at (1.15, 1.075) reaches it 0.5 down.
    zoneScript* z = MakeZone({Node(100, 50), Node(114, 57)});
    hookScript* h = MakeHook(z, {1.15f, 1.075f, 0}, hookType::holder, 2);
    h->m_groundPosition = {0, -0.5f, 0};
    h->Register(z);
    const auto& n = z->m_nodes[static_cast<size_t>(h->index())];
    EXPECT_EQ(n.sizeFull(), 2);
    EXPECT_EQ(n.m_inverseNodes, std::vector<int32_t>{1});
    EXPECT_EQ(z->m_nodes[1].m_inverseNodes, std::vector<int32_t>{h->index()});
}

// The strip is made first and would get the lower indices if the zone went by child order. With
// hooks first, the hook gets node 1 and the two segments nodes 2 and 3, behind floor node 0.
TEST_F(FixtureNodesTest, TheZoneRegistersHooksBeforeStripsWhateverTheirOrder) {
    zoneScript* z = MakeZone({Node(100, 50)});
    UseSplitMaterial();
    MakeStrip(z, rackBarScript::rackBar::bar, direction::xAxis, 2);
    hookScript* h = MakeHook(z, {1.0f, 1.0f, 0}, hookType::hook, 0);
    h->gameObject().SetActive(false);  // inactive children count too
    z->Init(nullptr);
    EXPECT_EQ(h->index(), 1);
    ASSERT_EQ(z->nodeCount(), 4);
    EXPECT_EQ(z->m_nodes[2].m_style, nodeStyle::barFlipped);
    EXPECT_EQ(z->m_nodes[3].m_style, nodeStyle::barFlipped);
}

// Hook and Unhook have the same effect as Collision(false) and Collision(true): false means
// occupied, with the collider off and the second art shown, and true means free, which undoes
// both.
TEST_F(FixtureNodesTest, AnItemOnTheHookTakesItsColliderAndShowsTheOccupiedArt) {
    zoneScript* z = MakeZone({});
    hookScript* h = MakeHook(z, {1, 1, 0}, hookType::hook, 0);
    h->Register(z);
    auto* collider = h->gameObject().GetComponent<engine::Collider2D>();
    auto* art = h->gameObject().GetComponent<engine::SpriteRenderer>();
    itemScript* item = AddItem(z, h->index());
    item->Hook(h);
    EXPECT_FALSE(collider->enabled());
    EXPECT_EQ(art->sprite(), usedArt);
    item->Unhook();
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(art->sprite(), freeArt);
    EXPECT_EQ(item->m_hook.get(), nullptr);
    item->Unhook();  // nothing on it any more: no change
    EXPECT_TRUE(collider->enabled());
    // The zone's message reaches it too.
    h->gameObject().SendMessage("Collision", false);
    EXPECT_FALSE(collider->enabled());
}

// The object has no collider and one art instead of two, so Register warns once for each. The node
// is added all the same, at index 0 because the zone is empty.
TEST_F(FixtureNodesTest, AHookLackingArtOrColliderWarnsAndStillGetsItsNode) {
    zoneScript* z = MakeZone({});
    engine::Object* o = world->CreateObject("bareHook", &z->transform());
    auto* h = o->AddComponent<hookScript>();
    auto* art = o->AddComponent<engine::SpriteRenderer>();
    h->m_sprite = art;
    h->m_states = {freeArt};
    engine::LogCapture log;
    h->Register(z);
    EXPECT_TRUE(log.Contains("hook bareHook has no collider", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("hook bareHook has only its free art", engine::LogLevel::Warning));
    EXPECT_EQ(h->index(), 0);
    EXPECT_EQ(z->nodeCount(), 1);
    // Collision(true) comes first so that the free art is known to be on the renderer before the
    // occupied state has to leave it there.
    h->Collision(true);
    EXPECT_EQ(art->sprite(), freeArt);
    h->Collision(false);  // no occupied art: the free art stays
    EXPECT_EQ(art->sprite(), freeArt);

    // No art at all is fine: the states are simply not shown.
    hookScript* plain = MakeHook(z, {1, 1, 0}, hookType::holder, 0);
    plain->m_sprite = nullptr;
    log.Clear();
    plain->Register(z);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    plain->Collision(false);
    EXPECT_FALSE(plain->gameObject().GetComponent<engine::Collider2D>()->enabled());
}

// ---- rack and bar strips ------------------------------------------------------------------------

TEST_F(FixtureNodesTest, StripSlicesStepInDepthAndCoverTheSpriteInBands) {
    using K = rackBarScript::rackBar;
    // Furniture at x 1.0, strip at 1.28: the bands start 0.28 + 0.01 out (0.27 going left), one
    // node (0.14) wide, the outer two reaching five nodes further.
    struct Case {
        // Three segments give four slices with shared edges, so nothing between them is left out
        // or drawn twice. Going right from 0.29, the first band is 0.29 - 6 * 0.14 = -0.55 to
        // 0.29, the next two end at 0.43 and 0.57, and the last ends at 0.57 + 0.84 = 1.41. Going
        // left from 0.27, the same steps run from 1.11 down to -0.85.
        K kind;
        direction d;
        // Local z of the slices in steps of 0.07, larger being farther away. xAxis and yAxis count
        // up, the Neg directions count down. A rack starts one step further along its direction
        // than a bar: 0.08 against 0.01 for xAxis, 0.01 against 0.08 for xAxisNeg.
        std::vector<float> depths;
        std::vector<std::pair<float, float>> bands;
    } cases[] = {
        {K::bar,
         direction::xAxis,
         {0.01f, 0.08f, 0.15f, 0.22f},
         {{-0.55f, 0.29f}, {0.29f, 0.43f}, {0.43f, 0.57f}, {0.57f, 1.41f}}},
        {K::rack,
         direction::xAxis,
         {0.08f, 0.15f, 0.22f, 0.29f},
         {{-0.55f, 0.29f}, {0.29f, 0.43f}, {0.43f, 0.57f}, {0.57f, 1.41f}}},
        {K::bar,
         direction::xAxisNeg,
         {0.08f, 0.01f, -0.06f, -0.13f},
         {{0.27f, 1.11f}, {0.13f, 0.27f}, {-0.01f, 0.13f}, {-0.85f, -0.01f}}},
        {K::rack,
         direction::xAxisNeg,
         {0.01f, -0.06f, -0.13f, -0.20f},
         {{0.27f, 1.11f}, {0.13f, 0.27f}, {-0.01f, 0.13f}, {-0.85f, -0.01f}}},
        {K::bar,
         direction::yAxis,
         {0.01f, 0.08f, 0.15f, 0.22f},
         {{0.27f, 1.11f}, {0.13f, 0.27f}, {-0.01f, 0.13f}, {-0.85f, -0.01f}}},
        {K::bar,
         direction::yAxisNeg,
         {0.08f, 0.01f, -0.06f, -0.13f},
         {{-0.55f, 0.29f}, {0.29f, 0.43f}, {0.43f, 0.57f}, {0.57f, 1.41f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumName(c.kind)) + " " + std::string(engine::EnumName(c.d)));
        zoneScript* z = MakeZone({});
        UseSplitMaterial();
        rackBarScript* s = MakeStrip(z, c.kind, c.d, 3);
        s->Register(z);
        engine::Transform* furniture = s->transform().parent();
        // The slices together replace the whole sprite. Left on, the furniture's own renderer
        // would draw it a second time at a single depth.
        EXPECT_FALSE(furniture->gameObject().GetComponent<engine::SpriteRenderer>()->enabled());
        ASSERT_EQ(s->m_renderers.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            engine::SpriteRenderer* r = s->m_renderers[i].get();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->gameObject().name, "railStripslice" + std::to_string(i));
            // Slices are siblings of the strip, not its children, and sit at local x 0. They show
            // the same sprite in the same place and differ in band and depth, so the strip's 0.28
            // must not move them.
            EXPECT_EQ(r->transform().parent(), furniture);
            EXPECT_NEAR(r->transform().localPosition().x, 0, 1e-6f);
            EXPECT_NEAR(r->transform().localPosition().z, c.depths[i], 1e-5f) << "slice " << i;
            EXPECT_EQ(r->sprite(), furnitureSprite);
            EXPECT_EQ(r->sharedMaterial(), split);
            EXPECT_EQ(r->sortingOrder(), 4);
            // The band goes in the renderer's property block because the four slices share one
            // material; set on the material, it would be the same for them all.
            EXPECT_NEAR(r->propertyBlock().GetFloat("_SplitStart"), c.bands[i].first, 1e-5f) << "slice " << i;
            EXPECT_NEAR(r->propertyBlock().GetFloat("_SplitEnd"), c.bands[i].second, 1e-5f) << "slice " << i;
        }
    }
}

// The zone is moved by 0.5 so that world and zone coordinates differ. The strip stands at world x
// 1.51, and the node must land on pixel 100 and not on 150.
TEST_F(FixtureNodesTest, StripNodesStartAtTheStripInTheZonesFrame) {
    zoneScript* z = MakeZone({Node(100, 50)});
    z->transform().set_position({0.5f, 0, 0});
    UseSplitMaterial();
    rackBarScript* s = MakeStrip(z, rackBarScript::rackBar::rack, direction::xAxis, 2);
    s->transform().parent()->set_localPosition({0.73f, 0.305f, 0});  // strip at (1.01, 0.505) in the zone
    s->m_groundPosition = {0, 0, 0};
    s->m_groundDepth = 1;
    s->Register(z);
    ASSERT_EQ(z->nodeCount(), 3);
    EXPECT_EQ(std::pair(z->m_nodes[1].m_x, z->m_nodes[1].m_y), std::pair(100, 50));
    EXPECT_EQ(z->m_nodes[1].m_style, nodeStyle::rack);
    EXPECT_EQ(z->m_nodes[1].m_height, 2);
    EXPECT_EQ(z->m_nodes[1].sizeFull(), 3);
    EXPECT_EQ(z->m_nodes[1].m_type, nodeType::zone8);
    // The ground point is the start: the floor node under the first segment is linked to it.
    EXPECT_EQ(z->m_nodes[1].m_inverseNodes, std::vector<int32_t>{0});
    EXPECT_EQ(z->m_nodes[0].m_inverseNodes, std::vector<int32_t>{1});
}

// Zero segments is an empty strip and stays silent. Having no sprite to slice or no split material
// costs the slices but not the nodes, and warns. The furniture is hidden only where slices take
// its place.
TEST_F(FixtureNodesTest, StripsLackingWhatTheyNeed) {
    using K = rackBarScript::rackBar;
    {
        SCOPED_TRACE("no segments: nothing at all");
        zoneScript* z = MakeZone({});
        UseSplitMaterial();
        rackBarScript* s = MakeStrip(z, K::bar, direction::xAxis, 0);
        engine::LogCapture log;
        s->Register(z);
        EXPECT_EQ(z->nodeCount(), 0);
        EXPECT_TRUE(s->m_renderers.empty());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        EXPECT_TRUE(s->transform().parent()->gameObject().GetComponent<engine::SpriteRenderer>()->enabled());
    }
    {
        SCOPED_TRACE("furniture without art: nodes, no slices");
        zoneScript* z = MakeZone({});
        UseSplitMaterial();
        rackBarScript* s = MakeStrip(z, K::bar, direction::xAxis, 3, false);
        engine::LogCapture log;
        s->Register(z);
        EXPECT_EQ(z->nodeCount(), 3);
        EXPECT_TRUE(s->m_renderers.empty());
        EXPECT_TRUE(log.Contains("strip railStrip has no parent sprite renderer to slice", engine::LogLevel::Warning));
        EXPECT_EQ(s->transform().parent()->childCount(), 1);
    }
    {
        SCOPED_TRACE("no split material: nodes, the furniture drawn whole");
        zoneScript* z = MakeZone({});
        // The scopes before this one filled the static list, and TearDown runs only after the
        // whole test.
        itemScript::s_materials.clear();
        rackBarScript* s = MakeStrip(z, K::rack, direction::yAxis, 2);
        engine::LogCapture log;
        s->Register(z);
        EXPECT_EQ(z->nodeCount(), 2);
        EXPECT_TRUE(s->m_renderers.empty());
        EXPECT_TRUE(log.Contains("no depth-split material", engine::LogLevel::Warning));
        EXPECT_TRUE(s->transform().parent()->gameObject().GetComponent<engine::SpriteRenderer>()->enabled());
    }
}

// ---- node blocks --------------------------------------------------------------------------------

TEST_F(FixtureNodesTest, ABlockStartsAtItsPlaceAndSkipsWholeNodes) {
    // The component at (1.51, 0.505), the zone at (0.5, 0): the block's own point is pixel (100, 50).
    struct Case {
        // A step in x moves 14 pixels right and 7 up, a step in y 14 left and 7 up. One of each
        // cancels sideways: 100 + 14 - 14 = 100 and 50 + 7 + 7 = 64.
        int32_t xSkip, ySkip;
        int32_t px, py;
    } cases[] = {{0, 0, 100, 50}, {1, 1, 100, 64}, {1, 0, 114, 57}, {0, 1, 86, 57}, {2, 0, 128, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xSkip) + "," + std::to_string(c.ySkip));
        zoneScript* z = MakeZone({Node(0, 0)});
        z->transform().set_position({0.5f, 0, 0});
        engine::Object* o = world->CreateObject("boxTop");
        o->transform().set_position({1.51f, 0.3f, 0});
        auto* b = o->AddComponent<extraNodesScript>();
        // The height is the sum of three parts: the object's 0.3, this 0.105 and the 0.1 passed to
        // AddNodes make 0.505. The zone's 0.5 is taken off x, 1.51 - 0.5 = 1.01.
        b->m_offset = {0, 0.105f, 0};
        b->m_xSkip = c.xSkip;
        b->m_ySkip = c.ySkip;
        b->AddNodes(z, {0, 0.1f, 0}, nullptr, 0);
        ASSERT_EQ(b->index(), 1);
        EXPECT_EQ(std::pair(z->m_nodes[1].m_x, z->m_nodes[1].m_y), std::pair(c.px, c.py));
    }
}

TEST_F(FixtureNodesTest, TheThreeAddFormsAndTheSettersOverTheFootprint) {
    struct Case {
        // The form number is the count of arguments to AddNodes. With four, the size is the
        // component's m_size of 7; a fifth replaces it, here with 12; a sixth sets the box size,
        // which is 0 in the shorter forms.
        int form;
        int32_t size, boxSize;
    } cases[] = {{4, 7, 0}, {5, 12, 0}, {6, 99, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        zoneScript* z = MakeZone({Node(0, 0)});
        engine::Object* drawer = world->CreateObject("drawer");
        drawer->transform().set_position({1.01f, 0.505f, 0});
        auto* b = drawer->AddComponent<extraNodesScript>();
        b->m_xWidth = 2;
        b->m_yWidth = 3;
        b->m_size = 7;
        b->m_type = nodeType::zone3;
        b->m_audio = audioSurface::box;
        if (c.form == 4) b->AddNodes(z, {}, &drawer->transform(), 15);
        if (c.form == 5) b->AddNodes(z, {}, &drawer->transform(), 15, 12);
        if (c.form == 6) b->AddNodes(z, {}, &drawer->transform(), 15, 99, 10);
        ASSERT_EQ(z->nodeCount(), 7);
        for (int32_t k = 1; k < 7; ++k) {
            const auto& n = z->m_nodes[static_cast<size_t>(k)];
            EXPECT_EQ(n.m_height, 15);
            EXPECT_EQ(n.sizeFull(), c.size);
            EXPECT_EQ(n.m_boxSize, c.boxSize);
            EXPECT_EQ(n.m_type, nodeType::zone3);
            EXPECT_EQ(n.m_audioId, audioSurface::box);
            EXPECT_EQ(n.parent(), &drawer->transform());
        }

        // The setters work from the stored index over the whole footprint, nodes 1 to 6, so
        // AddNodes has to run first. Node 0 lies just before the block and shows whether a setter
        // starts too early.
        b->SetMaskLevel(z, 1);
        b->ActivateNodes(z, false);
        b->SetForeground(z, true);
        b->SetBoxTop(z, true);
        for (int32_t k = 1; k < 7; ++k) {
            const auto& n = z->m_nodes[static_cast<size_t>(k)];
            EXPECT_EQ(n.m_maskLevel, 1);
            EXPECT_FALSE(n.m_active);
            EXPECT_TRUE(n.m_foreground);
            EXPECT_TRUE(n.m_boxTop);
        }
        EXPECT_TRUE(z->m_nodes[0].m_active);  // outside the block
        EXPECT_FALSE(z->m_nodes[0].m_boxTop);
    }
}

TEST_F(FixtureNodesTest, CheckingAndRemovingABlock) {
    zoneScript* z = MakeZone({Node(0, 0)});
    auto* b = world->CreateObject("boxTop")->AddComponent<extraNodesScript>();
    b->m_xWidth = 2;
    b->m_yWidth = 2;
    // The four nodes take indices 1 to 4, so index() + 3 is the corner opposite the first.
    // Occupying that one node is enough to make CheckNodes false, which proves that it looks past
    // the first.
    b->AddNodes(z, {1.01f, 0.505f, 0}, nullptr, 0, 99, 5);
    EXPECT_TRUE(b->CheckNodes(z));
    ASSERT_TRUE(z->SetGrid(b->index() + 3, 1, 1, true, 2));  // something on the far corner
    EXPECT_FALSE(b->CheckNodes(z));
    ASSERT_TRUE(z->SetGrid(b->index() + 3, 1, 1, false, 0));
    EXPECT_TRUE(b->CheckNodes(z));

    // Removal takes two steps: RemoveNodes puts the nodes on the zone's list, and they leave the
    // grid when RemoveMarkedNodes runs. The block keeps its old index, so index() does not tell
    // whether it is still in the grid.
    b->RemoveNodes(z);
    EXPECT_EQ(z->m_nodesToRemove.size(), 4u);
    z->RemoveMarkedNodes();
    EXPECT_EQ(z->nodeCount(), 1);
    EXPECT_EQ(b->index(), 1);  // the last first node is kept
}

// An index of -1 marks a block that was not added. The check answers free, and the setters and the
// removal do nothing and log nothing. Two nodes are there to show a write that starts from a wrong
// index.
TEST_F(FixtureNodesTest, ABlockNotInTheGridIsFreeAndLeftAlone) {
    zoneScript* z = MakeZone({Node(0, 0), Node(14, 7)});
    auto* b = world->CreateObject("drawerInside")->AddComponent<extraNodesScript>();
    engine::LogCapture log;
    EXPECT_TRUE(b->CheckNodes(z));
    b->SetMaskLevel(z, 3);
    b->ActivateNodes(z, false);
    b->SetForeground(z, true);
    b->SetBoxTop(z, true);
    b->RemoveNodes(z);
    b->AddNodes(nullptr, {}, nullptr, 0);
    EXPECT_EQ(b->index(), -1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_TRUE(z->m_nodesToRemove.empty());
    for (const auto& n : z->m_nodes) {
        EXPECT_TRUE(n.m_active);
        EXPECT_EQ(n.m_maskLevel, 0);
        EXPECT_FALSE(n.m_foreground);
        EXPECT_FALSE(n.m_boxTop);
    }
}

// ---- ground anchors -----------------------------------------------------------------------------

TEST_F(FixtureNodesTest, GroundAnchorsNameTheNearestNodeOfTheirKind) {
    using T = groundNodeDefineScript::type;
    // Floor node 0 and right-wall node 1 at (1.01, 0.505) and (1.15, ...) in a zone moved by (2, 1).
    zoneScript* z = MakeZone({Node(100, 50)}, {}, {Node(114, 57)});
    z->transform().set_position({2, 1, 0});
    // These are positions in the zone's frame. The loop adds the zone's (2, 1) to place the anchor
    // in the world, and Register has to allow for it again.
    const engine::Vector2 floor = XYOf(z, 0), wall = XYOf(z, 1);
    // The reach is 0.14, tried from both sides with 0.139 and 0.141. Kind counts as well as
    // distance: a flat anchor right on the wall node finds nothing, while wallLeft accepts a
    // right-wall node 0.05 away.
    struct Case {
        const char* what;
        T type;
        engine::Vector2 at;
        int32_t expected;
    } cases[] = {
        {"on the floor node", T::flat, floor, 0},
        {"just inside the reach", T::flat, {floor.x + 0.139f, floor.y}, 0},
        {"just outside the reach", T::flat, {floor.x + 0.141f, floor.y}, -1},
        {"floor anchor near only a wall node", T::flat, wall, -1},
        {"right wall", T::wallRight, wall, 1},
        {"left wall takes any wall node", T::wallLeft, {wall.x, wall.y + 0.05f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Object* o = world->CreateObject("doorSweep");
        o->transform().set_position({c.at.x + 2, c.at.y + 1, 0.7f});
        auto* g = o->AddComponent<groundNodeDefineScript>();
        g->m_type = c.type;
        // The anchors share a name, so a fresh capture per case keeps an earlier anchor's error
        // out of this check.
        engine::LogCapture log;
        g->Register(z);
        EXPECT_EQ(g->index(), c.expected);
        // The zone is remembered even when no node was found and the index is -1.
        EXPECT_EQ(g->m_zone.get(), z);
        EXPECT_EQ(log.Contains("doorSweep could not find an index", engine::LogLevel::Error), c.expected == -1);
    }
}

}  // namespace
}  // namespace grid2
