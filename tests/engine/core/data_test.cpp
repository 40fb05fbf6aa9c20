/*
 * Drives the engine's data path from JSON to live objects with one component, Holder, whose field
 * list covers the kinds of value a scene can carry. Scenes come from a sample file or from inline
 * text; the tests then check the values, the resolved references, the calls made by name and the
 * references inside copies. Broken input must be reported by file, object and field while the rest
 * still loads. The tests share no world, but the data root is global, so the fixture sets it
 * before each test and puts the shipped data folder back afterwards.
 */
#include <gtest/gtest.h>


#include "engine/core/core.h"

using namespace engine;

namespace {

struct Sample {
    // The values have gaps, so a name's place in the list cannot pass for its value: wall is
    // second but equals 4.
    enum class Kind { floor = 0, wall = 4, hook = 9 };
};

}  // namespace

// Only the names are listed; the values come from the enum itself. Scene data can then say "wall",
// and a name outside the list is reported as an unknown value.
ENGINE_ENUM(Sample::Kind, floor, wall, hook)

namespace {

// A plain struct, not a component: a fields function is enough for it to be read as an element of
// a list. Errors inside it carry the index, as in Holder.m_nodes[0].x.
struct NodeRecord {
    int x = 0;
    std::vector<int> links;
    Sample::Kind kind = Sample::Kind::floor;
    void fields(Fields& f) {
        f("x", x);
        f("links", links);
        f("kind", kind);
    }
};

// The initial values matter: a field whose data is refused keeps the one given here.
struct Holder : Component {
    ENGINE_COMPONENT(Holder)
public:
    bool m_flag = false;
    int m_count = 0;
    float m_size = 0;
    std::string m_label;
    Sample::Kind m_kind = Sample::Kind::floor;
    Vector3 m_offset;
    Color m_tint = Color::white();
    std::vector<NodeRecord> m_nodes;
    std::array<float, 2> m_pair{};
    Ref<Object> m_target;
    Ref<Transform> m_pivot;
    Ref<Holder> m_peer;
    std::vector<Ref<Holder>> m_peers;
    Ref<Holder> m_template;
    Event m_onUse;
    // These two record calls and are left out of fields, so scene data cannot set them. The -1
    // means that Take has not run yet.
    int m_used = 0;
    int m_lastArg = -1;

    // Each string is both the key looked up in the JSON and the name shown in error messages. A
    // key in the data that is not listed here is reported as an unknown field.
    void fields(Fields& f) override {
        f("m_flag", m_flag);
        f("m_count", m_count);
        f("m_size", m_size);
        f("m_label", m_label);
        f("m_kind", m_kind);
        f("m_offset", m_offset);
        f("m_tint", m_tint);
        f("m_nodes", m_nodes);
        f("m_pair", m_pair);
        f("m_target", m_target);
        f("m_pivot", m_pivot);
        f("m_peer", m_peer);
        f("m_peers", m_peers);
        f("m_template", m_template);
        f("m_onUse", m_onUse);
    }
    void Use() { ++m_used; }
    void Take(int v) { m_lastArg = v; }
    // SendMessage and the events bound in a scene find methods by these names. The parameter type
    // counts too: Take accepts an int, and text sent to it is logged as an error without a call.
    void bindings(Bindings& b) override {
        b.method("Use", &Holder::Use);
        b.method("Take", &Holder::Take);
    }
};
ENGINE_REGISTER_COMPONENT(Holder)

struct DataTest : ::testing::Test {
    World world;
    void SetUp() override { Assets::SetDataRoot(TARROWICK_TEST_DATA); }
    void TearDown() override { Assets::SetDataRoot(std::string(TARROWICK_SOURCE_DIR) + "/data"); }
};

TEST_F(DataTest, SceneWithReferencesEnumsRecordsAndArrays) {
    LogCapture cap;
    ASSERT_TRUE(world.LoadScene("core_sample"));
    // The message prints the first load error, and tests for an empty list first because indexing
    // one is undefined.
    EXPECT_TRUE(world.loadErrors().empty()) << (world.loadErrors().empty() ? "" : world.loadErrors()[0]);
    Object* room = world.Find("Room");
    ASSERT_NE(room, nullptr);
    auto* h = room->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->m_flag);
    EXPECT_EQ(h->m_count, 3);
    EXPECT_FLOAT_EQ(h->m_size, 0.07f);
    EXPECT_EQ(h->m_label, "kitchen");
    EXPECT_EQ(h->m_kind, Sample::Kind::wall);
    EXPECT_EQ(h->m_offset, Vector3(1, 2, 0));
    EXPECT_EQ(h->m_tint, Color(1, 0, 0, 0.5f));
    ASSERT_EQ(h->m_nodes.size(), 2u);
    EXPECT_EQ(h->m_nodes[1].x, 7);
    EXPECT_EQ(h->m_nodes[1].links, (std::vector<int>{1, -1, 3}));
    EXPECT_EQ(h->m_nodes[1].kind, Sample::Kind::hook);
    EXPECT_EQ(h->m_pair[1], 2.5f);

    Object* art = world.Find("Room/Art");
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(h->m_target.get(), art);
    EXPECT_EQ(h->m_pivot.get(), &art->transform());
    Object* lamp = world.Find("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(h->m_peer.get(), lamp->GetComponent<Holder>());
    // An entry without a target keeps its place as null, so the list still has two entries, and it
    // adds no load error.
    ASSERT_EQ(h->m_peers.size(), 2u);
    EXPECT_EQ(h->m_peers[0].get(), lamp->GetComponent<Holder>());
    EXPECT_EQ(h->m_peers[1].get(), nullptr);
    ASSERT_NE(h->m_template.get(), nullptr);
    EXPECT_EQ(h->m_template->gameObject().name, "crate");
    // A template's objects belong to a scene that is not live, apart from the objects of the
    // running world.
    EXPECT_FALSE(h->m_template->gameObject().scene()->live());
    EXPECT_FALSE(world.Find("Hidden"));
    EXPECT_EQ(room->transform().localPosition(), Vector3(0.5f, 0.25f, 0));
    EXPECT_EQ(lamp->layer, 2);
    EXPECT_EQ(lamp->tag, "interact");

    // Scene-bound event: the persistent bindings first (one with a constant argument), then code.
    int fromCode = 0;
    h->m_onUse.AddListener([&](const Arg&) { ++fromCode; });
    // Invoke passes no argument, so the 42 that reaches Take can only come from the binding stored
    // in the scene.
    h->m_onUse.Invoke();
    auto* lh = lamp->GetComponent<Holder>();
    EXPECT_EQ(lh->m_used, 1);
    EXPECT_EQ(lh->m_lastArg, 42);
    EXPECT_EQ(fromCode, 1);
}

TEST_F(DataTest, MessagesByName) {
    Object* o = world.CreateObject("o");
    auto* a = o->AddComponent<Holder>();
    auto* b = o->AddComponent<Holder>();
    // A message goes to every component on the object that binds the name, so both Holders count
    // it.
    o->SendMessage("Use");
    EXPECT_EQ(a->m_used, 1);
    EXPECT_EQ(b->m_used, 1);
    o->SendMessage("Take", 5);
    EXPECT_EQ(b->m_lastArg, 5);
    LogCapture cap;
    o->SendMessage("NobodyListens");
    EXPECT_TRUE(cap.lines().empty());  // no receiver is fine
    o->SendMessage("Take", std::string("text"));
    EXPECT_TRUE(cap.Contains("does not fit", LogLevel::Error));
    EXPECT_EQ(a->m_lastArg, 5);
}

TEST_F(DataTest, CopiesAreNamedAndReferencesInsideFollowTheCopy) {
    ASSERT_TRUE(world.LoadScene("core_sample"));
    Object* room = world.Find("Room");
    Object* copy = Instantiate(room);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Room(Clone)");
    auto* h = copy->GetComponent<Holder>();
    // Inside the copied tree the reference follows the copy; outside it stays.
    EXPECT_EQ(h->m_target->transform().parent(), &copy->transform());
    EXPECT_EQ(h->m_peer.get(), world.Find("Lamp")->GetComponent<Holder>());
    EXPECT_EQ(h->m_nodes.size(), 2u);
    EXPECT_EQ(h->m_kind, Sample::Kind::wall);

    Object* holder = world.CreateObject("holder");
    holder->transform().set_position({10, 0, 0});
    // The last argument decides which position survives under the new parent. With false the local
    // (0.5, 0.25, 0) is kept, so the copy stands at x = 10.5. With true the world position is
    // kept, so the local x becomes -9.5.
    Object* local = Instantiate(room, &holder->transform(), false);
    EXPECT_EQ(local->transform().localPosition(), room->transform().localPosition());
    Object* stays = Instantiate(room, &holder->transform(), true);
    EXPECT_EQ(stays->transform().position(), room->transform().position());

    Object* tpl = world.LoadTemplate("templates/crate.json");
    ASSERT_NE(tpl, nullptr);
    Object* item = Instantiate(tpl, Vector3(3, 4, 0), Quaternion::identity());
    EXPECT_EQ(item->name, "crate(Clone)");
    EXPECT_TRUE(item->scene()->live());
    EXPECT_EQ(item->transform().position(), Vector3(3, 4, 0));
    // Room, Lamp, three copies of Room and the crate copy make six. The template is not counted,
    // because its scene is not live.
    EXPECT_EQ(world.FindObjectsOfType<Holder>().size(), 6u);
}

TEST_F(DataTest, BrokenFilesNameFileObjectAndFieldAndNeverCrash) {
    // loads is false only for text that cannot be taken as a scene at all. A bad component, field
    // or reference costs just that item: the load succeeds and the error is listed.
    struct Case {
        const char* json;
        const char* expect;
        bool loads;
    };
    const Case cases[] = {
        {"{not json", "not valid JSON", false},
        {R"({"objects": 3})", "a scene is", false},
        {R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})",
         "A: components: unknown component type", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "m_count": "three"}]}]})",
         "A: Holder.m_count: expected a whole number", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "m_kind": "ceiling"}]}]})",
         "Holder.m_kind: unknown value \"ceiling\"", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "m_peer": {"ref": "Nobody"}}]}]})",
         "unresolved reference \"Nobody\"", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "m_nodes": [{"x": 1.5}]}]}]})",
         "Holder.m_nodes[0].x: expected a whole number", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "m_typo": 1}]}]})",
         "Holder.m_typo: unknown field", true},
        {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", "duplicate id", true},
        {R"({"objects": [{"name": "A", "children": 5}]})", "children: expected an array", true},
        {R"({"objects": [{"name": "A", "position": [1]}]})", "position", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "m_count": 2.5e12}]}]})",
         "Holder.m_count: 2500000000000.0 is out of range", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "m_count": 4294967296}]}]})",
         "Holder.m_count: 4294967296 is out of range", true},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "m_size": 1e300}]}]})",
         "Holder.m_size: 1e+300 is out of range", true},
        {R"({"objects": [{"name": "A", "position": [1, 1e300, 0]}]})", "A: position: 1e+300 is out of range", true},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"name": "C", "components": [{"type": "Holder", "m_count": "x"}]}]}]}]})",
         "broken.json: A/B/C: Holder.m_count", true},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "m_peer": {"ref": "Nobody"}}]}]}]})",
         "A/B: Holder.m_peer: unresolved reference", true},
    };
    for (const Case& c : cases) {
        LogCapture cap;
        bool ok = world.LoadSceneFromJson(c.json, "broken", "broken.json");
        EXPECT_EQ(ok, c.loads) << c.json;
        bool found = false;
        // One matching message is enough, since a single mistake may be reported along with
        // others. The next loop is stricter: rfind from position 0 yields 0 only if the message
        // begins with the file name.
        for (auto& e : world.loadErrors()) found = found || e.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << c.json << " -> " << (world.loadErrors().empty() ? "(none)" : world.loadErrors()[0]);
        for (auto& e : world.loadErrors()) EXPECT_EQ(e.rfind("broken.json", 0), 0u) << e;
    }
    // An out-of-range number keeps the default, whole.
    world.LoadSceneFromJson(
        R"({"objects": [{"name": "A", "position": [1, 1e300, 0], "components": [{"type": "Holder", "m_count": 4294967296, "m_offset": [7, 1e40, 7]}]}]})",
        "broken", "broken.json");
    Object* a = world.Find("A");
    ASSERT_NE(a, nullptr);
    // One bad number refuses the whole vector: the x values 1 and 7 are valid, yet both vectors
    // keep x = 0. The limit is that of a 32-bit float, about 3.4e38, so 1e40 is already too large.
    EXPECT_EQ(a->transform().localPosition().x, 0.0f);
    EXPECT_EQ(a->GetComponent<Holder>()->m_count, 0);
    EXPECT_EQ(a->GetComponent<Holder>()->m_offset.x, 0.0f);
    // Past a few hundred, a broken file's messages end with a count.
    std::string many = R"({"objects": [)";
    // Each object brings exactly one error. Of the 1000, the first 200 are kept and the other 800
    // are summed up in one closing message, hence the limit plus one. The list starts afresh with
    // each load, or earlier errors would upset the count.
    for (int i = 0; i < 1000; ++i)
        many += std::string(i ? "," : "") + R"({"name": "o", "components": [{"type": "Nope"}]})";
    world.LoadSceneFromJson(many + "]}", "broken", "broken.json");
    ASSERT_EQ(world.loadErrors().size(), FieldContext::kMaxErrors + 1);
    EXPECT_NE(world.loadErrors().back().find("800 more errors"), std::string::npos) << world.loadErrors().back();
}

TEST(Enums, NamesAndValues) {
    EXPECT_EQ(EnumName(Sample::Kind::hook), "hook");
    // Starts at 0, so the 4 below shows that the lookup wrote the value. Names are matched with
    // their case, so "Wall" is refused.
    Sample::Kind k{};
    EXPECT_TRUE(EnumFromName("wall", k));
    EXPECT_EQ(static_cast<int>(k), 4);
    EXPECT_FALSE(EnumFromName("Wall", k));
}

}  // namespace
