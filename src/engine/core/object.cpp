/*
 * Implements the scene graph: objects own their components, transforms link objects into trees,
 * and both report changes to the world they belong to. Two caches shape the code. A pose change
 * marks the whole subtree dirty, and world matrices are rebuilt on the next read; an activity or
 * parent change moves a global epoch on, which outdates every remembered activeInHierarchy answer.
 * SetActive and SetParent record the activity of the subtree before the change and hand that
 * record to the world afterwards. Destroy only marks and queues its target.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/animatable.h"
#include "engine/core/bindings.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

void Transform::animatable(Animatable& a) {
    a.numbers("localPosition", "xyz", &Transform::localPosition, &Transform::set_localPosition);
    a.numbers("localScale", "xyz", &Transform::localScale, &Transform::set_localScale);
    a.numbers("localEulerAngles", "xyz", &Transform::localEulerAngles, &Transform::set_localEulerAngles);
    // The object's flag, 0 or 1, held from key to key; set only when it changes.
    a.numbers<Transform>(
        "active", "", [](const Transform& t) { return t.gameObject().activeSelf() ? 1.0f : 0.0f; },
        [](Transform& t, float v) {
            // Curves yield floats, so the flag is cut at one half: 0.49 switches the object off,
            // 0.5 switches it on.
            const bool on = v >= 0.5f;
            if (t.gameObject().activeSelf() != on) t.gameObject().SetActive(on);
        },
        true);
}
ENGINE_REGISTER_ANIMATABLE(Transform)

// ---- Component -------------------------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const { return m_object->transform(); }
const std::string& Component::name() const { return m_object->name; }
bool Component::CompareTag(std::string_view tag) const { return m_object->CompareTag(tag); }
bool Component::isActiveAndEnabled() const { return m_enabled && m_object->activeInHierarchy(); }

// The flag is kept even when the object is in no world. Enabling reaches the world only if the
// object is active in its hierarchy, while disabling is passed on whatever the object's state.
void Component::set_enabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    World* w = m_object->world();
    if (!w) return;
    if (value) {
        if (m_object->activeInHierarchy()) w->activate(this);
    } else {
        w->deactivate(this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!routine) return 0;
    if (!isActiveAndEnabled()) {
        Log::Warning(std::string("Routine couldn't be started because ") + name() + " is inactive or disabled",
                     m_object);
        return 0;
    }
    return m_object->world()->routines().Start(this, std::move(routine));
}

RoutineId Component::StartRoutine(std::string_view routineName) {
    const auto* start = Bindings::Of(*this).findRoutine(routineName);
    if (!start) {
        Log::Error("StartRoutine: no routine named '" + std::string(routineName) + "' on " + std::string(typeName()),
                   m_object);
        return 0;
    }
    // The registered entry builds the routine for this component; the other overload then applies
    // the empty and inactive checks.
    return StartRoutine((*start)(*this));
}

void Component::StopRoutine(RoutineId id) {
    if (World* w = m_object->world()) w->routines().Stop(id);
}
void Component::StopAllRoutines() {
    if (World* w = m_object->world()) w->routines().StopAll(this);
}
int Component::RunningRoutineCount() const {
    World* w = m_object->world();
    return w ? w->routines().CountFor(this) : 0;
}

void Component::SendMessage(std::string_view method, const Arg& arg) const { m_object->SendMessage(method, arg); }

// ---- Object ----------------------------------------------------------------------------------

Object::~Object() = default;

World* Object::world() const { return m_scene ? &m_scene->world() : nullptr; }

// Climbs until it meets an ancestor whose answer is from this epoch, then fills in every object
// passed on the way. With A > B > C and A switched off, asking C stores false for A, B and C, so a
// later question about B returns at once.
bool Object::activeInHierarchy() const {
    if (m_activeEpoch == s_activeEpoch) return m_activeCached;
    // Up to the nearest ancestor known this epoch, then down again filling in; no recursion.
    static thread_local std::vector<const Object*> chain;
    chain.clear();
    // Stays true if the climb passes the root, since a root depends on its own flag alone.
    bool active = true;
    for (const Transform* t = m_transform; t; t = t->parent()) {
        const Object& o = t->gameObject();
        if (o.m_activeEpoch == s_activeEpoch) {
            active = o.m_activeCached;
            break;
        }
        chain.push_back(&o);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        active = active && (*it)->m_activeSelf;
        (*it)->m_activeCached = active;
        (*it)->m_activeEpoch = s_activeEpoch;
    }
    return m_activeCached;
}

bool Object::persistent() const {
    World* w = world();
    return w && m_scene == &w->persistentScene();
}

void Object::SetActive(bool value) {
    if (m_activeSelf == value) return;
    // Must be gathered before the flag flips, because afterwards the old activity of the
    // descendants can no longer be worked out.
    std::vector<std::pair<Object*, bool>> before;
    walk([&](Object& o) { before.emplace_back(&o, o.activeInHierarchy()); }, true);
    m_activeSelf = value;
    // Has to come before the world is told, or activeInHierarchy would still return the remembered
    // old answers.
    HierarchyChanged();
    if (World* w = world()) w->onHierarchyActiveChanged(this, before);
}

void Object::walk(const std::function<void(Object&)>& fn, bool includeInactive) {
    std::vector<Object*> stack{this};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Skips the whole subtree, as nothing below an inactive object can be active.
        if (!includeInactive && !o->activeInHierarchy()) continue;
        fn(*o);
        const auto& ch = o->m_transform->children();
        // Pushed in reverse so that the first child is popped first, and its descendants are
        // visited before its next sibling.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

// The order matters: the owner is set and the component stored before the world or OnAttached sees
// it, so gameObject() works in both. Activation comes last, and only on an active object in a
// world.
Component* Object::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->m_object = this;
    m_components.push_back(std::move(c));
    World* w = world();
    if (w) w->registerComponent(raw);
    raw->OnAttached();
    if (w && activeInHierarchy()) w->activate(raw);
    return raw;
}

Component* Object::AddComponent(std::string_view typeName) {
    auto c = ComponentRegistry::Create(typeName);
    if (!c) {
        Log::Error("AddComponent: unknown component type '" + std::string(typeName) + "'", this);
        return nullptr;
    }
    return attach(std::move(c));
}

void Object::SendMessage(std::string_view method, const Arg& arg) const {
    if (!activeInHierarchy()) return;
    SendMessageIncludingInactive(method, arg);
}

void Object::SendMessageIncludingInactive(std::string_view method, const Arg& arg) const {
    // A receiver may add or remove components; call the ones present when the message was sent.
    std::vector<Ref<Component>> receivers;
    // Holds handles rather than raw pointers and asks each again just before its call, so a
    // receiver that an earlier one removed is skipped.
    for (auto& c : m_components) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.get()) Bindings::Invoke(*c, method, arg);
}

// ---- Transform -------------------------------------------------------------------------------

namespace {
// One counter serves all transforms, so a later change anywhere gets a higher number than any
// before it.
uint64_t g_transformVersion = 1;
}

void Transform::fields(Fields&) {}  // the pose is part of the object's own data

// Gives the whole subtree one new version. It must not stop at a transform that is already dirty:
// the matrix there needs no further marking, but the version still has to move for those who cache
// against it.
void Transform::markDirty() {
    uint64_t v = ++g_transformVersion;
    // Kept between calls: every move of every object comes through here.
    thread_local std::vector<Transform*> stack;
    stack.assign(1, this);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->m_worldDirty = true;
        t->m_version = v;
        for (Transform* c : t->m_children) stack.push_back(c);
    }
}

uint64_t Transform::version() const { return m_version; }

void Transform::set_localPosition(Vector3 p) {
    m_localPosition = p;
    markDirty();
}
void Transform::set_localRotation(Quaternion q) {
    m_localRotation = q;
    markDirty();
}
void Transform::set_localScale(Vector3 s) {
    m_localScale = s;
    markDirty();
}

// Rebuilds only when dirty, asking the parent first, which climbs as far as the nearest clean
// ancestor. The parent's matrix stands on the left, so a point goes through the local pose before
// the parent's. The returned reference is to the cached matrix, whose contents change at a later
// rebuild.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (m_worldDirty) {
        Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
        m_world = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_worldDirty = false;
    }
    return m_world;
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

// Brings the point into the parent's space: under an unrotated, unscaled parent at x = 10, world x
// = 12 is stored as local x = 2.
void Transform::set_position(Vector3 p) {
    set_localPosition(m_parent ? m_parent->worldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const {
    return m_parent ? (m_parent->rotation() * m_localRotation).normalized() : m_localRotation;
}

void Transform::set_rotation(Quaternion q) {
    // Cancels the parent's rotation from the left, so that rotation(), which multiplies it back
    // on, yields q.
    set_localRotation(m_parent ? (m_parent->rotation().Inverse() * q).normalized() : q);
}

Vector3 Transform::lossyScale() const {
    // Multiplies axis by axis up to the root: a local scale of 3 under a parent of 2 gives 6.
    return m_parent ? Vector3::Scale(m_parent->lossyScale(), m_localScale) : m_localScale;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform child out of bounds", m_object);
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

// Empty parts are skipped, so "a//b" and "/a/b" mean "a/b", and an empty path gives this transform
// itself. Each step takes the first child of that name and never goes back: if two children are
// called "a", only the first is searched for "b".
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}


// Counts among the parent's children or, for a root, among the scene's root objects; a root in no
// scene answers 0.
int Transform::GetSiblingIndex() const {
    if (m_parent) {
        auto& sib = m_parent->m_children;
        return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
    }
    if (Scene* s = m_object->scene()) {
        auto& roots = s->rootObjects();
        return static_cast<int>(std::find(roots.begin(), roots.end(), m_object) - roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // Clamped after the item is taken out, so the index is its final place. Moving A to 1 in
        // [A, B, C] leaves [B, C] and then gives [B, A, C].
        int i = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, item);
    };
    if (m_parent) {
        move(m_parent->m_children, this);
    } else if (Scene* s = m_object->scene()) {
        move(s->m_roots, m_object);
    }
    // Sibling order is draw order for UI and pre-order for lookups; positions are unchanged.
}

// Far beyond any real count, so the clamp puts it at the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Each SetParent call erases the child from m_children, which is what ends the loop. Going from
// the back, children A, B join the scene's roots as B, A.
void Transform::DetachChildren() {
    while (!m_children.empty()) m_children.back()->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // A cycle would keep every walk up or down the tree from ending. IsChildOf is true for the
    // transform itself, so self-parenting is caught too.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("SetParent: cannot parent an object under itself or its children", m_object);
        return;
    }
    // The world pose must be read while the old parent is still linked.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    std::vector<std::pair<Object*, bool>> before;
    m_object->walk([&](Object& o) { before.emplace_back(&o, o.activeInHierarchy()); }, true);

    Scene* scene = m_object->scene();
    // A transform sits in exactly one list, its parent's children or its scene's roots, so it
    // leaves the old one before joining the new.
    if (m_parent) {
        std::erase(m_parent->m_children, this);
    } else if (scene) {
        std::erase(scene->m_roots, m_object);
    }
    m_parent = parent;
    Object::HierarchyChanged();
    if (parent) {
        parent->m_children.push_back(this);
        Scene* target = parent->m_object->scene();
        // A child belongs to its parent's scene, so the object is moved when both scenes exist and
        // differ.
        if (target && target != scene && scene) scene->world().moveToScene(m_object, *target);
    } else if (scene) {
        scene->m_roots.push_back(m_object);
    }

    if (worldPositionStays) {
        Quaternion pr = parent ? parent->rotation() : Quaternion::identity();
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        m_localPosition = parent ? parent->worldToLocalMatrix().MultiplyPoint3x4(wp) : wp;
        m_localRotation = (pr.Inverse() * wr).normalized();
        // An axis on which the parent's scale is 0 keeps the world value instead of dividing: 6
        // under 2 becomes 3, 6 under 0 stays 6.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        m_localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Needed even when the local pose was left alone, since the world matrix now depends on
    // another parent.
    markDirty();
    // Comes last, so the world sees the finished links and pose.
    if (World* w = m_object->world()) w->onHierarchyActiveChanged(m_object, before);
}

// ---- destruction -----------------------------------------------------------------------------

void Destroy(Object* object) {
    if (!object || object->m_destroyPending) return;
    World* w = object->world();
    if (!w) return;
    // Marks the descendants as well, so a later Destroy on one of them does nothing; only the top
    // object is queued.
    object->walk([](Object& o) { o.m_destroyPending = true; }, true);
    w->m_pendingObjects.emplace_back(object);
}

void Destroy(Component* component) {
    if (!component || component->m_destroyPending) return;
    // Every object relies on its m_transform, so that component can go only together with the
    // object.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroy: a transform cannot be removed from its object", &component->gameObject());
        return;
    }
    World* w = component->gameObject().world();
    if (!w) return;
    component->m_destroyPending = true;
    w->m_pendingComponents.emplace_back(component);
}

// Ignores the pending mark, so an object already queued by Destroy can still be destroyed at once.
void DestroyImmediate(Object* object) {
    if (!object) return;
    if (World* w = object->world()) w->destroyNow(object);
}

}  // namespace engine
