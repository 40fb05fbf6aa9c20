// Weak handles between objects and components: a Ref reads as null once its target is destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
struct Life {
    bool alive = true;
};
}  // namespace detail

// Base of everything a Ref can point at. The shared life record outlives the target so that
// handles can tell it is gone; it is the only shared ownership in the object model.
class Trackable {
public:
    Trackable() : m_life(std::make_shared<detail::Life>()) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { m_life->alive = false; }
    const std::shared_ptr<detail::Life>& life() const { return m_life; }

private:
    std::shared_ptr<detail::Life> m_life;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : m_ptr(p), m_life(p ? static_cast<const Trackable*>(p)->life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void reset() {
        m_ptr = nullptr;
        m_life.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<detail::Life> m_life;
};

}  // namespace engine
