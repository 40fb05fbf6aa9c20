// Objects, their transforms and their components: the scene graph the game is written against.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/vector.h"

namespace engine {

class SceneBuilder;
class Object;
class Transform;
class Component;
class Scene;
class World;
class Fields;
class Bindings;
class Animatable;

// The one argument a message, an event binding or an animation event may carry.
using Arg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

// Names a component type for the data loader and for debug output. Put it in the class body.
// It also tells the world which per-frame calls the type declares (see Component::frameCalls);
// a subclass that does not name itself with it again gets every call.
#define ENGINE_COMPONENT(T)                                                                            \
public:                                                                                                \
    static constexpr std::string_view kTypeName = #T;                                                  \
    std::string_view typeName() const override { return kTypeName; }                                   \
    unsigned frameCalls() const override {                                                             \
        if (typeid(*this) != typeid(T)) return ::engine::Component::kEveryFrameCall;                   \
        return ::engine::Component::DeclaredFrameCalls<decltype(&T::Update), decltype(&T::LateUpdate), \
                                                       decltype(&T::OnRenderObject)>();                \
    }                                                                                                  \
                                                                                                       \
private:

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    virtual std::string_view typeName() const = 0;
    // Editor-set fields, listed once: the loader, cloning and debug dumps all use this list.
    virtual void fields(Fields&) {}
    // Operations callable by name (messages, button and animation events, routines).
    virtual void bindings(Bindings&) {}

    Object& gameObject() const { return *m_object; }
    Transform& transform() const;
    const std::string& name() const;

    // Components can be switched off; only enabled components on active objects get per-frame calls.
    bool enabled() const { return m_enabled; }
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;

    // Lookups on the owning object, as on Object.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    bool CompareTag(std::string_view tag) const;

    // Routines run on this component and stop when it is disabled or destroyed.
    RoutineId StartRoutine(Routine routine);
    // Starts a routine registered in bindings() under that name; 0 when there is none.
    RoutineId StartRoutine(std::string_view name);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    int RunningRoutineCount() const;

    // Calls the operation registered under that name on every component of this object.
    void SendMessage(std::string_view method, const Arg& arg = {}) const;

    // Lifecycle, called by the world.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnRenderObject() {}
    virtual void OnSceneLoaded() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // Called when the component is attached to its object (before Awake, whether or not the object
    // is active) and just before it is freed. Renderers and colliders keep their registries here.
    virtual void OnAttached() {}
    virtual void OnDetached() {}

    bool awoken() const { return m_awoken; }
    bool started() const { return m_started; }

    // The per-frame calls a component's type declares, so the world's frame loops skip the rest.
    static constexpr unsigned kFrameUpdate = 1, kFrameLateUpdate = 2, kFrameRenderObject = 4,
                              kEveryFrameCall = kFrameUpdate | kFrameLateUpdate | kFrameRenderObject;
    // Types named with ENGINE_COMPONENT answer from their declarations; others get every call.
    virtual unsigned frameCalls() const { return kEveryFrameCall; }
    // The bits of the calls whose member pointers are not Component's own (the type or a base
    // between declares them).
    template <class U, class L, class R> static constexpr unsigned DeclaredFrameCalls() {
        using Own = void (Component::*)();
        return (std::is_same_v<U, Own> ? 0u : kFrameUpdate) | (std::is_same_v<L, Own> ? 0u : kFrameLateUpdate) |
               (std::is_same_v<R, Own> ? 0u : kFrameRenderObject);
    }

private:
    friend class Object;
    friend class World;
    friend void Destroy(Component*);
    friend class SceneBuilder;
    friend class Transform;
    Object* m_object = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enableCalled = false;  // OnEnable delivered and no OnDisable since
    bool m_destroyPending = false;
    // In the world's frame lists: m_listed in its list of every component, m_awaitingStart in its
    // list of those not started yet; m_calls the frameCalls() it was listed with.
    bool m_listed = false;
    bool m_awaitingStart = false;
    uint8_t m_calls = 0;
    uint64_t m_order = 0;  // creation order in the world
};

class Transform final : public Component {
    ENGINE_COMPONENT(Transform)
public:
    // Animations key the local pose and the object's active flag (every object has a transform).
    static void animatable(Animatable& a);

    // Local pose, relative to the parent.
    Vector3 localPosition() const { return m_localPosition; }
    void set_localPosition(Vector3 p);
    Quaternion localRotation() const { return m_localRotation; }
    void set_localRotation(Quaternion q);
    Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { set_localRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return m_localScale; }
    void set_localScale(Vector3 s);

    // World pose.
    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    // The world scale as far as it can be told apart from rotation (exact without skew).
    Vector3 lossyScale() const;

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }
    void Translate(Vector3 d) { set_localPosition(m_localPosition + d); }

    // Hierarchy. SetParent keeps the world pose unless told otherwise.
    Transform* parent() const { return m_parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Bumped on every change of this transform or an ancestor; renderers cache against it.
    uint64_t version() const;

    void fields(Fields& f) override;

private:
    friend class Object;
    friend class World;
    friend class SceneBuilder;
    void markDirty();
    Vector3 m_localPosition{};
    Quaternion m_localRotation{};
    Vector3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    mutable Matrix4x4 m_world;
    mutable bool m_worldDirty = true;
    mutable uint64_t m_version = 1;
};

class Object final : public Trackable {
public:
    ~Object() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return *m_transform; }
    const Transform& transform() const { return *m_transform; }
    Scene* scene() const { return m_scene; }
    World* world() const;

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Components in the order they were added; the transform is always first.
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    template <class T> T* AddComponent();
    // By registered type name (the data loader's way); null with an error when the name is unknown.
    Component* AddComponent(std::string_view typeName);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // Self first, then children depth first in hierarchy order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then each parent up to the root.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    void SendMessage(std::string_view method, const Arg& arg = {}) const;
    // The same to every component whether or not the object is active (a screen still hidden).
    void SendMessageIncludingInactive(std::string_view method, const Arg& arg = {}) const;

    bool destroyPending() const { return m_destroyPending; }
    bool persistent() const;

private:
    friend class Scene;
    friend class World;
    friend class Component;
    friend class Transform;
    friend void Destroy(Object*);
    friend class SceneBuilder;
    Object() = default;
    Component* attach(std::unique_ptr<Component> c);
    // Visits this object and its descendants in pre-order.
    void walk(const std::function<void(Object&)>& fn, bool includeInactive);
    template <class T> void collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* m_scene = nullptr;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_destroyPending = false;
    // activeInHierarchy, remembered until any object's activity or parent changes (the epoch moves
    // on), so that asking it of every object of a deep tree takes linear time.
    mutable bool m_activeCached = false;
    mutable uint64_t m_activeEpoch = 0;
    static inline uint64_t s_activeEpoch = 1;
    static void HierarchyChanged() { ++s_activeEpoch; }
};

// Destroys at the end of the frame; handles read null from then on.
void Destroy(Object* object);
void Destroy(Component* component);
// Destroys at once (tools, scene unloading).
void DestroyImmediate(Object* object);

// ---- templates -------------------------------------------------------------------------------

template <class T> T* Object::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    return static_cast<T*>(attach(std::make_unique<T>()));
}

template <class T> T* Object::GetComponent() const {
    for (auto& c : m_components)
        if (auto* t = dynamic_cast<T*>(c.get()); t) return t;
    return nullptr;
}

template <class T> std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : m_components)
        if (auto* t = dynamic_cast<T*>(c.get()); t) out.push_back(t);
    return out;
}

template <class T> void Object::collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    // Explicit stack: hierarchies come from data and must not drive recursion depth.
    std::vector<const Object*> stack{this};
    while (!stack.empty()) {
        const Object* o = stack.back();
        stack.pop_back();
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (auto& c : o->m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t) {
                out.push_back(t);
                if (firstOnly) return;
            }
        const auto& ch = o->m_transform->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

template <class T> T* Object::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collect(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collect(out, includeInactive, false);
    return out;
}

template <class T> T* Object::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = m_transform; t; t = t->parent()) {
        const Object& o = t->gameObject();
        if (!includeInactive && !o.activeInHierarchy()) continue;
        if (auto* c = o.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T> std::vector<T*> Object::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Transform* t = m_transform; t; t = t->parent()) {
        const Object& o = t->gameObject();
        if (!includeInactive && !o.activeInHierarchy()) continue;
        for (auto* c : o.GetComponents<T>()) out.push_back(c);
    }
    return out;
}

template <class T> T* Component::GetComponent() const { return m_object->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_object->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return m_object->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_object->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
