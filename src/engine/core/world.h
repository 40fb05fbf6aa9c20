// The running game: the active scene, the objects kept across scene loads, the loaded templates,
// the frame loop and the lookups game code uses to find objects.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

#include <nlohmann/json_fwd.hpp>

namespace engine {

class SceneBuilder;
class World;

// A scene being loaded in the background (World::LoadSceneAsync): its file is read and parsed on a
// worker thread; once that is done and activation is allowed, the scene is built on the main thread
// at the end of a frame, replacing the active one, and then `completed` runs. A scene that cannot be
// read or parsed fails (logged, `failed()` true, `completed` not run) and the current scene stays.
class AsyncSceneLoad {
public:
    AsyncSceneLoad() = default;
    ~AsyncSceneLoad();
    AsyncSceneLoad(const AsyncSceneLoad&) = delete;
    AsyncSceneLoad& operator=(const AsyncSceneLoad&) = delete;

    const std::string& sceneName() const { return m_name; }
    // Held loads read and parse, then wait for this before the scene is built.
    bool allowSceneActivation = true;
    // Runs on the main thread once the new scene is built, awake and enabled.
    std::function<void()> completed;
    // The scene was built (or the load failed).
    bool isDone() const { return m_done; }
    bool failed() const { return m_failed; }
    const std::string& error() const { return m_error; }
    // Blocks until the worker's read and parse are over (tests and tools that need a known frame).
    void WaitRead();

private:
    friend class World;
    struct Parsed;
    bool readDone();
    std::string m_name, m_file, m_error;
    std::future<std::shared_ptr<Parsed>> m_read;
    std::shared_ptr<Parsed> m_parsed;
    bool m_done = false;
    bool m_failed = false;
};

class Scene {
public:
    Scene(World& world, std::string name, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    World& world() const { return *m_world; }
    // Objects of a live scene get lifecycle calls, draw and collide; templates live in a scene that is not live.
    bool live() const { return m_live; }

    // Root objects in hierarchy order.
    const std::vector<Object*>& rootObjects() const { return m_roots; }
    // Every object, in creation order.
    const std::vector<std::unique_ptr<Object>>& objects() const { return m_objects; }
    // An object by name, or by a path of names from a root ("Game/Camera"); active ones only unless asked.
    Object* Find(std::string_view path, bool includeInactive = false) const;

private:
    friend class World;
    friend class Object;
    friend class Transform;
    friend class SceneBuilder;
    World* m_world;
    std::string m_name;
    bool m_live;
    std::vector<std::unique_ptr<Object>> m_objects;
    std::vector<Object*> m_roots;
};

// State a higher engine module keeps per world (the renderer's registries and framebuffer, the
// colliders): World::service<T>() makes it on first use and frees it with the world, so the core
// needs to know nothing of those modules.
class WorldService {
public:
    virtual ~WorldService() = default;
};

class MemberListBase;  // member_list.h

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to: the one stepping now, else the most recently created one that
    // still exists.
    static World* current();
    // The world inside its Step, or null between frames.
    static World* stepping();

    // This world's clock (a copy): the Time statics while it is resident, else its own store.
    TimeState time() const;
    // Brings this world's clock into the Time statics, storing the resident world's away.
    void makeClockResident();

    // The service of type T (a WorldService with a default constructor), made on first use. Each
    // type has a small number of its own, so the lookup is one index however many services exist
    // (the frame asks for them many times).
    template <class T> T& service() {
        const std::size_t slot = ServiceSlot<T>();
        if (slot < m_serviceSlots.size() && m_serviceSlots[slot]) return static_cast<T&>(*m_serviceSlots[slot]);
        m_services.push_back(std::make_unique<T>());
        if (slot >= m_serviceSlots.size()) m_serviceSlots.resize(slot + 1, nullptr);
        m_serviceSlots[slot] = m_services.back().get();
        return static_cast<T&>(*m_services.back());
    }
    // The current world's service of type T; with no world, one kept for the process (tools and
    // tests that build none). Game state reached through static names (the save store, the
    // game-state flags, the input frame) lives here, so a fresh world starts fresh and two worlds
    // share none of it.
    template <class T> static T& currentService() {
        if (World* w = current()) return w->service<T>();
        static T loose;
        return loose;
    }
    // While the world detaches many components together, a list (member_list.h) that members
    // leave is queued to be compacted once at the end: true when queued, false when the list
    // should compact now.
    bool DeferCompaction(MemberListBase& list);

    template <class T> T* findService() const {
        const std::size_t slot = ServiceSlot<T>();
        return slot < m_serviceSlots.size() ? static_cast<T*>(m_serviceSlots[slot]) : nullptr;
    }

    // Whether a scene load drops the cached assets nothing holds any more (off by default, so tests
    // keep their assets; the game turns it on).
    bool releaseUnusedAssetsOnSceneLoad = false;
    static World& get();

    Scene& activeScene() { return *m_active; }
    Scene& persistentScene() { return *m_persistent; }
    Scene& templateScene() { return *m_templates; }

    // A new active object with only a transform, in the parent's scene or the active scene.
    Object* CreateObject(std::string name, Transform* parent = nullptr);
    // Keeps a root object (and everything below it) across scene loads.
    void DontDestroyOnLoad(Object* object);

    // ---- the frame ---------------------------------------------------------------------------
    // One frame of dt real seconds (scaled by Time::timeScale for the scaled clocks):
    // Start for new components, Update, routine waits, LateUpdate, rendering, end-of-frame waits,
    // then deferred destruction and any requested scene load.
    void Step(float dt);
    bool inFrame() const { return m_inFrame; }
    // The early slot: this component's Start and Update run before every other component's in
    // each frame (the input handler's frame step, so every query of the frame sees its devices).
    void RunFirst(Component* c);
    // Runs a component's Start at once when it is awake, enabled and not yet started: for objects a
    // scene's first component makes that the rest of the scene's starts rely on.
    void StartNow(Component* c);
    // The renderer's frame (cameras, UI phases, capture taps), run after every OnRenderObject. The
    // render module installs it once for every world; the core knows nothing of cameras.
    using RenderPhase = void (*)(World&);
    static void SetRenderPhase(RenderPhase phase);

    // Ends the game: OnApplicationQuit to every component, then everything is destroyed.
    void Quit();
    bool quitRequested() const { return m_quitRequested; }
    void RequestQuit() { m_quitRequested = true; }

    // ---- scenes and templates ----------------------------------------------------------------
    // Loads data/scenes/<name>.json. During a frame the load happens at the end of the frame;
    // otherwise at once. False (with an error) when the file is missing or broken; the current
    // scene then stays.
    bool LoadScene(std::string_view name);
    // Starts reading data/scenes/<name>.json on a worker thread; see AsyncSceneLoad. Loads finish in
    // the order they were asked for, one a frame.
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    // Loads a scene from JSON at once (tests, tools). Errors are logged; returns false on a fatal one.
    bool LoadSceneFromJson(const std::string& jsonText, std::string name, std::string file = "<memory>");
    // Errors of the last scene or template load (file, object and field named in each).
    const std::vector<std::string>& loadErrors() const { return m_loadErrors; }

    // A template (prefab) by path below the data root, e.g. "templates/items/bed.json": loaded once
    // into the template scene and returned as its root object. Null (with an error) when broken.
    Object* LoadTemplate(const std::string& path);
    // A template from JSON text under a given path (tests).
    Object* LoadTemplateFromJson(const std::string& jsonText, const std::string& path);

    // ---- lookups ----------------------------------------------------------------------------
    Object* Find(std::string_view nameOrPath) const;  // active objects only
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    RoutineScheduler& routines() { return m_routines; }

    // Every component of live scenes in creation order (entries of destroyed ones are null until
    // the frame ends).
    const std::vector<Component*>& componentsInOrder() const { return m_order; }

    // The copy behind engine::Instantiate; pos and rot, when given, set the copy's world pose.
    Object* Clone(Object* original, Transform* parent, bool worldPositionStays, const Vector3* pos = nullptr,
                  const Quaternion* rot = nullptr);

private:
    friend class Object;
    friend class Component;
    friend class Transform;
    friend void Destroy(Object*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(Object*);
    friend class SceneBuilder;

    Object* newObject(Scene& scene, std::string name, Transform* parent);
    void registerComponent(Component* c);
    void unregisterComponent(Component* c);
    // Takes these components out of the per-frame list in one pass.
    void forgetInOrder(const std::unordered_set<Component*>& gone);
    // Lifecycle delivery; no-ops while lifecycle is held (loading) or outside live scenes.
    void activate(Component* c);
    void deactivate(Component* c);
    void awakenTree(Object* root);
    void onHierarchyActiveChanged(Object* root, const std::vector<std::pair<Object*, bool>>& before);
    void destroyNow(Object* o);
    void destroyNow(const std::vector<Object*>& roots);  // in order, in time linear in their objects
    void destroyComponentNow(Component* c);
    void endOfFrame();
    bool loadSceneNow(const std::string& text, std::string name, const std::string& file);
    bool buildScene(const nlohmann::json& j, std::string name, const std::string& file);
    // At a frame's end: fails loads that could not be read, builds the first ready, allowed one.
    void pumpAsyncLoads();
    void moveToScene(Object* o, Scene& s);
    bool lifecycleOn(const Object& o) const;
    void freeScene(Scene& s);
    // Around a loop detaching many components: lists they leave compact once, at the end.
    void beginDetaching() { ++m_detaching; }
    void endDetaching();
    void reportErrors(const std::vector<std::string>& errors);

    // Declared first, so services outlive the scenes: components leave their registries while
    // the scenes are freed.
    std::vector<std::unique_ptr<WorldService>> m_services;  // in the order they were made
    std::vector<WorldService*> m_serviceSlots;              // by ServiceSlot<T>()
    static std::size_t NextServiceSlot();
    template <class T> static std::size_t ServiceSlot() {
        static const std::size_t slot = NextServiceSlot();
        return slot;
    }
    TimeState m_time;  // the clock while another world's is in the Time statics
    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_persistent;
    std::unique_ptr<Scene> m_templates;
    std::vector<Component*> m_order;
    bool m_orderDirty = false;  // entries of m_order or of the frame lists went null
    // The frame's lists, each in m_order's order: the components not started yet, and those whose
    // types declare Update, LateUpdate or OnRenderObject (Component::frameCalls). The frame walks
    // these instead of every component.
    std::vector<Component*> m_starting, m_updating, m_lateUpdating, m_renderingObjects;
    void listForFrame(Component* c);
    void unlistForFrame(Component* c);
    std::vector<Ref<Object>> m_pendingObjects;
    std::vector<Ref<Component>> m_pendingComponents;
    std::string m_pendingScene, m_pendingSceneText, m_pendingSceneFile;
    int m_loadDepth = 0;
    std::unordered_set<Object*> m_dying;
    int m_detaching = 0;
    std::vector<MemberListBase*> m_compactLater;
    bool m_hasPendingScene = false;
    bool m_inFrame = false;
    bool m_quitRequested = false;
    bool m_quitDone = false;
    int m_holdLifecycle = 0;
    uint64_t m_nextOrder = 1;
    RoutineScheduler m_routines;
    std::vector<Ref<Component>> m_first;  // the early slot
    std::vector<std::string> m_loadErrors;
    std::vector<std::shared_ptr<AsyncSceneLoad>> m_asyncLoads;
    std::vector<std::pair<std::string, Object*>> m_templateIndex;
};

// Copies an object and everything below it, named "<name>(Clone)". With a parent, the copy keeps
// its local pose under it unless worldPositionStays, in which case it keeps the original's world pose.
Object* Instantiate(Object* original, Transform* parent = nullptr, bool worldPositionStays = false);
Object* Instantiate(Object* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
template <class T> T* Instantiate(T* original, Transform* parent = nullptr, bool worldPositionStays = false) {
    if (!original) return nullptr;
    Object* o = Instantiate(&original->gameObject(), parent, worldPositionStays);
    return o ? o->template GetComponent<T>() : nullptr;
}

// The single instance of a type in the current world (active objects unless asked).
template <class T> T* FindObjectOfType(bool includeInactive = false) {
    World* w = World::current();
    return w ? w->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    World* w = World::current();
    return w ? w->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
// An active object by name (or root path) in the current world.
Object* FindObject(std::string_view nameOrPath);

template <class T> T* World::FindObjectOfType(bool includeInactive) const {
    for (Component* c : m_order) {
        if (auto* t = dynamic_cast<T*>(c)) {
            if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : m_order)
        if (auto* t = dynamic_cast<T*>(c)) {
            if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
            out.push_back(t);
        }
    return out;
}

}  // namespace engine
