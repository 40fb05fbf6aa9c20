/*
 * Checks how objects sit in a tree and how they are looked up. The transform tests build small
 * parent and child chains and compare world and local values computed by hand, including under
 * mirrored scales. The lookup tests attach marker components and search by type, name, path and
 * tag, with inactive branches and an unplaced template as the cases to leave out. Each test makes
 * its own World, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "../math/expect_near.h"

using namespace engine;

namespace {

struct Base : Component {
    ENGINE_COMPONENT(Base)
};
// Has no ENGINE_COMPONENT of its own, so it overrides typeName by hand. It exists to show that a
// search for Base also returns subclasses.
struct Derived : Base {
    std::string_view typeName() const override { return "Derived"; }
};
struct Other : Component {
    ENGINE_COMPONENT(Other)
};

TEST(Transform, WorldPoseThroughParents) {
    World world;
    Object* p = world.CreateObject("p");
    p->transform().set_localPosition({1, 2, 0});
    p->transform().set_localRotation(Quaternion::Euler(0, 0, 90));
    p->transform().set_localScale({2, -1, 1});
    Object* c = world.CreateObject("c", &p->transform());
    c->transform().set_localPosition({1, 0, 0});
    // x scaled by 2, then turned 90 degrees: (1,0) -> (2,0) -> (0,2), then moved.
    expectNear(c->transform().position(), {1, 4, 0});
    // The child has no rotation or scale of its own, so its (0,1,0) is (1,1,0) in the parent. Both
    // sides give (2,4,0): scaled to (2,-1), turned to (1,2), then moved by (1,2).
    expectNear(c->transform().TransformPoint({0, 1, 0}), p->transform().TransformPoint({1, 1, 0}));
    expectNear(c->transform().InverseTransformPoint(c->transform().TransformPoint({0.3f, -0.7f, 2})), {0.3f, -0.7f, 2});
    expectNear(c->transform().lossyScale(), {2, -1, 1});

    // Setting the world position must rewrite the local one through the parent's inverse. The
    // parent stands at (1,2,0), so the child keeps an offset of (4,3,1), which is where it ends up
    // once the parent moves to the origin.
    c->transform().set_position({5, 5, 1});
    expectNear(c->transform().position(), {5, 5, 1});
    // Moving the parent moves the child.
    p->transform().set_localPosition({0, 0, 0});
    expectNear(c->transform().position(), {4, 3, 1});
}

TEST(Transform, SetParentKeepsWorldPoseOrLocalPose) {
    World world;
    Object* a = world.CreateObject("a");
    a->transform().set_localPosition({10, 0, 0});
    // The mirrored x axis makes a wrong inverse visible. World x 1 under a parent at 10 becomes
    // local (1 - 10) / -1 = 9, and the child's local x scale has to turn negative for its world
    // scale to stay 1.
    a->transform().set_localScale({-1, 1, 1});
    Object* c = world.CreateObject("c");
    c->transform().set_localPosition({1, 1, 0});

    c->transform().SetParent(&a->transform(), true);
    expectNear(c->transform().position(), {1, 1, 0});
    expectNear(c->transform().localPosition(), {9, 1, 0});
    expectNear(c->transform().lossyScale(), {1, 1, 1});

    c->transform().SetParent(nullptr, true);
    expectNear(c->transform().position(), {1, 1, 0});
    // With false the local numbers stay and the world pose changes: x becomes 10 + (-1 * 1) = 9.
    c->transform().SetParent(&a->transform(), false);
    expectNear(c->transform().localPosition(), {1, 1, 0});
    expectNear(c->transform().position(), {9, 1, 0});

    // No cycles.
    LogCapture cap;
    // c is already a child of a, so this would close a loop. The call is refused with an error and
    // a stays a root.
    a->transform().SetParent(&c->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_TRUE(cap.Contains("under itself", LogLevel::Error));
}

TEST(Transform, SiblingOrderAndFind) {
    World world;
    Object* r = world.CreateObject("r");
    Object* a = world.CreateObject("a", &r->transform());
    Object* b = world.CreateObject("b", &r->transform());
    Object* c = world.CreateObject("c", &r->transform());
    Object* deep = world.CreateObject("deep", &b->transform());
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(r->transform().GetChild(0), &c->transform());
    EXPECT_EQ(r->transform().GetChild(1), &a->transform());
    // An index past the end puts the child last: the order goes from c, a, b to c, b, a.
    a->transform().SetSiblingIndex(99);
    EXPECT_EQ(r->transform().GetChild(2), &a->transform());
    EXPECT_EQ(r->transform().Find("b/deep"), &deep->transform());
    EXPECT_EQ(r->transform().Find("nope"), nullptr);
    LogCapture cap;
    EXPECT_EQ(r->transform().GetChild(3), nullptr);
    EXPECT_EQ(r->transform().GetChild(-1), nullptr);
}

TEST(Lookup, ByTypeIncludingBaseClassesAndInPreOrder) {
    World world;
    Object* root = world.CreateObject("root");
    Object* a = world.CreateObject("a", &root->transform());
    Object* a1 = world.CreateObject("a1", &a->transform());
    Object* b = world.CreateObject("b", &root->transform());
    // Components are added in the order a1, b, root, which differs from the tree order, so the
    // result below can't come from creation order by chance.
    auto* dA1 = a1->AddComponent<Derived>();
    auto* bB = b->AddComponent<Base>();
    auto* rootB = root->AddComponent<Base>();
    // Switching off a also hides a1 beneath it, so searches that skip inactive objects lose dA1.
    a->SetActive(false);

    EXPECT_EQ(a1->GetComponent<Base>(), dA1);  // base class lookup finds the derived component
    EXPECT_EQ(root->GetComponent<Other>(), nullptr);
    // Pre-order of the data: root, a, a1, b.
    auto all = root->GetComponentsInChildren<Base>(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], rootB);
    EXPECT_EQ(all[1], dA1);
    EXPECT_EQ(all[2], bB);
    auto active = root->GetComponentsInChildren<Base>();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[1], bB);
    EXPECT_EQ(a1->GetComponentInParent<Base>(true), dA1);
    EXPECT_EQ(b->GetComponentInParent<Base>(), bB);
    Object* leaf = world.CreateObject("leaf", &b->transform());
    EXPECT_EQ(leaf->GetComponentInParent<Base>(), bB);
    // The walk up collects from b and from root; leaf itself has no component.
    EXPECT_EQ(leaf->GetComponentsInParent<Base>().size(), 2u);

    EXPECT_EQ(world.FindObjectOfType<Derived>(), nullptr);  // inactive
    EXPECT_EQ(world.FindObjectOfType<Derived>(true), dA1);
    EXPECT_EQ(world.FindObjectsOfType<Base>().size(), 2u);
    EXPECT_EQ(world.Find("b"), b);
    EXPECT_EQ(world.Find("a1"), nullptr);  // inactive objects are not found by name
    EXPECT_EQ(world.Find("root/b/leaf"), leaf);
}

TEST(Lookup, TagsAndTemplatesStayOutOfTheScene) {
    World world;
    Object* t = world.CreateObject("tagged");
    t->tag = "item";
    EXPECT_EQ(world.FindWithTag("item"), t);
    // The template shares the tag and carries a Base, so it would show up in the searches below if
    // it were part of the live scene.
    Object* tpl = world.LoadTemplateFromJson(R"({"name": "bed", "tag": "item", "components": [{"type": "Base"}]})",
                                             "templates/bed.json");
    ASSERT_NE(tpl, nullptr);
    EXPECT_FALSE(tpl->scene()->live());
    EXPECT_EQ(world.FindGameObjectsWithTag("item").size(), 1u);
    EXPECT_EQ(world.FindObjectOfType<Base>(true), nullptr);
    EXPECT_EQ(world.LoadTemplateFromJson("{}", "templates/bed.json"), tpl);  // loaded once
}

// Registration lets the template's JSON create a component from the type name "Base".
ENGINE_REGISTER_COMPONENT(Base)
ENGINE_REGISTER_COMPONENT(Other)

}  // namespace
