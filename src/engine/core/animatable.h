// What an animation may key on a component, listed once per component class as its fields and
// bindings are, in a static member filled when the program starts:
//
//   void SpriteRenderer::animatable(engine::Animatable& a) {
//       a.numbers("color", "rgba", &SpriteRenderer::color, &SpriteRenderer::set_color);
//       a.sprite("sprite", &SpriteRenderer::set_sprite);
//   }
//   ENGINE_REGISTER_ANIMATABLE(SpriteRenderer)
//
// A property is a number or a short vector of numbers whose parts are named by letters ("xyz",
// "rgba"; a track may key one part: "color.a"), or a sprite. A class has the properties of every
// registered class it is, so a subclass adds to its base's. The animator reads the list, so it
// names no component type above the core.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

class Sprite;

namespace detail {
inline void toNumbers(float v, float* out) { out[0] = v; }
inline void toNumbers(Vector2 v, float* out) { out[0] = v.x, out[1] = v.y; }
inline void toNumbers(Vector3 v, float* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
inline void toNumbers(Color v, float* out) { out[0] = v.r, out[1] = v.g, out[2] = v.b, out[3] = v.a; }
inline void fromNumbers(const float* in, float& v) { v = in[0]; }
inline void fromNumbers(const float* in, Vector2& v) { v = {in[0], in[1]}; }
inline void fromNumbers(const float* in, Vector3& v) { v = {in[0], in[1], in[2]}; }
inline void fromNumbers(const float* in, Color& v) { v = {in[0], in[1], in[2], in[3]}; }
template <class V> constexpr int numberCount() {
    if constexpr (std::is_same_v<V, float>) return 1;
    else if constexpr (std::is_same_v<V, Vector2>)
        return 2;
    else if constexpr (std::is_same_v<V, Vector3>)
        return 3;
    else
        return 4;
}
}  // namespace detail

class Animatable {
public:
    static constexpr int kMaxNumbers = 4;

    struct Property {
        std::string name;
        std::string parts;   // a letter per number when the parts can be keyed one by one; else empty
        int count = 0;       // numbers; 0 for a sprite
        bool holds = false;  // each key holds until the next, instead of blending
        std::function<void(const Component&, float*)> get;
        std::function<void(Component&, const float*)> set;
        std::function<void(Component&, const std::shared_ptr<Sprite>&)> setSprite;
        bool isSprite() const { return count == 0; }
    };

    // A number property read and written through the class's accessors (float, Vector2, Vector3 or
    // Color); parts names each number ("" for a single number that has no parts).
    template <class C, class V, class A>
    void numbers(std::string name, const char* parts, V (C::*get)() const, void (C::*set)(A)) {
        numbers<C>(
            std::move(name), parts, [get](const C& c) { return (c.*get)(); }, [set](C& c, V v) { (c.*set)(v); });
    }
    // The same through functions, for a value that is not a plain accessor pair; holds: each key
    // holds until the next (a flag).
    template <class C, class Get, class Set>
    void numbers(std::string name, const char* parts, Get get, Set set, bool holds = false) {
        using V = std::remove_cvref_t<decltype(get(std::declval<const C&>()))>;
        constexpr int n = detail::numberCount<V>();
        Property p;
        p.name = std::move(name);
        p.parts = parts;
        p.count = n;
        p.holds = holds;
        p.get = [get](const Component& c, float* out) { detail::toNumbers(get(static_cast<const C&>(c)), out); };
        p.set = [set](Component& c, const float* in) {
            V v{};
            detail::fromNumbers(in, v);
            set(static_cast<C&>(c), v);
        };
        add(std::move(p));
    }
    template <class C> void sprite(std::string name, void (C::*set)(std::shared_ptr<Sprite>)) {
        Property p;
        p.name = std::move(name);
        p.holds = true;
        p.setSprite = [set](Component& c, const std::shared_ptr<Sprite>& s) { (static_cast<C&>(c).*set)(s); };
        add(std::move(p));
    }

    const Property* find(std::string_view name) const;
    const std::vector<Property>& properties() const { return m_properties; }

    using Is = bool (*)(const Component&);
    using Fill = void (*)(Animatable&);
    // Called by ENGINE_REGISTER_ANIMATABLE: `is` tells whether a component is of the class.
    static bool Register(Is is, Fill fill);
    // The properties a component offers: those of every registered class it is (cached per class).
    static const Animatable& Of(const Component& c);
    // A property of that name on any registered class: data is checked before it meets its target.
    static const Property* Known(std::string_view name);

private:
    void add(Property p);
    std::vector<Property> m_properties;
};

#define ENGINE_ANIMATABLE_CAT2(a, b) a##b
#define ENGINE_ANIMATABLE_CAT(a, b) ENGINE_ANIMATABLE_CAT2(a, b)
#define ENGINE_REGISTER_ANIMATABLE(T)                                                                     \
    static const bool ENGINE_ANIMATABLE_CAT(s_animatable_, __COUNTER__) = ::engine::Animatable::Register( \
        [](const ::engine::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, &T::animatable);

}  // namespace engine
