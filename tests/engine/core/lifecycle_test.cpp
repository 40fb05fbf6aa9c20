/*
 * Checks when the world calls its components' lifecycle and frame methods, and when destroyed
 * objects really go. The helper components append "<object>.<call>" strings to the list behind
 * g_events. A test builds objects, usually takes the list to drop the setup calls, runs a frame or
 * another world call, and compares what was recorded. Where whole lists are compared, a missing or
 * extra call fails as surely as a wrong order. The fixture owns both list and world and connects
 * g_events for the length of each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"

using namespace engine;

namespace {

// Points at the running fixture's list between SetUp and TearDown and is null otherwise. The
// fixture's world is destroyed after TearDown, so a component that logs from OnDisable or
// OnDestroy has to check for null.
std::vector<std::string>* g_events = nullptr;

// Records every lifecycle call as "<object>.<call>".
class Recorder : public Component {
    ENGINE_COMPONENT(Recorder)
public:
    void log(const char* what) {
        if (g_events) g_events->push_back(gameObject().name + "." + what);
    }
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void Update() override { log("Update"); }
    void LateUpdate() override { log("LateUpdate"); }
    void OnSceneLoaded() override { log("OnSceneLoaded"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }
    void OnApplicationQuit() override { log("OnApplicationQuit"); }
};
// Needed by the scene-load test, whose JSON names this type as a string.
ENGINE_REGISTER_COMPONENT(Recorder)

// Adds a Recorder to a new object during its first Update.
class Spawner : public Component {
    ENGINE_COMPONENT(Spawner)
public:
    void Update() override {
        if (done) return;
        // Set before anything is created, so later frames add no second object.
        done = true;
        Object* o = World::get().CreateObject("spawned");
        o->AddComponent<Recorder>();
    }
    bool done = false;
};

// On destroy, destroys another object at once (as scene-unload code may).
class Taker : public Component {
    ENGINE_COMPONENT(Taker)
public:
    // A Ref reads as null once its object is destroyed, so OnDestroy below does nothing if the
    // target went first.
    Ref<Object> other;
    void OnDestroy() override {
        if (g_events) g_events->push_back(gameObject().name + ".OnDestroy");
        if (Object* o = other.get()) DestroyImmediate(o);
    }
};
ENGINE_REGISTER_COMPONENT(Taker)

// Components that each declare only some of the per-frame calls, and one that declares none:
// the world keeps each kind only in the loops it needs, in creation order.
class UpdateOnly : public Component {
    ENGINE_COMPONENT(UpdateOnly)
public:
    std::function<void()> act;  // run (once) inside the next Update
    void log(const char* what) {
        if (g_events) g_events->push_back(gameObject().name + "." + what);
    }
    void Start() override { log("Start"); }
    void Update() override {
        log("Update");
        // The exchange empties act before the call, so the function runs in one frame only. The
        // local copy keeps it alive while it runs, whatever it does to this component.
        if (auto f = std::exchange(act, nullptr)) f();
    }
};
class LateOnly : public Component {
    ENGINE_COMPONENT(LateOnly)
public:
    // No null check on g_events here or in the next two classes: the calls they record come from
    // Step, inside a test body.
    void Start() override { g_events->push_back(gameObject().name + ".Start"); }
    void LateUpdate() override { g_events->push_back(gameObject().name + ".LateUpdate"); }
};
class RenderOnly : public Component {
    ENGINE_COMPONENT(RenderOnly)
public:
    void OnRenderObject() override { g_events->push_back(gameObject().name + ".OnRenderObject"); }
};
class StartOnly : public Component {
    ENGINE_COMPONENT(StartOnly)
public:
    void Start() override { g_events->push_back(gameObject().name + ".Start"); }
};
// A subclass that names itself by hand, not with the macro, and adds a per-frame call its base lacks.
class DrawingRecorder : public Recorder {
public:
    std::string_view typeName() const override { return "DrawingRecorder"; }
    // Goes through the inherited log, so one object takes part in the Update, LateUpdate and
    // render loops at once.
    void OnRenderObject() override { log("OnRenderObject"); }
};

// events is declared before world, so it is destroyed after it.
struct LifecycleTest : ::testing::Test {
    std::vector<std::string> events;
    World world;
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    // Returns the list and leaves it empty, so each comparison covers just the calls since the
    // previous take.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

TEST_F(LifecycleTest, OrderOfCallsForActiveObjects) {
    Object* a = world.CreateObject("a");
    a->AddComponent<Recorder>();
    Object* b = world.CreateObject("b");
    b->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, before any Step, so the calls are grouped by
    // object. The frame calls below are grouped by phase instead: every Start, then every Update,
    // then every LateUpdate.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    world.Step(0.1f);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    world.Step(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivation) {
    Object* parent = world.CreateObject("parent");
    // Switched off before the child exists, so the Recorder is added to an object that is already
    // inactive and even its Awake has to wait.
    parent->SetActive(false);
    Object* child = world.CreateObject("child", &parent->transform());
    auto* rec = child->AddComponent<Recorder>();
    EXPECT_TRUE(take().empty());
    // The two flags differ on purpose: the child's own switch is on, but its parent's is off.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    world.Step(0.1f);
    EXPECT_TRUE(take().empty());
    // Components on inactive objects can still be called directly.
    rec->log("direct");
    EXPECT_EQ(take(), (std::vector<std::string>{"child.direct"}));

    parent->SetActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
    world.Step(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"child.Start", "child.Update", "child.LateUpdate"}));
    parent->SetActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"child.OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"child.OnEnable"}));  // Awake and Start happen once
}

TEST_F(LifecycleTest, DisabledComponentsGetNoFrameCalls) {
    Object* a = world.CreateObject("a");
    auto* r = a->AddComponent<Recorder>();
    take();
    // Disabled after Awake but before its first Start. The Start is held back rather than lost,
    // and comes in the first frame after it is enabled again.
    r->set_enabled(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.OnDisable"}));
    world.Step(0.1f);
    EXPECT_TRUE(take().empty());
    r->set_enabled(true);
    world.Step(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    world.CreateObject("spawner")->AddComponent<Spawner>();
    world.Step(0.1f);
    // Awake and OnEnable run at once, inside the spawner's Update. LateUpdate is absent although
    // that phase still lies ahead in the same Step: a component takes no part in frame calls
    // before its Start.
    EXPECT_EQ(take(), (std::vector<std::string>{"spawned.Awake", "spawned.OnEnable"}));
    world.Step(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(LifecycleTest, FrameCallsKeepCreationOrderAcrossAddsRemovesAndDisables) {
    auto* a = world.CreateObject("a")->AddComponent<UpdateOnly>();
    world.CreateObject("q")->AddComponent<StartOnly>();
    Object* l = world.CreateObject("l");
    l->AddComponent<LateOnly>();
    Object* d = world.CreateObject("d");
    d->AddComponent<RenderOnly>();
    auto* w = world.CreateObject("w")->AddComponent<RenderOnly>();
    // Disabled before the first frame, so w is missing from the first list, but it keeps its place
    // between d and b in creation order.
    w->set_enabled(false);
    auto* b = world.CreateObject("b")->AddComponent<UpdateOnly>();
    world.CreateObject("s")->AddComponent<DrawingRecorder>();
    world.CreateObject("f")->AddComponent<LateOnly>();
    take();
    world.Step(0.1f);
    // Creation order is a, q, l, d, w, b, s, f, and each phase is that order with the components
    // lacking the call left out. q, for instance, appears under Start and nowhere else.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.Start", "q.Start", "l.Start", "b.Start", "s.Start", "f.Start",
                                                "a.Update", "b.Update", "s.Update", "l.LateUpdate", "s.LateUpdate",
                                                "f.LateUpdate", "d.OnRenderObject", "s.OnRenderObject"}));

    // Inside one Update: a component made (it waits for the next frame), one disabled, one
    // enabled (drawn this frame, started the next), one destroyed later, one destroyed at once,
    // and one put in the early slot.
    a->act = [&] {
        Object* n = world.CreateObject("n");
        n->AddComponent<LateOnly>();
        // n's UpdateOnly is made after its LateOnly and after everything else, so running ahead of
        // a in the next frame can come only from this call.
        world.RunFirst(n->AddComponent<UpdateOnly>());
        // b comes after a in the Update loop, so being disabled here already costs it this frame's
        // Update.
        b->set_enabled(false);
        w->set_enabled(true);
        // Deferred, so l still gets this frame's LateUpdate; d, destroyed at once on the next
        // line, is gone before the render calls.
        Destroy(l);
        DestroyImmediate(d);
    };
    world.Step(0.1f);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.Update", "s.Update", "l.LateUpdate", "s.LateUpdate", "f.LateUpdate",
                                                "w.OnRenderObject", "s.OnRenderObject"}));
    // The newcomer's early Start and Update come first; its other component starts in order.
    world.Step(0.1f);
    // The first n.Start is the UpdateOnly in the early slot, the second the LateOnly. Nobody else
    // starts again, and l has disappeared because its deferred destroy took effect at the end of
    // the last frame.
    EXPECT_EQ(take(),
              (std::vector<std::string>{"n.Start", "n.Start", "n.Update", "a.Update", "s.Update", "s.LateUpdate",
                                        "f.LateUpdate", "n.LateUpdate", "w.OnRenderObject", "s.OnRenderObject"}));
    // b returns to its old place between a and s rather than to the end, and without a second
    // Start.
    b->set_enabled(true);
    world.Step(0.1f);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"n.Update", "a.Update", "b.Update", "s.Update", "s.LateUpdate", "f.LateUpdate",
                                        "n.LateUpdate", "w.OnRenderObject", "s.OnRenderObject"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesGoNull) {
    Object* a = world.CreateObject("a");
    Object* child = world.CreateObject("child", &a->transform());
    child->AddComponent<Recorder>();
    Ref<Object> ra(a), rc(child);
    Ref<Recorder> rr(child->GetComponent<Recorder>());
    take();
    // Destroying the parent takes the child along, which is why all three handles are checked
    // although just a is named.
    Destroy(a);
    EXPECT_TRUE(ra);  // still there until the frame ends
    EXPECT_TRUE(rr);
    world.Step(0.1f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rr);
    EXPECT_EQ(rr.get(), nullptr);
    auto ev = take();
    // Guards the index below: size() - 2 would wrap around on a shorter list. Earlier entries are
    // the frame's ordinary calls, since the destruction follows them.
    ASSERT_GE(ev.size(), 2u);
    EXPECT_EQ(ev[ev.size() - 2], "child.OnDisable");
    EXPECT_EQ(ev.back(), "child.OnDestroy");
    EXPECT_TRUE(world.activeScene().rootObjects().empty());
}

TEST_F(LifecycleTest, DestroyComponentKeepsObject) {
    Object* a = world.CreateObject("a");
    auto* r = a->AddComponent<Recorder>();
    take();
    Destroy(r);
    world.Step(0.1f);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    auto ev = take();
    EXPECT_NE(std::find(ev.begin(), ev.end(), "a.OnDestroy"), ev.end());
    // The transform cannot be removed.
    {
        LogCapture cap;
        // Refused with an error, as an object can't exist without its transform.
        Destroy(&a->transform());
        EXPECT_TRUE(cap.Contains("transform", LogLevel::Error));
    }
}

TEST_F(LifecycleTest, QuitReachesEveryComponentThenDestroys) {
    world.CreateObject("a")->AddComponent<Recorder>();
    Object* p = world.CreateObject("p");
    world.DontDestroyOnLoad(p);
    p->AddComponent<Recorder>();
    take();
    world.Quit();
    auto ev = take();
    ASSERT_GE(ev.size(), 2u);
    // Both quit calls come before any OnDestroy, so components can still reach one another while
    // quitting. Being kept across scene loads does not spare p from the final destruction.
    EXPECT_EQ(ev[0], "a.OnApplicationQuit");
    EXPECT_EQ(ev[1], "p.OnApplicationQuit");
    EXPECT_NE(std::find(ev.begin(), ev.end(), "p.OnDestroy"), ev.end());
}

TEST_F(LifecycleTest, TreesDestroyedTogetherAreCalledTreeByTreeAndFreedOnce) {
    // Roots a (with child a1), b, c; a's OnDestroy destroys c at once, before its turn.
    Object* a = world.CreateObject("a");
    Object* a1 = world.CreateObject("a1", &a->transform());
    Object* b = world.CreateObject("b");
    Object* c = world.CreateObject("c");
    a1->AddComponent<Recorder>();
    // The Taker makes c die twice over: at once from a's OnDestroy, and by its own queued Destroy
    // below. The second must find nothing left to do.
    a->AddComponent<Taker>()->other = c;
    b->AddComponent<Recorder>();
    c->AddComponent<Recorder>();
    Object* keep = world.CreateObject("keep");
    Object* child = world.CreateObject("child", &keep->transform());
    child->AddComponent<Recorder>();
    Ref<Object> ra(a), ra1(a1), rb(b), rc(c), rchild(child);
    take();
    // Queued as b, a, c, child, which differs from creation order, so the list below shows that
    // trees go in the order requested.
    Destroy(b);
    Destroy(a);
    Destroy(c);
    Destroy(child);
    world.Step(0.1f);
    auto ev = take();
    // The frame runs before the queued destroys, so its calls are filtered out. "Update" also
    // matches LateUpdate. The search covers the whole string, so object names here must not
    // contain either word.
    ev.erase(std::remove_if(ev.begin(), ev.end(),
                            [](const std::string& e) {
                                return e.find("Update") != std::string::npos || e.find("Start") != std::string::npos;
                            }),
             ev.end());
    // Within a's tree everything is disabled first, hence a1.OnDisable before a.OnDestroy. The
    // nested destruction of c then runs in full before a's tree goes on to a1.OnDestroy. Taker
    // records no OnDisable, so a has none in the list.
    EXPECT_EQ(ev, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy", "a1.OnDisable", "a.OnDestroy", "c.OnDisable",
                                            "c.OnDestroy", "a1.OnDestroy", "child.OnDisable", "child.OnDestroy"}));
    EXPECT_FALSE(ra || ra1 || rb || rc || rchild);
    EXPECT_EQ(keep->transform().childCount(), 0);
    ASSERT_EQ(world.activeScene().rootObjects().size(), 1u);
    EXPECT_EQ(world.activeScene().rootObjects()[0], keep);
    EXPECT_EQ(world.activeScene().objects().size(), 1u);
    // keep has nothing but its transform, so whatever slots remain in this list must have been
    // cleared to null.
    for (Component* comp : world.componentsInOrder()) EXPECT_EQ(comp, nullptr);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoads) {
    Object* keep = world.CreateObject("keep");
    keep->AddComponent<Recorder>();
    world.DontDestroyOnLoad(keep);
    Object* gone = world.CreateObject("gone");
    gone->AddComponent<Recorder>();
    Ref<Object> rk(keep), rg(gone);
    take();
    ASSERT_TRUE(
        world.LoadSceneFromJson(R"({"objects": [{"name": "fresh", "components": [{"type": "Recorder"}]}]})", "next"));
    EXPECT_TRUE(rk);
    EXPECT_FALSE(rg);
    EXPECT_TRUE(keep->persistent());
    EXPECT_EQ(world.activeScene().name(), "next");
    auto ev = take();
    // No Step is needed: the old scene is destroyed within the load, before the new objects awake.
    // OnSceneLoaded comes last, when the new scene is complete, and reaches the surviving object
    // too.
    std::vector<std::string> expect{"gone.OnDisable", "gone.OnDestroy",     "fresh.Awake",
                                    "fresh.OnEnable", "keep.OnSceneLoaded", "fresh.OnSceneLoaded"};
    EXPECT_EQ(ev, expect);
}

TEST_F(LifecycleTest, MissingSceneKeepsTheCurrentOne) {
    world.CreateObject("stays");
    LogCapture cap;
    // The failure must be noticed before the current scene is torn down, or "stays" would be gone.
    EXPECT_FALSE(world.LoadScene("no_such_scene_anywhere"));
    EXPECT_TRUE(cap.Contains("no_such_scene_anywhere", LogLevel::Error));
    EXPECT_NE(world.Find("stays"), nullptr);
}

}  // namespace
