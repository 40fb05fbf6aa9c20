/*
 * Builds small scenes and checks what 2D colliders and the Physics2D queries answer about them:
 * points inside shapes, bounds, rays, and shapes touching shapes. The fixture gives each test its
 * own World, and its helper makes objects whose colliders have fixed sizes, from which the
 * expected coordinates are worked out. The Physics2D queries are static and are given no world, so
 * anything live in the scene can appear in a result. Depth (z) plays no part in whether a shape is
 * hit, but it decides the order of hits at equal distance.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/physics/physics2d.h"

using namespace engine;

namespace {

enum class Shape { Box, Circle, Capsule, Polygon, PolygonWithHole };

// offset is in the object's local space, so it turns, scales and mirrors with the transform, while
// point is in world space. inside is the answer expected both from the collider itself and from a
// query of the whole scene.
struct PointCase {
    const char* name;
    Shape shape;
    Vector3 position;
    float rotationZ;
    Vector3 scale;
    Vector2 offset;
    Vector2 point;
    bool inside;
};

// The sizes are local and unscaled, and many expected numbers below depend on them: changing one
// means working those out again.
Collider2D* addShape(Object* o, Shape s) {
    switch (s) {
        case Shape::Box: {
            auto* c = o->AddComponent<BoxCollider2D>();
            // Reaches 0.5 to each side in x and 0.25 in y.
            c->set_size({1.0f, 0.5f});
            return c;
        }
        case Shape::Circle: {
            auto* c = o->AddComponent<CircleCollider2D>();
            c->set_radius(0.25f);
            return c;
        }
        case Shape::Capsule: {
            auto* c = o->AddComponent<CapsuleCollider2D>();
            c->set_size({0.5f, 2.0f});  // vertical: round ends at y = +-1
            return c;
        }
        case Shape::Polygon: {
            auto* c = o->AddComponent<PolygonCollider2D>();
            c->set_points({{0, 0}, {1, 0}, {0, 1}});  // right angle at the origin, pointing +x and +y
            return c;
        }
        case Shape::PolygonWithHole: {
            auto* c = o->AddComponent<PolygonCollider2D>();
            c->set_points({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
            // Path 1 lies inside path 0 and cuts a hole out of it, leaving a ring 0.5 thick from
            // 0.5 to 1 on each side.
            c->SetPath(1, {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}});
            return c;
        }
    }
    // Reached only by a value outside the enum, since each case returns.
    return nullptr;
}

class PhysicsTest : public ::testing::Test {
protected:
    World world;
    // Give objects different z values where a test depends on hit order; with equal depth the
    // creation order decides.
    Collider2D* make(const char* name, Shape s, Vector3 pos = {}, int layer = 0) {
        Object* o = world.CreateObject(name);
        o->layer = layer;
        o->transform().set_position(pos);
        return addShape(o, s);
    }
};

}  // namespace

TEST_F(PhysicsTest, PointInShapeFollowsTheTransform) {
    // Some cases worked out: the circle scaled by (1, 3) gets radius 0.25 * 3 = 0.75, so x = 0.7
    // is inside although x is not scaled. The capsule's upper round end is centred at (0, 0.75)
    // with radius 0.25, and (0.24, 0.98) is 0.33 away from it, so outside. The polygon offset by
    // (0.5, 0.5) sees (0.7, 0.7) as (0.2, 0.2), which is below its slope x + y = 1.
    const PointCase cases[] = {
        {"box at rest", Shape::Box, {2, 1, 0}, 0, {1, 1, 1}, {}, {2.45f, 1.2f}, true},
        {"box outside its width", Shape::Box, {2, 1, 0}, 0, {1, 1, 1}, {}, {2.55f, 1.0f}, false},
        {"box edge counts", Shape::Box, {2, 1, 0}, 0, {1, 1, 1}, {}, {2.5f, 1.0f}, true},
        {"box rotated 90", Shape::Box, {2, 1, 0}, 90, {1, 1, 1}, {}, {2.0f, 1.45f}, true},
        {"box rotated 90, old width", Shape::Box, {2, 1, 0}, 90, {1, 1, 1}, {}, {2.45f, 1.0f}, false},
        {"box scaled x2", Shape::Box, {2, 1, 0}, 0, {2, 1, 1}, {}, {2.95f, 1.0f}, true},
        {"box offset", Shape::Box, {0, 0, 0}, 0, {1, 1, 1}, {3, 0}, {3.4f, 0.0f}, true},
        {"box offset mirrored", Shape::Box, {0, 0, 0}, 0, {-1, 1, 1}, {3, 0}, {-3.4f, 0.0f}, true},
        {"box offset mirrored, old side", Shape::Box, {0, 0, 0}, 0, {-1, 1, 1}, {3, 0}, {3.0f, 0.0f}, false},
        {"box depth does not matter", Shape::Box, {0, 0, 5}, 0, {1, 1, 1}, {}, {0.1f, 0.1f}, true},
        {"circle", Shape::Circle, {1, 1, 0}, 0, {1, 1, 1}, {}, {1.2f, 1.1f}, true},
        {"circle outside", Shape::Circle, {1, 1, 0}, 0, {1, 1, 1}, {}, {1.2f, 1.2f}, false},
        {"circle takes the larger scale", Shape::Circle, {0, 0, 0}, 0, {1, 3, 1}, {}, {0.7f, 0.0f}, true},
        {"circle offset rotated", Shape::Circle, {0, 0, 0}, 90, {1, 1, 1}, {1, 0}, {0.0f, 1.0f}, true},
        {"capsule end", Shape::Capsule, {0, 0, 0}, 0, {1, 1, 1}, {}, {0.0f, 0.95f}, true},
        {"capsule corner is round", Shape::Capsule, {0, 0, 0}, 0, {1, 1, 1}, {}, {0.24f, 0.98f}, false},
        {"capsule rotated lies along x", Shape::Capsule, {0, 0, 0}, 90, {1, 1, 1}, {}, {0.95f, 0.0f}, true},
        {"capsule rotated, old length", Shape::Capsule, {0, 0, 0}, 90, {1, 1, 1}, {}, {0.0f, 0.5f}, false},
        {"capsule scaled across", Shape::Capsule, {0, 0, 0}, 0, {2, 1, 1}, {}, {0.45f, 0.0f}, true},
        {"polygon", Shape::Polygon, {1, 0, 0}, 0, {1, 1, 1}, {}, {1.2f, 0.2f}, true},
        {"polygon beyond its slope", Shape::Polygon, {1, 0, 0}, 0, {1, 1, 1}, {}, {1.6f, 0.6f}, false},
        {"polygon mirrored", Shape::Polygon, {1, 0, 0}, 0, {-1, 1, 1}, {}, {0.8f, 0.2f}, true},
        {"polygon mirrored, old side", Shape::Polygon, {1, 0, 0}, 0, {-1, 1, 1}, {}, {1.2f, 0.2f}, false},
        {"polygon rotated 180", Shape::Polygon, {0, 0, 0}, 180, {1, 1, 1}, {}, {-0.2f, -0.2f}, true},
        {"polygon offset", Shape::Polygon, {0, 0, 0}, 0, {1, 1, 1}, {0.5f, 0.5f}, {0.7f, 0.7f}, true},
        {"polygon hole", Shape::PolygonWithHole, {0, 0, 0}, 0, {1, 1, 1}, {}, {0.0f, 0.0f}, false},
        {"polygon ring", Shape::PolygonWithHole, {0, 0, 0}, 0, {1, 1, 1}, {}, {0.75f, 0.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = world.CreateObject(c.name);
        o->transform().set_position(c.position);
        o->transform().set_localEulerAngles({0, 0, c.rotationZ});
        o->transform().set_localScale(c.scale);
        Collider2D* col = addShape(o, c.shape);
        col->set_offset(c.offset);
        EXPECT_EQ(col->OverlapPoint(c.point), c.inside);
        // The empty check must come first, as front() on an empty vector is undefined.
        const bool queried = !Physics2D::OverlapPointAll(c.point).empty() &&
                             Physics2D::OverlapPointAll(c.point).front() == col;
        EXPECT_EQ(queried, c.inside);
        // All cases share one world and many lie around the origin, so a leftover object could
        // answer the next case's query.
        DestroyImmediate(o);
    }
}

TEST_F(PhysicsTest, ShapeFollowsParentAndLaterMoves) {
    Object* parent = world.CreateObject("parent");
    parent->transform().set_position({10, 0, 0});
    parent->transform().set_localEulerAngles({0, 0, 90});
    parent->transform().set_localScale({2, 2, 1});
    Object* child = world.CreateObject("child", &parent->transform());
    // The parent's scale makes (1, 0) into (2, 0), its 90 degree turn makes that (0, 2), and its
    // position adds (10, 0).
    child->transform().set_localPosition({1, 0, 0});  // lands at (10, 2)
    auto* box = child->AddComponent<BoxCollider2D>();
    box->set_size({0.2f, 0.2f});
    EXPECT_TRUE(box->OverlapPoint({10, 2}));
    // Where the child would be if the parent's rotation were left out.
    EXPECT_FALSE(box->OverlapPoint({12, 0}));
    parent->transform().set_position({0, 0, 0});  // a move after the first query is seen
    EXPECT_TRUE(box->OverlapPoint({0, 2}));
    EXPECT_FALSE(box->OverlapPoint({10, 2}));
    // The parent's scale of 2 applies to the size as well: the box now reaches 1 to each side,
    // where the old size reached only 0.2.
    box->set_size({1, 1});  // so is a new size
    EXPECT_TRUE(box->OverlapPoint({0.9f, 2}));
}

TEST_F(PhysicsTest, BoundsWorkWhileDisabledOrInactive) {
    Collider2D* c = make("box", Shape::Box, {1, 2, 3});
    Object& o = c->gameObject();
    o.transform().set_localEulerAngles({0, 0, 90});
    // Both switches are off, so the bounds and the point test must come from the shape and
    // transform alone, not from the set of colliders that scene queries see.
    c->set_enabled(false);
    o.SetActive(false);
    const Bounds b = c->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5);
    EXPECT_NEAR(b.center.y, 2, 1e-5);
    EXPECT_FLOAT_EQ(b.center.z, 3);
    EXPECT_NEAR(b.extents.x, 0.25f, 1e-5);  // the 1 x 0.5 box turned upright
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5);
    // 0.4 above the centre is inside only because the box is turned: upright it reaches 0.5 in y,
    // unturned just 0.25.
    EXPECT_TRUE(c->OverlapPoint({1, 2.4f}));
}

TEST_F(PhysicsTest, QueriesSeeOnlyLiveEnabledActiveColliders) {
    Collider2D* live = make("live", Shape::Box);
    Collider2D* disabled = make("disabled", Shape::Box);
    disabled->set_enabled(false);
    Collider2D* inactive = make("inactive", Shape::Box);
    inactive->gameObject().SetActive(false);
    Object* parentOff = world.CreateObject("parentOff");
    // This object and its collider are both switched on; only the inactive parent keeps it out of
    // the queries.
    Object* under = world.CreateObject("under", &parentOff->transform());
    addShape(under, Shape::Box);
    parentOff->SetActive(false);
    Object* tpl = world.LoadTemplateFromJson(R"({"name": "tpl", "components": [{"type": "BoxCollider2D"}]})",
                                             "templates/phys_box.json");
    ASSERT_NE(tpl, nullptr);
    // Makes sure the template really has a collider, so that its absence from the hits below means
    // templates are left out and not that loading failed.
    ASSERT_NE(tpl->GetComponent<BoxCollider2D>(), nullptr);

    auto hits = Physics2D::OverlapPointAll({0, 0});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], live);

    disabled->set_enabled(true);
    inactive->gameObject().SetActive(true);
    // live and the two just switched on. The one under parentOff stays out, since its parent is
    // still inactive.
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 3u);

    // A copy made from the template lives in the scene and is hit.
    Object* copy = Instantiate(tpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 4u);
    DestroyImmediate(copy);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 3u);
}

TEST_F(PhysicsTest, HitsComeNearestFirstThenInCreationOrder) {
    // Created out of depth order, so returning hits in plain creation order would fail. The lower
    // z is the nearer one: -2, then the tie at 1, then 5.
    Collider2D* far = make("far", Shape::Box, {0, 0, 5});
    Collider2D* tieA = make("tieA", Shape::Circle, {0, 0, 1});
    Collider2D* nearest = make("nearest", Shape::Box, {0, 0, -2});
    Collider2D* tieB = make("tieB", Shape::Box, {0, 0, 1});
    // Without direction or length the ray is a point test. All distances are equal, which leaves
    // depth and then creation order to sort the hits.
    auto hits = Physics2D::RaycastAll({0, 0}, {0, 0}, 0);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, nearest);
    EXPECT_EQ(hits[1].collider, tieA);
    EXPECT_EQ(hits[2].collider, tieB);
    EXPECT_EQ(hits[3].collider, far);
    EXPECT_EQ(hits[0].point, (Vector2{0, 0}));
    EXPECT_EQ(hits[0].transform(), &nearest->transform());

    std::vector<RaycastHit2D> buffer;
    // The limit must cut the list after sorting: the two kept are the nearest, not the first two
    // created.
    EXPECT_EQ(Physics2D::RaycastNonAlloc({0, 0}, {0, 0}, buffer, 2), 2);
    EXPECT_EQ(buffer[1].collider, tieA);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 0}).collider, nearest);
}

TEST_F(PhysicsTest, IgnoreRaycastLayerIsLeftOutByDefault) {
    // The area covers the tested point and lies nearer than the item, so it would come first if
    // its layer were not left out.
    Collider2D* area = make("area", Shape::Polygon, {}, LayerMask::kIgnoreRaycastLayer);
    Collider2D* item = make("item", Shape::Box, {0, 0, 1}, 0);
    auto hits = Physics2D::RaycastAll({0.1f, 0.1f}, {}, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, item);
    // A mask passed in replaces the default one, so the ignored layer can still be asked for.
    EXPECT_EQ(Physics2D::RaycastAll({0.1f, 0.1f}, {}, 0, LayerMask::kAllLayers).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.1f}, LayerMask::GetMask({"Ignore Raycast"})), area);
    // A layer changed at run time counts from the next query on.
    item->gameObject().layer = 2;
    EXPECT_TRUE(Physics2D::RaycastAll({0.1f, 0.1f}, {}, 0).empty());
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    // An unknown layer name gives -1 and not a usable layer number.
    EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
}

TEST_F(PhysicsTest, RayWithLengthHitsByDistance) {
    // The depths run against the distances: the nearer box has z 9 and the farther circle z -9.
    // Distance along the ray therefore has to rank before depth.
    Collider2D* nearBox = make("near", Shape::Box, {2, 0, 9});
    Collider2D* farCircle = make("far", Shape::Circle, {5, 0, -9});
    auto hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 10);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, nearBox);
    // The box's left side is at 2 - 0.5 = 1.5, which is 0.15 of the ray's length of 10. The normal
    // points back towards the start. The circle is met at 5 - 0.25 = 4.75.
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-5);
    EXPECT_NEAR(hits[0].fraction, 0.15f, 1e-5);
    EXPECT_EQ(hits[1].collider, farCircle);
    EXPECT_NEAR(hits[1].distance, 4.75f, 1e-5);
    // Ends 0.1 short of the box.
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, 1.4f).size(), 0u);
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {0, 1}, 10).size(), 0u);
    // Starting inside a shape hits it at once.
    auto inside = Physics2D::Raycast({2, 0}, {1, 0}, 1);
    EXPECT_EQ(inside.collider, nearBox);
    EXPECT_EQ(inside.distance, 0);
}

TEST_F(PhysicsTest, OverlapColliderFindsTouchingShapes) {
    Collider2D* probe = make("probe", Shape::Capsule, {0, 0, 0});  // x in +-0.25, y in +-1
    Collider2D* box = make("box", Shape::Box, {0.7f, 0.9f, 2});    // reaches in to x 0.2
    // Its top is at -1.2 + 0.25 = -0.95, so it overlaps the probe's lower end by just 0.05.
    Collider2D* circle = make("circle", Shape::Circle, {0, -1.2f, 1});
    Collider2D* apart = make("apart", Shape::Box, {3, 0, 0});
    Collider2D* ring = make("ring", Shape::PolygonWithHole, {0, 0, 3});  // the probe sits in its hole
    Collider2D* area = make("area", Shape::Polygon, {0.1f, -0.5f, 4}, LayerMask::kIgnoreRaycastLayer);
    (void)apart;
    (void)ring;
    std::vector<Collider2D*> out;
    // An unset filter takes in every layer, the ignored one included, so area counts. The probe
    // does not report itself.
    EXPECT_EQ(probe->OverlapCollider(ContactFilter2D{}, out), 4);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], circle);  // nearest first
    EXPECT_EQ(out[1], box);
    EXPECT_EQ(out[2], ring);  // the hole is 1 x 1 and the probe is 2 long: it crosses the ring
    EXPECT_EQ(out[3], area);
    // The default mask drops area and leaves three hits, of which the limit keeps the nearest two.
    EXPECT_EQ(probe->OverlapCollider(ContactFilter2D{}.SetLayerMask(LayerMask::kDefaultRaycastLayers), out, 2), 2);
    EXPECT_EQ(out[1], box);

    // Wholly inside a hole overlaps nothing of the ring.
    probe->transform().set_localScale({0.2f, 0.2f, 1});
    EXPECT_EQ(probe->OverlapCollider(ContactFilter2D{}, out), 0);

    // A switched-off probe overlaps nothing.
    probe->transform().set_localScale({1, 1, 1});
    probe->set_enabled(false);
    EXPECT_EQ(Physics2D::OverlapCollider(*probe, {}, out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(probe->Overlaps(*area));  // the shape test alone still answers
}

TEST_F(PhysicsTest, PolygonShapeContainsAnotherWholly) {
    Collider2D* big = make("big", Shape::Box, {});
    // The box becomes 10 x 5 and surrounds the triangle without their edges crossing. Testing
    // edges alone would miss this, so containment has to be found from either side.
    big->gameObject().transform().set_localScale({10, 10, 1});
    Collider2D* small = make("small", Shape::Polygon, {0, 0, 1});
    std::vector<Collider2D*> out;
    EXPECT_EQ(small->OverlapCollider({}, out), 1);
    EXPECT_EQ(big->OverlapCollider({}, out), 1);
    EXPECT_EQ(out[0], small);
}

TEST_F(PhysicsTest, CollidersLoadFromSceneData) {
    // The two paths lie apart, so both are solid, unlike a path within another, which makes a
    // hole.
    ASSERT_TRUE(world.LoadSceneFromJson(R"({"objects": [
        {"name": "Area", "layer": 2, "tag": "area", "position": [1, 0, 0], "components": [
            {"type": "PolygonCollider2D", "offset": [0, 1], "paths": [[[0, 0], [1, 0], [0, 1]], [[5, 5], [6, 5], [5, 6]]]}]},
        {"name": "Item", "tag": "item", "components": [
            {"type": "CapsuleCollider2D", "enabled": false, "size": [2, 0.5], "direction": "Horizontal"}]}
    ]})",
                                        "phys"));
    EXPECT_TRUE(world.loadErrors().empty());
    auto* poly = world.Find("Area")->GetComponent<PolygonCollider2D>();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->pathCount(), 2);
    EXPECT_EQ(poly->GetTotalPointCount(), 6);
    // Position and offset together move the paths by (1, 1). The point becomes (0.2, 0.2), inside
    // the first triangle, and the next one becomes (5.2, 5.2), inside the second.
    EXPECT_TRUE(poly->OverlapPoint({1.2f, 1.2f}));
    EXPECT_TRUE(poly->OverlapPoint({6.2f, 6.2f}));
    EXPECT_EQ(poly->gameObject().tag, "area");
    auto* cap = world.Find("Item")->GetComponent<CapsuleCollider2D>();
    ASSERT_NE(cap, nullptr);
    // The two point tests below still answer for this disabled collider, as they ask the shape
    // directly.
    EXPECT_FALSE(cap->enabled());
    EXPECT_EQ(cap->direction(), CapsuleDirection2D::Horizontal);
    // Lying along x, the right round end is centred at x = 1 - 0.25 = 0.75, and 0.95 is 0.2 from
    // it, within the radius of 0.25. With a vertical direction the point would not be judged by
    // that end.
    EXPECT_TRUE(cap->OverlapPoint({0.95f, 0}));
    EXPECT_FALSE(cap->OverlapPoint({0, 0.3f}));
}
