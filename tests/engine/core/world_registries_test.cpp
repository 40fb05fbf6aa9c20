// The world's lists of cameras, renderers, sorting groups, masks, colliders and post-processing
// volumes: members leave when their objects die, however many die together, and the survivors
// keep the order they joined in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/member_list.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/postprocess.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

struct Kind {
    const char* name;
    std::function<void(Object&)> add;
    std::function<std::vector<std::string>()> members;  // object names, in list order
};

template <class T> std::vector<std::string> Names(const std::vector<T*>& list) {
    std::vector<std::string> out;
    for (T* c : list) out.push_back(c->gameObject().name);
    return out;
}

template <class T> Kind KindOf(const char* name, std::function<std::vector<std::string>()> members) {
    return {name, [](Object& o) { o.AddComponent<T>(); }, std::move(members)};
}

std::vector<Kind> Kinds() {
    return {
        KindOf<SpriteRenderer>("renderer", [] { return Names(Renderer::all()); }),
        KindOf<Camera>("camera", [] { return Names(RenderWorld::Of(*World::current()).cameras.items()); }),
        KindOf<SortingGroup>("sorting group", [] { return Names(RenderWorld::Of(*World::current()).groups.items()); }),
        KindOf<SpriteMask>("mask", [] { return Names(SpriteMask::all()); }),
        KindOf<BoxCollider2D>("collider", [] { return Names(Physics2D::allColliders()); }),
        KindOf<PostProcessVolume>("volume", [] { return Names(PostProcessVolume::all()); }),
    };
}

using NameList = std::vector<std::string>;

}  // namespace

// Trees die together at the end of a frame (a subtree among them), one member alone, then the
// scene is replaced: each time exactly the dying leave and the rest keep their order.
TEST(WorldRegistries, DyingMembersLeaveTogetherAndSurvivorsKeepTheirOrder) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        World w;
        std::vector<Object*> o;
        for (int i = 0; i < 9; ++i) {
            o.push_back(w.CreateObject("o" + std::to_string(i)));
            kind.add(*o.back());
        }
        o[3]->transform().SetParent(&o[2]->transform());
        o[4]->transform().SetParent(&o[3]->transform());
        Object* kept = w.CreateObject("kept");
        kind.add(*kept);
        w.DontDestroyOnLoad(kept);
        w.Step(0.02f);
        ASSERT_EQ(kind.members(), (NameList{"o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "kept"}));

        Destroy(o[7]);
        Destroy(o[2]);  // with o3 and o4 below it
        Destroy(o[1]);
        w.Step(0.02f);
        EXPECT_EQ(kind.members(), (NameList{"o0", "o5", "o6", "o8", "kept"}));

        Component* alone = o[5]->components().back().get();
        Destroy(alone);
        w.Step(0.02f);
        EXPECT_EQ(kind.members(), (NameList{"o0", "o6", "o8", "kept"}));
        kind.add(*o[5]);  // joins again, at the end
        EXPECT_EQ(kind.members(), (NameList{"o0", "o6", "o8", "kept", "o5"}));

        ASSERT_TRUE(w.LoadSceneFromJson(R"({"objects": [{"name": "new"}]})", "next"));
        EXPECT_EQ(kind.members(), (NameList{"kept"}));
        kind.add(*w.Find("new"));
        EXPECT_EQ(kind.members(), (NameList{"kept", "new"}));
    }
}

namespace {
// Reads the renderer list while it is being detached with others.
class ListReader : public Component {
    ENGINE_COMPONENT(ListReader)
public:
    NameList* seen = nullptr;
    void OnDetached() override {
        if (seen) *seen = Names(Renderer::all());
    }
};
}  // namespace

// A list read while many members are leaving shows none of those already gone.
TEST(WorldRegistries, AListReadDuringATeardownHoldsNoMemberThatLeft) {
    World w;
    for (const char* name : {"a", "b", "survivor", "c"}) w.CreateObject(name)->AddComponent<SpriteRenderer>();
    Object* reader = w.CreateObject("reader");
    NameList seen;
    reader->AddComponent<ListReader>()->seen = &seen;
    reader->AddComponent<SpriteRenderer>();  // detached after the reader, on the same object
    w.Step(0.02f);
    for (const char* name : {"a", "b", "c"}) Destroy(w.Find(name));
    Destroy(reader);
    w.Step(0.02f);
    EXPECT_EQ(seen, (NameList{"survivor", "reader"}));
    EXPECT_EQ(Names(Renderer::all()), (NameList{"survivor"}));
}
