/*
 * Runs a world of objects: builds them from JSON, drives their components frame by frame and tears
 * them down. SceneBuilder turns data into objects while lifecycle calls are held; once references
 * are resolved, awakenTree lets Awake and OnEnable run. Step walks the component lists by index;
 * destroying nulls entries there, and endOfFrame destroys what was queued, compacts the lists and
 * loads a scene asked for during the frame. Clone copies an object by writing it as JSON and
 * building that again. Several worlds can exist but share one set of Time statics, so clocks are
 * swapped in and out.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/assets.h"
#include "engine/core/fields.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/core/member_list.h"
#include "engine/core/time.h"

namespace engine {

namespace {
World* g_current = nullptr;  // the newest world that still exists
std::vector<World*> g_live;  // every world that exists, oldest first: worlds may go in any order
// The world whose Step is running, null between steps. current() prefers it to the newest world,
// so code called from a frame finds its own world.
World* g_stepping = nullptr;
World* g_resident = nullptr;  // whose clock the Time statics hold

// Returns false only when the file cannot be opened; an empty file succeeds with empty text.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // In one piece at the size the file has: a scene is half a megabyte, which a string stream
    // copied as it grew and once more at the end.
    const std::streamoff size = in.tellg();
    in.seekg(0);
    out.resize(size > 0 ? size_t(size) : 0);
    in.read(out.data(), std::streamsize(out.size()));
    // A file that shrank after its size was taken gives fewer bytes than asked for, so the string
    // is cut to what arrived. That short read also leaves the stream failed, which skips the step
    // below.
    out.resize(size_t(std::max<std::streamsize>(0, in.gcount())));
    if (in) {
        // What a file without a size (or one that grew meanwhile) has past that comes as it comes.
        std::ostringstream rest;
        rest << in.rdbuf();
        out += rest.str();
    }
    return true;
}

// Lists root and its descendants, parents first, with its own stack so that a deep tree cannot
// exhaust the call stack. Passing over an inactive object passes over its subtree too.
// SceneBuilder::build creates objects in this same order, and Clone depends on that.
std::vector<Object*> preOrder(Object* root, bool includeInactive) {
    std::vector<Object*> out;
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!includeInactive && !o->activeInHierarchy()) continue;
        out.push_back(o);
        const auto& ch = o->transform().children();
        // Pushed last child first, so the first child is popped first. For A with children B and
        // C, and D under B, the stack holds A, then C B, then C D, and the result is A B D C.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return out;
}

// A snapshot of weak references: callbacks may add or remove components of o, which would upset a
// loop over the component list itself. Callers test each get() for null.
std::vector<Ref<Component>> componentRefs(Object* o) {
    std::vector<Ref<Component>> out;
    for (auto& c : o->components()) out.emplace_back(c.get());
    return out;
}
}  // namespace

// ---- building objects from data ----------------------------------------------------------------

// Builds one unit of data (a scene, a template or a copy) into a scene, then resolves its references.
class SceneBuilder {
public:
    // The context is borrowed. It gathers pending references and errors, and the caller reads the
    // errors from it after resolve.
    SceneBuilder(World& world, Scene& scene, FieldContext& ctx) : m_world(world), m_scene(scene), m_ctx(ctx) {}

    // Builds an object tree; returns its root (null when the entry is not an object).
    Object* build(const Json& root, Transform* parent) {
        struct Item {
            const Json* json;
            Transform* parent;
        };
        Object* first = nullptr;
        std::vector<Item> stack{{&root, parent}};
        while (!stack.empty()) {
            Item it = stack.back();
            stack.pop_back();
            const Json& j = *it.json;
            if (!j.is_object()) {
                // A bad entry costs only itself and its siblings are still built. It has no object
                // of its own, so the message is placed at the parent.
                m_ctx.current = it.parent ? &it.parent->gameObject() : nullptr;
                m_ctx.object = it.parent ? "" : "<root>";
                m_ctx.component.clear();
                m_ctx.Error("children", "an object entry must be a JSON object");
                continue;
            }
            std::string name = "Object";
            if (auto n = j.find("name"); n != j.end() && n->is_string()) name = n->get<std::string>();
            Object* o = m_world.newObject(m_scene, name, it.parent);
            if (!first) first = o;
            // Path references start from these roots. A copy built under an existing parent is not
            // entered here, so Clone relies on slot names instead.
            if (!it.parent) m_roots.push_back(o);
            m_created.push_back(o);
            readObject(j, *o);
            if (auto ch = j.find("children"); ch != j.end()) {
                if (!ch->is_array()) {
                    m_ctx.Error("children", "expected an array");
                } else {
                    for (auto c = ch->rbegin(); c != ch->rend(); ++c) stack.push_back({&*c, &o->transform()});
                }
            }
        }
        m_ctx.current = nullptr;
        return first;
    }

    // Resolves every queued reference, in the order they were read.
    void resolve(const std::function<Object*(const std::string&)>& extra = {}) {
        // Taken out of the context first, so the list being walked cannot change while a template
        // loads or apply runs.
        auto pending = std::move(m_ctx.pending);
        m_ctx.pending.clear();
        for (auto& p : pending) {
            Object* target = nullptr;
            // The caller's lookup goes first so that Clone can answer its slot names; null from it
            // falls through to the ordinary rules in find.
            if (extra) target = extra(p.ref);
            if (!target) target = find(p.ref);
            if (!target) m_ctx.Report(m_ctx.file + ": " + p.place() + ": unresolved reference \"" + p.ref + "\"");
            // Also called for an unresolved reference, with null, once the error has been
            // reported.
            p.apply(target);
        }
    }

    const std::vector<Object*>& created() const { return m_created; }

private:
    void readObject(const Json& j, Object& o) {
        m_ctx.current = &o;
        m_ctx.object.clear();
        m_ctx.component.clear();
        Json& mj = const_cast<Json&>(j);  // reading never modifies the node
        Fields f(Fields::Mode::Read, mj, m_ctx);
        f("tag", o.tag);
        f("layer", o.layer);
        bool active = true;
        f("active", active);
        // Stored directly, so no change of activity is announced; awakenTree looks at the
        // resulting state once the whole tree is built.
        o.m_activeSelf = active;
        o.m_activeEpoch = 0;  // a leaf so far: only its own activity changes
        Vector3 pos = o.transform().localPosition(), scale = o.transform().localScale();
        Quaternion rot = o.transform().localRotation();
        f("position", pos);
        f("rotation", rot);
        f("scale", scale);
        o.transform().m_localPosition = pos;
        o.transform().m_localRotation = rot;
        o.transform().m_localScale = scale;
        o.transform().markDirty();
        // The first object to take an id keeps it, because emplace leaves an existing entry alone.
        // A later duplicate is reported but still built, and "#id" goes on meaning the first.
        if (auto id = j.find("id"); id != j.end()) {
            if (!id->is_string()) {
                m_ctx.Error("id", "expected a string");
            } else if (!m_ids.emplace(id->get<std::string>(), &o).second) {
                m_ctx.Error("id", "duplicate id \"" + id->get<std::string>() + "\"");
            }
        }
        auto comps = j.find("components");
        if (comps == j.end()) return;
        if (!comps->is_array()) {
            m_ctx.Error("components", "expected an array");
            return;
        }
        for (const Json& cj : *comps) {
            m_ctx.component.clear();
            const auto typeAt = cj.find("type");  // the end for anything but an object
            if (!cj.is_object() || typeAt == cj.end() || !typeAt->is_string()) {
                m_ctx.Error("components", "each component needs a \"type\"");
                continue;
            }
            const std::string& type = typeAt->get_ref<const std::string&>();
            if (type == "Transform") continue;  // every object has one; its pose is on the object
            // Loads and copies raise m_holdLifecycle before building, so activate returns at once
            // and no Awake can run before the fields below are filled in.
            Component* c = o.AddComponent(type);
            if (!c) {
                m_ctx.Error("components", "unknown component type \"" + type + "\"");
                continue;
            }
            m_ctx.component = type;
            // Kept between components: the nodes each one's fields found, and names its helpers add.
            m_seen.clear();
            m_found.clear();
            m_ctx.seen = &m_seen;
            m_ctx.found = &m_found;
            Fields cf(Fields::Mode::Read, const_cast<Json&>(cj), m_ctx);
            bool enabled = true;
            cf("enabled", enabled);
            c->m_enabled = enabled;
            c->fields(cf);
            m_ctx.seen = nullptr;
            m_ctx.found = nullptr;
            // Sorted for the binary search below. A key passes if its node was read or its name
            // was added to m_seen; what remains, such as a misspelt field, is reported without
            // dropping the component.
            std::sort(m_found.begin(), m_found.end());
            for (auto& [key, value] : cj.items()) {
                if (key == "type" || std::binary_search(m_found.begin(), m_found.end(), &value)) continue;
                if (std::find(m_seen.begin(), m_seen.end(), key) == m_seen.end()) m_ctx.Error(key, "unknown field");
            }
        }
        m_ctx.component.clear();
    }

    // Knows three forms: "asset:" and a template path, loaded on demand; "#" and an id from this
    // unit; otherwise a path that begins at a root built here. Null means unresolved.
    Object* find(const std::string& ref) {
        if (ref.rfind("asset:", 0) == 0) return m_world.LoadTemplate(ref.substr(6));
        if (!ref.empty() && ref[0] == '#') {
            auto it = m_ids.find(ref.substr(1));
            return it == m_ids.end() ? nullptr : it->second;
        }
        std::string_view path(ref);
        // "Ship/Gun/Muzzle" splits into head "Ship" and rest "Gun/Muzzle"; plain "Ship" leaves
        // rest empty and means the root itself. Roots that share a name are tried in turn until
        // one contains the rest.
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        for (Object* r : m_roots)
            if (r->name == head) {
                if (rest.empty()) return r;
                if (Transform* t = r->transform().Find(rest)) return &t->gameObject();
            }
        return nullptr;
    }

    World& m_world;
    Scene& m_scene;
    FieldContext& m_ctx;
    std::map<std::string, Object*> m_ids;
    std::vector<Object*> m_roots;
    std::vector<Object*> m_created;
    std::vector<std::string> m_seen;
    std::vector<const Json*> m_found;
};

namespace {
// Writes an object tree as data (for copies and debug dumps), without recursion.
Json writeTree(Object* root, FieldContext& ctx) {
    Json out;
    struct Item {
        Object* object;
        Json* json;
    };
    std::vector<Item> stack{{root, &out}};
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        Object& o = *it.object;
        Json& j = *it.json;
        j = Json::object();
        Fields f(Fields::Mode::Write, j, ctx);
        j["name"] = o.name;
        j["tag"] = o.tag;
        j["layer"] = o.layer;
        j["active"] = o.activeSelf();
        Vector3 p = o.transform().localPosition(), s = o.transform().localScale();
        Quaternion q = o.transform().localRotation();
        f("position", p);
        f("rotation", q);
        f("scale", s);
        Json comps = Json::array();
        for (auto& c : o.components()) {
            // The pose is already written on the object, and newObject gives the copy a Transform
            // of its own.
            if (dynamic_cast<Transform*>(c.get())) continue;
            Json cj = Json::object();
            cj["type"] = std::string(c->typeName());
            cj["enabled"] = c->enabled();
            Fields cf(Fields::Mode::Write, cj, ctx);
            c->fields(cf);
            comps.push_back(std::move(cj));
        }
        j["components"] = std::move(comps);
        const auto& ch = o.transform().children();
        if (!ch.empty()) {
            j["children"] = Json::array();
            for (size_t i = 0; i < ch.size(); ++i) j["children"].push_back(nullptr);
            // The array is complete before any pointer into it is taken.
            for (size_t i = ch.size(); i-- > 0;) stack.push_back({&ch[i]->gameObject(), &j["children"][i]});
        }
    }
    return out;
}
}  // namespace

// ---- Scene -----------------------------------------------------------------------------------

Scene::Scene(World& world, std::string name, bool live) : m_world(&world), m_name(std::move(name)), m_live(live) {}
Scene::~Scene() = default;

// Text with a slash is a path that must begin at a root. Without one it is a bare name, compared
// with the objects of the whole scene, nested ones too, and the first match in m_objects wins.
Object* Scene::Find(std::string_view path, bool includeInactive) const {
    size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        std::string_view head = path.substr(0, slash);
        std::string_view rest = path.substr(slash + 1);
        for (Object* r : m_roots) {
            if (r->name != head) continue;
            if (Transform* t = r->transform().Find(rest)) {
                Object* o = &t->gameObject();
                // An inactive match does not end the search, since another root of the same name
                // may hold an active one.
                if (includeInactive || o->activeInHierarchy()) return o;
            }
        }
        return nullptr;
    }
    for (auto& o : m_objects)
        if (o->name == path && (includeInactive || o->activeInHierarchy())) return o.get();
    return nullptr;
}

// ---- World -----------------------------------------------------------------------------------

World::World()
    : m_active(std::make_unique<Scene>(*this, "", true)),
      m_persistent(std::make_unique<Scene>(*this, "DontDestroyOnLoad", true)),
      m_templates(std::make_unique<Scene>(*this, "templates", false)) {
    // Kept in creation order so the destructor can fall back to the newest survivor: with A, B and
    // C alive C is current, and B takes over when C goes.
    g_live.push_back(this);
    g_current = this;
    // A new world starts its own clock; the one resident so far keeps its values.
    if (g_resident) g_resident->m_time = Time::Save();
    Time::Reset();
    g_resident = this;
}

// Hands out a different index on each call, for the whole process and not per world; the atomic
// counter keeps that true when threads call together. Numbers are not given back.
std::size_t World::NextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

// While a world is resident the statics hold its real time and m_time is out of date, so the place
// to read depends on residency.
TimeState World::time() const { return g_resident == this ? Time::Save() : m_time; }

void World::makeClockResident() {
    if (g_resident == this) return;
    // The outgoing world's clock is saved before the statics are overwritten; the other way round
    // its time would be lost.
    if (g_resident) g_resident->m_time = Time::Save();
    Time::Load(m_time);
    g_resident = this;
}

// Objects in the two live scenes get OnDisable and OnDestroy first, and only then are the scenes
// freed, because freeScene makes neither call.
World::~World() {
    // Set first, so a Quit called from a callback below returns at once.
    m_quitDone = true;
    for (Scene* s : {m_active.get(), m_persistent.get()}) {
        // Callbacks may create new roots, hence the rounds; after 16 the rest is left to
        // freeScene. destroyNow edits m_roots while it works, so it is given a copy.
        for (int guard = 0; guard < 16 && !s->m_roots.empty(); ++guard) destroyNow(std::vector<Object*>(s->m_roots));
    }
    freeScene(*m_active);
    freeScene(*m_persistent);
    freeScene(*m_templates);
    m_routines.Clear();
    std::erase(g_live, this);
    g_current = g_live.empty() ? nullptr : g_live.back();
    if (g_resident == this) {
        // Cleared before the handover, or makeClockResident would save the statics into this dying
        // world.
        g_resident = nullptr;
        if (g_current) g_current->makeClockResident();
    }
}

World* World::current() { return g_stepping ? g_stepping : g_current; }
World* World::stepping() { return g_stepping; }
// For callers that cannot go on without a world: where current() would give null, this logs and
// aborts the process.
World& World::get() {
    World* w = current();
    if (!w) {
        Log::Error("World::get: no world exists");
        std::abort();
    }
    return *w;
}

// Makes a bare object with its Transform as first component and calls no lifecycle method. A
// parent overrides the scene argument, which keeps a tree within one scene. The scene's m_objects
// owns the object; m_roots and m_children only point.
Object* World::newObject(Scene& scene, std::string name, Transform* parent) {
    auto up = std::unique_ptr<Object>(new Object());
    Object* o = up.get();
    o->name = std::move(name);
    o->m_scene = parent ? parent->gameObject().m_scene : &scene;
    o->m_scene->m_objects.push_back(std::move(up));
    auto t = std::make_unique<Transform>();
    Transform* tr = t.get();
    tr->m_object = o;
    tr->m_order = m_nextOrder++;
    o->m_transform = tr;
    o->m_components.push_back(std::move(t));
    if (parent) {
        tr->m_parent = parent;
        parent->m_children.push_back(tr);
    } else {
        o->m_scene->m_roots.push_back(o);
    }
    return o;
}

Object* World::CreateObject(std::string name, Transform* parent) {
    return newObject(*m_active, std::move(name), parent);
}

Object* FindObject(std::string_view nameOrPath) {
    World* w = World::current();
    return w ? w->Find(nameOrPath) : nullptr;
}

// Hands ownership of a subtree to another scene. The objects keep their addresses, so pointers to
// them stay good. The old root entry is removed, but entering the root in the target is left to
// the caller, as DontDestroyOnLoad does.
void World::moveToScene(Object* o, Scene& target) {
    Scene* from = o->m_scene;
    if (from == &target) return;
    std::vector<Object*> subtree = preOrder(o, true);
    std::unordered_set<Object*> set(subtree.begin(), subtree.end());
    for (auto& up : from->m_objects)
        if (up && set.count(up.get())) target.m_objects.push_back(std::move(up));
    std::erase_if(from->m_objects, [](auto& up) { return !up; });
    std::erase(from->m_roots, o);
    for (Object* s : subtree) s->m_scene = &target;
}

// Keeps a whole tree out of reach of buildScene, which tears down only the active scene. A tree
// that is already persistent returns early, or its root would be entered in m_roots twice.
void World::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    Object* root = &object->transform().root()->gameObject();
    if (root != object) Log::Warning("DontDestroyOnLoad only works for root objects; keeping its root", object);
    if (root->m_scene == m_persistent.get()) return;
    Scene* from = root->m_scene;
    moveToScene(root, *m_persistent);
    (void)from;
    m_persistent->m_roots.push_back(root);
}

// Two gates: no load or copy may be under way, nested ones being counted by m_holdLifecycle, and
// the scene must be live, which the templates scene is not.
bool World::lifecycleOn(const Object& o) const { return m_holdLifecycle == 0 && o.m_scene && o.m_scene->live(); }

// The counter only rises, so comparing m_order values gives creation order. A component outside a
// live scene gets a number too but enters no list, so templates receive no frame calls.
void World::registerComponent(Component* c) {
    c->m_order = m_nextOrder++;
    if (c->m_object->m_scene && c->m_object->m_scene->live()) {
        m_order.push_back(c);
        listForFrame(c);
    }
}

void World::unregisterComponent(Component* c) {
    for (auto& e : m_order)
        if (e == c) {
            // Nulled and not erased: buildScene may be walking this list by index, and erasing
            // would shift entries past it. endOfFrame compacts.
            e = nullptr;
            m_orderDirty = true;
            break;
        }
    unlistForFrame(c);
}

namespace {
// Nulls c's entry in a frame list (compacted at the frame's end).
void nullEntry(std::vector<Component*>& list, Component* c) {
    for (auto& e : list)
        if (e == c) {
            e = nullptr;
            return;
        }
}
}  // namespace

// m_calls remembers which lists were joined, so unlistForFrame searches just those and does not
// depend on frameCalls giving the same answer later. A component that has already started is not
// queued for Start again.
void World::listForFrame(Component* c) {
    c->m_listed = true;
    c->m_awaitingStart = !c->m_started;
    if (c->m_awaitingStart) m_starting.push_back(c);
    c->m_calls = uint8_t(c->frameCalls());
    if (c->m_calls & Component::kFrameUpdate) m_updating.push_back(c);
    if (c->m_calls & Component::kFrameLateUpdate) m_lateUpdating.push_back(c);
    if (c->m_calls & Component::kFrameRenderObject) m_renderingObjects.push_back(c);
}

void World::unlistForFrame(Component* c) {
    // Makes a repeated call do nothing, also after forgetInOrder, which nulls the entries itself
    // and clears the flag.
    if (!c->m_listed) return;
    c->m_listed = false;
    m_orderDirty = true;
    if (c->m_awaitingStart) nullEntry(m_starting, c), c->m_awaitingStart = false;
    if (c->m_calls & Component::kFrameUpdate) nullEntry(m_updating, c);
    if (c->m_calls & Component::kFrameLateUpdate) nullEntry(m_lateUpdating, c);
    if (c->m_calls & Component::kFrameRenderObject) nullEntry(m_renderingObjects, c);
}

// Brings a component as far as its state allows: Awake once in its life, even when it is disabled,
// then OnEnable if it is enabled and its object active.
void World::activate(Component* c) {
    Object& o = *c->m_object;
    if (!lifecycleOn(o)) return;
    if (!c->m_awoken) {
        // The flag goes up before the call, here and for OnEnable, so re-entry from inside the
        // callback does not repeat it.
        c->m_awoken = true;
        c->Awake();
    }
    // Tested after Awake, which may itself have disabled the component, switched the object off or
    // asked for its destruction.
    if (c->m_enabled && !c->m_enableCalled && o.activeInHierarchy() && !c->m_destroyPending) {
        c->m_enableCalled = true;
        c->OnEnable();
    }
}

// OnDisable is paired with an earlier OnEnable and is not called without one. Routines are stopped
// in either case.
void World::deactivate(Component* c) {
    m_routines.StopAll(c);
    if (!c->m_enableCalled) return;
    c->m_enableCalled = false;
    c->OnDisable();
}

// Inactive subtrees are left out; they wake through onHierarchyActiveChanged when switched on.
// Activity is asked again before each component, since an earlier Awake may have switched the
// object off.
void World::awakenTree(Object* root) {
    for (Object* o : preOrder(root, false))
        for (auto& r : componentRefs(o))
            if (Component* c = r.get(); c && o->activeInHierarchy()) activate(c);
}

// The list holds each object's activity from before the change, and only those whose effective
// state flipped get calls. A child that is itself switched off stays inactive when its parent
// comes on, so it is passed over.
void World::onHierarchyActiveChanged(Object*, const std::vector<std::pair<Object*, bool>>& before) {
    for (auto& [o, was] : before) {
        bool now = o->activeInHierarchy();
        if (now == was) continue;
        for (auto& r : componentRefs(o)) {
            Component* c = r.get();
            if (!c) continue;
            if (now) activate(c);
            else
                deactivate(c);
        }
    }
}

void World::destroyNow(Object* o) { destroyNow(std::vector<Object*>{o}); }

// Each tree gets its OnDisable and OnDestroy calls in turn, as if destroyed alone; unlinking,
// detaching and freeing are then done once for all, so destroying n objects (a scene of
// 200 000 roots at quit) takes time linear in n.
void World::destroyNow(const std::vector<Object*>& roots) {
    // A callback may destroy a later root first: roots are held weakly.
    std::vector<Ref<Object>> pending(roots.begin(), roots.end());
    std::vector<Object*> all;        // every object of every tree, tree by tree in pre-order
    std::vector<size_t> treeStarts;  // where each tree begins in `all`
    std::vector<Object*> stack;
    for (auto& r : pending) {
        Object* root = r.get();
        // Either gone already, or part of a destruction still running further up, which will
        // finish it.
        if (!root || m_dying.count(root)) continue;
        const size_t start = all.size();
        treeStarts.push_back(start);
        // Pre-order of the data; parts already being destroyed are passed over.
        stack.assign(1, root);
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            // This set also keeps the raw pointers in `all` usable: a destroyNow nested in a
            // callback passes over these objects and does not free them.
            if (!m_dying.insert(o).second) continue;
            o->m_destroyPending = true;
            all.push_back(o);
            const auto& ch = o->transform().children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
        const size_t end = all.size();
        // Two passes, so the whole tree has had OnDisable before the first OnDestroy. Components
        // that never woke get no OnDestroy.
        for (size_t i = start; i < end; ++i)
            for (auto& cr : componentRefs(all[i]))
                if (Component* c = cr.get()) deactivate(c);
        for (size_t i = start; i < end; ++i)
            for (auto& cr : componentRefs(all[i]))
                if (Component* c = cr.get(); c && c->m_awoken) c->OnDestroy();
    }
    if (all.empty()) return;
    const std::unordered_set<Object*> dead(all.begin(), all.end());
    // Unlink each tree's root; the rest goes with it. Each parent and scene is compacted once.
    std::unordered_set<Transform*> parents;
    std::unordered_set<Scene*> scenes;
    for (size_t start : treeStarts) {
        Object* root = all[start];
        Transform& t = root->transform();
        if (t.m_parent) {
            // The parent can be dying too: given a child and then its parent, the child forms its
            // own tree and the parent's walk passes over it. Such a parent needs no compaction, as
            // its child list is freed with it.
            if (!dead.count(&t.m_parent->gameObject())) parents.insert(t.m_parent);
            t.m_parent = nullptr;
        } else if (root->m_scene) {
            scenes.insert(root->m_scene);
        }
    }
    const auto isDead = [&dead](Transform* t) { return dead.count(&t->gameObject()) > 0; };
    for (Transform* p : parents) std::erase_if(p->m_children, isDead);
    for (Scene* sc : scenes) std::erase_if(sc->m_roots, [&dead](Object* o) { return dead.count(o) > 0; });
    Object::HierarchyChanged();
    // Detach in reverse pre-order of each tree.
    std::unordered_set<Component*> detached;
    beginDetaching();
    for (size_t k = 0; k < treeStarts.size(); ++k) {
        // With trees of 3 and 2 objects treeStarts is {0, 3} and `all` holds 5. The first span is
        // 0 to 3, walked as 2, 1, 0; the second is 3 to 5, walked as 4, 3.
        const size_t start = treeStarts[k], end = k + 1 < treeStarts.size() ? treeStarts[k + 1] : all.size();
        for (size_t i = end; i-- > start;)
            for (auto& c : all[i]->m_components) {
                m_routines.StopAll(c.get());
                c->OnDetached();
                detached.insert(c.get());
            }
    }
    endDetaching();
    // Has to precede the freeing below, because it writes to the components as well as to the
    // lists.
    forgetInOrder(detached);
    // Objects can only be in their own scene; free them there.
    for (Scene* sc : {m_active.get(), m_persistent.get(), m_templates.get()}) {
        auto& objs = sc->m_objects;
        // The dying objects are moved aside and the list compacted first, so their destructors run
        // when m_objects no longer holds them.
        std::vector<std::unique_ptr<Object>> freed;
        for (auto& up : objs)
            if (up && dead.count(up.get())) freed.push_back(std::move(up));
        if (freed.empty()) continue;
        std::erase_if(objs, [](auto& up) { return !up; });
        freed.clear();
    }
    // A new object may be given a freed address; if that address stayed in m_dying, destroyNow
    // would pass over the new object.
    for (Object* o : all) m_dying.erase(o);
}

void World::destroyComponentNow(Component* c) {
    Object& o = *c->m_object;
    deactivate(c);
    if (c->m_awoken) c->OnDestroy();
    // A second time, for routines that OnDisable or OnDestroy may have begun.
    m_routines.StopAll(c);
    c->OnDetached();
    unregisterComponent(c);
    // This frees the component, so c must not be used after it.
    std::erase_if(o.m_components, [c](auto& up) { return up.get() == c; });
}

// Calls OnDetached but neither OnDisable nor OnDestroy. Live scenes go through destroyNow first,
// which leaves only what its rounds did not clear; templates come here directly.
void World::freeScene(Scene& s) {
    std::unordered_set<Component*> detached;
    beginDetaching();
    for (auto& o : s.m_objects)
        for (auto& c : o->m_components) {
            m_routines.StopAll(c.get());
            c->OnDetached();
            detached.insert(c.get());
        }
    endDetaching();
    forgetInOrder(detached);
    s.m_roots.clear();
    s.m_objects.clear();
}

// Drops many components with one pass over each list, where unregisterComponent would search for
// each one separately. The components must still be in memory.
void World::forgetInOrder(const std::unordered_set<Component*>& gone) {
    if (gone.empty()) return;
    for (auto& e : m_order)
        if (e && gone.count(e)) {
            e = nullptr;
            m_orderDirty = true;
        }
    for (auto* list : {&m_starting, &m_updating, &m_lateUpdating, &m_renderingObjects})
        for (auto& e : *list)
            if (e && gone.count(e)) e = nullptr;
    for (Component* c : gone) c->m_listed = false, c->m_awaitingStart = false;
}

// True means the list is queued and endDetaching will compact it, so it must stay alive until
// then. False means no detaching is under way and nothing was queued.
bool World::DeferCompaction(MemberListBase& list) {
    if (m_detaching == 0) return false;
    m_compactLater.push_back(&list);
    return true;
}

bool MemberListBase::Defer(World* world, MemberListBase& list) { return world && world->DeferCompaction(list); }

void World::endDetaching() {
    // Detaching can nest, and only the outermost end compacts.
    if (--m_detaching > 0) return;
    // Compacting reads no member: the dying ones are still in memory but not looked at.
    std::vector<MemberListBase*> lists;
    lists.swap(m_compactLater);
    for (MemberListBase* l : lists) l->Compact();
}

namespace {
// Shared by the whole process: each world's Step calls the same function with itself as the
// argument, and null means no render phase.
World::RenderPhase g_renderPhase = nullptr;
}

void World::SetRenderPhase(RenderPhase phase) { g_renderPhase = phase; }

// Starts a component ahead of its turn, under the same conditions as Step. Its entry in m_starting
// stays, and Step drops it on finding m_started set.
void World::StartNow(Component* c) {
    if (c && !c->m_started && c->m_awoken && c->m_enableCalled) {
        c->m_started = true;
        c->Start();
    }
}

// Null and repeated requests are ignored. The references are weak, so a component may die while
// listed here; Step sweeps out dead entries.
void World::RunFirst(Component* c) {
    for (const auto& r : m_first)
        if (r.get() == c) return;
    if (c) m_first.emplace_back(c);
}

void World::Step(float dt) {
    // Everything the frame calls reads this world's clock and registries, whichever world is newest.
    World* outer = g_stepping;
    World* resident = g_resident;
    g_stepping = this;
    makeClockResident();
    m_inFrame = true;
    Time::Advance(dt);
    // Components made during this frame's calls wait for the next frame: each loop stops at its
    // list's length at the frame's start (new components are listed at the ends).
    const uint64_t frameStart = m_nextOrder;
    // The loops go by index because callbacks may append and make the vectors reallocate. Entries
    // of destroyed components turn null but keep their place.
    const size_t nStart = m_starting.size(), nUpdate = m_updating.size(), nLate = m_lateUpdating.size(),
                 nRender = m_renderingObjects.size();
    // The early slot goes first, in creation order; its members must already have been listed at
    // the frame's start.
    std::erase_if(m_first, [](const Ref<Component>& r) { return !r.get(); });
    std::vector<Ref<Component>> first;
    for (const auto& r : m_first)
        if (Component* c = r.get(); c->m_listed && c->m_order < frameStart) first.emplace_back(c);
    std::sort(first.begin(), first.end(),
              [](const Ref<Component>& a, const Ref<Component>& b) { return a.get()->m_order < b.get()->m_order; });
    // Components of the early slot have had their turn, so the main loops leave them out.
    auto early = [&first](Component* c) {
        return std::any_of(first.begin(), first.end(), [c](const Ref<Component>& r) { return r.get() == c; });
    };
    auto start = [](Component* c) {
        if (c && !c->m_started && c->m_awoken && c->m_enableCalled) {
            c->m_started = true;
            c->Start();
        }
    };
    // The Start loops finish before the first Update, so a component started in this step also
    // gets its first Update in it.
    auto update = [](Component* c) {
        if (c && c->m_started && c->m_enableCalled) c->Update();
    };
    for (const auto& r : first) start(r.get());
    for (size_t i = 0; i < nStart; ++i)
        if (Component* c = m_starting[i]; c && (first.empty() || !early(c))) start(c);
    // The started leave the list; the rest (asleep, disabled, or made just now) wait on in order.
    std::erase_if(m_starting, [](Component* c) {
        if (c && !c->m_started) return false;
        if (c) c->m_awaitingStart = false;
        return true;
    });
    for (const auto& r : first) update(r.get());
    for (size_t i = 0; i < nUpdate; ++i)
        if (Component* c = m_updating[i]; c && (first.empty() || !early(c))) update(c);
    m_routines.TickAfterUpdate();
    // The early slot covers Start and Update only; late updates run in plain list order.
    for (size_t i = 0; i < nLate; ++i)
        if (Component* c = m_lateUpdating[i]; c && c->m_started && c->m_enableCalled) c->LateUpdate();
    // Drawing asks only that the component is enabled, not that it has started.
    for (size_t i = 0; i < nRender; ++i)
        if (Component* c = m_renderingObjects[i]; c && c->m_enableCalled) c->OnRenderObject();
    if (g_renderPhase) g_renderPhase(*this);
    m_routines.TickEndOfFrame();
    m_inFrame = false;
    endOfFrame();
    g_stepping = outer;
    // Between frames the statics stay with the world that had them.
    if (resident && resident != this) resident->makeClockResident();
}

void World::endOfFrame() {
    // Destroying can queue more, so this goes in rounds, and what is left after 64 waits for the
    // next frame's end. Each batch is moved out first because callbacks may add to the member
    // lists.
    for (int guard = 0; guard < 64 && (!m_pendingObjects.empty() || !m_pendingComponents.empty()); ++guard) {
        auto comps = std::move(m_pendingComponents);
        m_pendingComponents.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(c);
        auto objs = std::move(m_pendingObjects);
        m_pendingObjects.clear();
        std::vector<Object*> roots;
        for (auto& r : objs)
            if (Object* o = r.get()) roots.push_back(o);
        if (!roots.empty()) destroyNow(roots);
    }
    // The loops of this step are over, so entries may shift now.
    if (m_orderDirty) {
        std::erase(m_order, nullptr);
        for (auto* list : {&m_starting, &m_updating, &m_lateUpdating, &m_renderingObjects}) std::erase(*list, nullptr);
        m_orderDirty = false;
    }
    // Comes after the destruction rounds, so what the frame had queued is finished off in the old
    // scene.
    if (m_hasPendingScene) {
        m_hasPendingScene = false;
        std::string text = std::move(m_pendingSceneText), name = std::move(m_pendingScene),
                    file = std::move(m_pendingSceneFile);
        loadSceneNow(text, name, file);
    }
    pumpAsyncLoads();
}

// Works once. OnApplicationQuit reaches awoken components, disabled ones included, before the
// trees are destroyed. The weak snapshot allows for callbacks that destroy other components.
void World::Quit() {
    if (m_quitDone) return;
    m_quitDone = true;
    m_quitRequested = true;
    std::vector<Ref<Component>> all;
    for (Component* c : m_order)
        if (c) all.emplace_back(c);
    for (auto& r : all)
        if (Component* c = r.get(); c && c->m_awoken) c->OnApplicationQuit();
    for (Scene* s : {m_active.get(), m_persistent.get()}) {
        for (int guard = 0; guard < 16 && !s->m_roots.empty(); ++guard) destroyNow(std::vector<Object*>(s->m_roots));
    }
}

// ---- scenes ----------------------------------------------------------------------------------

void World::reportErrors(const std::vector<std::string>& errors) {
    for (auto& e : errors) {
        Log::Error(e);
        m_loadErrors.push_back(e);
    }
}

// The file is read first, so an unreadable scene leaves the present one running and replaces
// m_loadErrors with that one message. The name "level1" is looked for as "scenes/level1.json".
bool World::LoadScene(std::string_view name) {
    std::string file = Assets::Resolve("scenes/" + std::string(name) + ".json");
    std::string text;
    if (!readFile(file, text)) {
        m_loadErrors = {"LoadScene: cannot read scene \"" + std::string(name) + "\" (" + file + ")"};
        Log::Error(m_loadErrors.back());
        return false;
    }
    // The caller may belong to the very scene being replaced, so the text is kept and endOfFrame
    // builds it. True then says only that the file was read; JSON errors appear later. A second
    // request in the same frame replaces the first.
    if (m_inFrame) {
        m_pendingScene = std::string(name);
        m_pendingSceneText = std::move(text);
        m_pendingSceneFile = file;
        m_hasPendingScene = true;
        return true;
    }
    return loadSceneNow(text, std::string(name), file);
}

// Does not look at m_inFrame: the present scene is replaced before this returns, also when it is
// called from a frame callback.
bool World::LoadSceneFromJson(const std::string& jsonText, std::string name, std::string file) {
    return loadSceneNow(jsonText, std::move(name), file);
}

bool World::loadSceneNow(const std::string& text, std::string name, const std::string& file) {
    // Only the outermost load clears the list, so errors from a template loaded while a scene
    // resolves its references are added to the scene's own.
    if (m_loadDepth == 0) m_loadErrors.clear();
    Json j;
    try {
        j = ReadJson(text);
    } catch (const std::exception& e) {
        reportErrors({file + ": not valid JSON: " + e.what()});
        return false;
    }
    return buildScene(j, std::move(name), file);
}

bool World::buildScene(const Json& j, std::string name, const std::string& file) {
    if (m_loadDepth == 0) m_loadErrors.clear();
    // The last point where failure leaves the old scene standing. Past it, errors in single
    // entries are reported but the load goes on and returns true.
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        reportErrors({file + ": a scene is {\"objects\": [...]}"});
        return false;
    }
    for (int guard = 0; guard < 16 && !m_active->m_roots.empty(); ++guard)
        destroyNow(std::vector<Object*>(m_active->m_roots));
    freeScene(*m_active);
    m_active = std::make_unique<Scene>(*this, std::move(name), true);

    ++m_loadDepth;
    // With the hold up, nothing wakes until the objects exist and their references are resolved,
    // so an Awake can use an object that comes later in the file.
    ++m_holdLifecycle;
    FieldContext ctx;
    ctx.file = file;
    SceneBuilder b(*this, *m_active, ctx);
    for (const Json& o : j["objects"]) b.build(o, nullptr);
    b.resolve();
    --m_holdLifecycle;
    --m_loadDepth;
    reportErrors(ctx.Errors());

    // What the old scene alone used goes now; what the new one shares with it was kept by its load.
    if (releaseUnusedAssetsOnSceneLoad) Assets::ReleaseUnused();

    // A copy, because an Awake may add roots to the scene.
    auto roots = m_active->m_roots;
    for (Object* r : roots) awakenTree(r);
    // m_order covers the persistent scene as well, so its components hear of the new scene too.
    // The count is fixed first, so components made by these callbacks are not told.
    size_t n = m_order.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = m_order[i]; c && c->m_enableCalled) c->OnSceneLoaded();
    return true;
}

// Loads a path once per world and then returns the same root. A failed read is not remembered, so
// the next request tries the file again.
Object* World::LoadTemplate(const std::string& path) {
    for (auto& [p, o] : m_templateIndex)
        if (p == path) return o;
    std::string text;
    std::string file = Assets::Resolve(path);
    if (!readFile(file, text)) {
        reportErrors({"LoadTemplate: cannot read template \"" + path + "\" (" + file + ")"});
        return nullptr;
    }
    return LoadTemplateFromJson(text, path);
}

// If the path is already indexed, the stored template is returned and the given text is not looked
// at.
Object* World::LoadTemplateFromJson(const std::string& jsonText, const std::string& path) {
    for (auto& [p, o] : m_templateIndex)
        if (p == path) return o;
    if (m_loadDepth == 0) m_loadErrors.clear();
    Json j;
    try {
        j = ReadJson(jsonText);
    } catch (const std::exception& e) {
        reportErrors({path + ": not valid JSON: " + e.what()});
        return nullptr;
    }
    const Json* rootJson = &j;
    // A template may be laid out like a scene; its first entry is used and further ones are
    // ignored.
    if (j.is_object() && j.contains("objects")) {
        if (!j["objects"].is_array() || j["objects"].empty()) {
            reportErrors({path + ": a template holds one object"});
            return nullptr;
        }
        rootJson = &j["objects"][0];
    }
    if (!rootJson->is_object()) {
        reportErrors({path + ": a template is one object"});
        return nullptr;
    }
    ++m_loadDepth;
    ++m_holdLifecycle;
    FieldContext ctx;
    ctx.file = path;
    SceneBuilder b(*this, *m_templates, ctx);
    Object* root = b.build(*rootJson, nullptr);
    // Indexed before its references resolve, so templates that name each other load once.
    m_templateIndex.emplace_back(path, root);
    // If A names "asset:B" and B names "asset:A", resolving A loads B, and B's own resolve then
    // finds A in the index. Without that entry the two would load each other without end.
    b.resolve();
    --m_holdLifecycle;
    --m_loadDepth;
    reportErrors(ctx.Errors());
    return root;
}

// ---- copies ----------------------------------------------------------------------------------

Object* World::Clone(Object* original, Transform* parent, bool worldPositionStays, const Vector3* pos,
                     const Quaternion* rot) {
    if (!original) {
        Log::Error("Instantiate: the object to copy is null");
        return nullptr;
    }
    // Taken up front for the branch below that keeps the world pose under a different parent.
    Vector3 wp = original->transform().position();
    Quaternion wr = original->transform().rotation();
    Vector3 ws = original->transform().lossyScale();

    // Objects that the copied data refers to, numbered at first mention from "#slot:0" on. A
    // number works for objects outside the tree too and is not ambiguous when names repeat.
    std::vector<Object*> slots;
    FieldContext wctx;
    wctx.nameObject = [&slots](const Object* o) {
        auto it = std::find(slots.begin(), slots.end(), o);
        size_t i = static_cast<size_t>(it - slots.begin());
        if (it == slots.end()) slots.push_back(const_cast<Object*>(o));
        return "#slot:" + std::to_string(i);
    };
    Json data = writeTree(original, wctx);

    std::vector<Object*> originals = preOrder(original, true);
    Scene& target = parent ? *parent->gameObject().scene() : *m_active;
    ++m_holdLifecycle;
    FieldContext rctx;
    rctx.file = "Instantiate(" + original->name + ")";
    SceneBuilder b(*this, target, rctx);
    Object* copy = b.build(data, parent);
    std::unordered_map<Object*, Object*> map;
    const auto& made = b.created();
    // Pairing by position works because writeTree keeps child order and build creates in the order
    // preOrder lists. Inactive objects are counted on both sides, or the indices would drift
    // apart.
    for (size_t i = 0; i < originals.size() && i < made.size(); ++i) map[originals[i]] = made[i];
    b.resolve([&](const std::string& ref) -> Object* {
        if (ref.rfind("#slot:", 0) != 0) return nullptr;
        size_t i = std::stoul(ref.substr(6));
        if (i >= slots.size()) return nullptr;
        // A reference into the copied tree is turned to the copy; one leading outside keeps its
        // target. If slot 0 is a ship's own gun and slot 1 another ship, they yield the new gun
        // and that same other ship.
        auto it = map.find(slots[i]);
        return it != map.end() ? it->second : slots[i];
    });
    --m_holdLifecycle;
    reportErrors(rctx.Errors());
    if (!copy) return nullptr;

    copy->name = original->name + "(Clone)";
    Transform& t = copy->transform();
    // A given position or rotation wins. Otherwise a root copy, or one with worldPositionStays,
    // keeps the original's world pose. With a parent and without worldPositionStays, the local
    // pose from the data stands, now relative to that parent.
    if (pos || rot) {
        if (pos) t.set_position(*pos);
        if (rot) t.set_rotation(*rot);
    } else if (!parent || worldPositionStays) {
        Quaternion pr = parent ? parent->rotation() : Quaternion::identity();
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // World scale 6 under a parent scale of 2 gives local scale 3. A parent scale of 0 cannot
        // be divided out, so the world value is used as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        t.m_localPosition = parent ? parent->worldToLocalMatrix().MultiplyPoint3x4(wp) : wp;
        t.m_localRotation = (pr.Inverse() * wr).normalized();
        t.m_localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        t.markDirty();
    }
    // Under an outer load's hold, or in the templates scene, the copy stays asleep here.
    if (lifecycleOn(*copy) && copy->activeInHierarchy()) awakenTree(copy);
    return copy;
}

// The original's own world makes the copy, even if another is current. A null original is passed
// on so that Clone logs the error; with no world at all the result is null without a message.
Object* Instantiate(Object* original, Transform* parent, bool worldPositionStays) {
    World* w = original ? original->world() : World::current();
    if (!w) return nullptr;
    return w->Clone(original, parent, worldPositionStays);
}

Object* Instantiate(Object* original, Vector3 position, Quaternion rotation, Transform* parent) {
    World* w = original ? original->world() : World::current();
    if (!w) return nullptr;
    // Both pointers are set, so Clone takes the branch that never reads worldPositionStays, and
    // the false has no effect.
    return w->Clone(original, parent, false, &position, &rotation);
}

// ---- lookups ---------------------------------------------------------------------------------

Object* World::Find(std::string_view nameOrPath) const {
    // The active scene wins a name that both scenes hold; templates are not searched.
    if (Object* o = m_active->Find(nameOrPath)) return o;
    return m_persistent->Find(nameOrPath);
}

// Inactive objects are passed over, and the active scene is searched before the persistent one.
Object* World::FindWithTag(std::string_view tag) const {
    for (Scene* s : {m_active.get(), m_persistent.get()})
        for (auto& o : s->m_objects)
            if (o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// Same rules and order as FindWithTag, but gathers each match; the result is empty when there is
// none.
std::vector<Object*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (Scene* s : {m_active.get(), m_persistent.get()})
        for (auto& o : s->m_objects)
            if (o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

}  // namespace engine
