// Editor fields: each component and value record lists its fields once,
//
//   void fields(engine::Fields& f) override { f("m_type", m_type); f("m_nodes", m_nodes); }
//
// and that one list serves the scene loader, template instantiation and debug dumps.
// Supported: bool, integers, float, double, std::string, enums named with ENGINE_ENUM, the maths
// types, std::vector / std::array of supported types, value records with a fields() member,
// Ref<Object>, Ref<Transform>, Ref<any component>, assets (std::shared_ptr<T> of a type with a
// registered loader) and Event.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

using Json = nlohmann::json;

// ---- enums by member name --------------------------------------------------------------------

template <class E> struct EnumTraits;  // specialised by ENGINE_ENUM

namespace detail {
std::vector<std::string_view> splitEnumNames(std::string_view list);
template <class E, size_t N>
std::vector<std::pair<std::string_view, E>> zipEnumNames(std::string_view list, const E (&vals)[N]) {
    auto names = splitEnumNames(list);
    std::vector<std::pair<std::string_view, E>> out;
    for (size_t i = 0; i < N && i < names.size(); ++i) out.emplace_back(names[i], vals[i]);
    return out;
}
}  // namespace detail

// Names the members of an enum for data files: ENGINE_ENUM(itemScript::itemState, flat, standing, ...).
// Place it at namespace scope (outside any namespace) after the enum is complete.
#define ENGINE_ENUM(E, ...)                                                                \
    template <> struct engine::EnumTraits<E> {                                             \
        static const std::vector<std::pair<std::string_view, E>>& values() {               \
            using enum E;                                                                  \
            static const E vals[] = {__VA_ARGS__};                                         \
            static const auto v = engine::detail::zipEnumNames<E>(#__VA_ARGS__, vals);     \
            return v;                                                                      \
        }                                                                                  \
    };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::values(); };

// The member name of an enum value ("" when it has none); the value of a name.
template <NamedEnum E> std::string_view EnumName(E value) {
    for (auto& [n, v] : EnumTraits<E>::values())
        if (v == value) return n;
    return {};
}
template <NamedEnum E> bool EnumFromName(std::string_view name, E& out) {
    for (auto& [n, v] : EnumTraits<E>::values())
        if (n == name) {
            out = v;
            return true;
        }
    return false;
}

// ---- events ----------------------------------------------------------------------------------

// A scene-bound event: persistent bindings set in the data (object, component type, operation,
// optional constant argument), then listeners added in code, invoked in that order.
class Event {
public:
    struct Binding {
        Ref<Object> target;
        std::string component;  // type name; empty means every component of the object
        std::string method;
        Arg argument;           // constant argument; monostate passes the dynamic one through
    };
    std::vector<Binding> persistent;

    using Listener = std::function<void(const Arg&)>;
    int AddListener(Listener fn);
    void RemoveListener(int handle);
    void RemoveAllListeners() { m_listeners.clear(); }
    int persistentCount() const { return static_cast<int>(persistent.size()); }
    void Invoke(const Arg& dynamicArg = {}) const;

private:
    std::vector<std::pair<int, Listener>> m_listeners;
    int m_nextHandle = 1;
};

// ---- the field visitor -----------------------------------------------------------------------

class Fields;

// Shared state of one load or write: where we are (for error messages) and the references
// that wait until every object exists.
// The path of an object from its root ("Root/Child/Leaf"), built in time linear in its length.
std::string ObjectPath(const Object* o);

struct FieldContext {
    std::string file;
    // Where we are: the object being read (its path is only built for a message, so deep
    // hierarchies load in linear time), or a description when there is no object yet.
    const Object* current = nullptr;
    std::string object;
    std::string component;  // type of the component being read
    // Messages, at most kMaxErrors of them, then one line saying how many more there were.
    std::vector<std::string> errors;
    static constexpr size_t kMaxErrors = 200;
    size_t dropped = 0;
    std::string objectName() const;

    // Reading: a reference string and what to do with the object it names.
    struct Pending {
        std::string ref;
        std::string where;  // for the error message: the field, after the object's path
        std::function<void(Object*)> apply;
        const Object* object = nullptr;
        std::string place() const { return (object ? ObjectPath(object) : std::string()) + where; }
    };
    std::vector<Pending> pending;

    // Writing: how an object is named in the output (a path, or a slot for cloning).
    std::function<std::string(const Object*)> nameObject;

    // Reading: the field names a fields() list asked for, so the loader can flag unknown keys.
    std::vector<std::string>* seen = nullptr;

    void Error(std::string_view field, std::string_view message);
    // Adds a finished message, within the cap.
    void Report(std::string message);
    // The messages with the count of those past the cap.
    std::vector<std::string> Errors() const;
};

class Fields {
public:
    enum class Mode { Read, Write };
    Fields(Mode mode, Json& node, FieldContext& ctx) : m_mode(mode), m_node(&node), m_ctx(&ctx) {}

    bool reading() const { return m_mode == Mode::Read; }
    bool writing() const { return m_mode == Mode::Write; }
    FieldContext& context() const { return *m_ctx; }
    Json& node() const { return *m_node; }

    template <class T> void operator()(std::string_view name, T& value);

    // Codec entry points, usable for values outside a fields() list.
    template <class T> void read(const Json& j, T& value, std::string_view where);
    template <class T> Json write(const T& value);

private:
    Mode m_mode;
    Json* m_node;
    FieldContext* m_ctx;
    std::string m_prefix;  // where a nested record sits, for error messages
};

template <class T>
concept FieldRecord = requires(T& t, Fields& f) { t.fields(f); } && !std::is_base_of_v<Component, T>;

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

namespace detail {
void readVector(const Json& j, std::span<float> out);
Json writeFloats(std::span<const float> v);
void readColor(const Json& j, Color& c);
void readQuaternion(const Json& j, Quaternion& q);
void readArg(const Json& j, Arg& a, FieldContext& ctx, const std::string& where);
Json writeArg(const Arg& a, FieldContext& ctx);
void readEvent(const Json& j, Event& e, FieldContext& ctx, const std::string& where);
Json writeEvent(const Event& e, FieldContext& ctx);
Json refJson(const Object* o, FieldContext& ctx);
// Queues a reference; apply receives the named object (or null for a null reference).
void queueRef(const Json& j, FieldContext& ctx, const std::string& where, std::function<void(Object*)> apply);
}  // namespace detail

template <class T> void Fields::operator()(std::string_view name, T& value) {
    if (reading()) {
        if (m_ctx->seen) m_ctx->seen->emplace_back(name);
        if (!m_node->is_object()) return;
        auto it = m_node->find(name);
        if (it == m_node->end()) return;
        std::string full = m_prefix + std::string(name);
        try {
            read(*it, value, full);
        } catch (const std::exception& e) {
            m_ctx->Error(full, e.what());
        }
    } else {
        (*m_node)[std::string(name)] = write(value);
    }
}

template <class T> void Fields::read(const Json& j, T& v, std::string_view where) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer()) v = j.get<int64_t>() != 0;
        else throw std::runtime_error("expected a boolean");
    } else if constexpr (std::is_integral_v<U>) {
        if (!j.is_number()) throw std::runtime_error("expected a whole number");
        // Out of range keeps the default: a wrapped value would be silently wrong.
        constexpr auto lo = std::numeric_limits<U>::min();
        constexpr auto hi = std::numeric_limits<U>::max();
        const auto outOfRange = [&] {
            return std::runtime_error(j.dump() + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) +
                                      ")");
        };
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!std::isfinite(d) || d != std::floor(d)) throw std::runtime_error("expected a whole number");
            if (d < static_cast<double>(lo) || d >= static_cast<double>(hi) + 1.0) throw outOfRange();
            v = static_cast<U>(d);
        } else if (j.is_number_unsigned()) {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(hi)) throw outOfRange();
            v = static_cast<U>(u);
        } else {
            const int64_t i = j.get<int64_t>();
            if constexpr (std::is_signed_v<U>) {
                if (i < static_cast<int64_t>(lo) || i > static_cast<int64_t>(hi)) throw outOfRange();
            } else {
                if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(hi)) throw outOfRange();
            }
            v = static_cast<U>(i);
        }
    } else if constexpr (std::is_floating_point_v<U>) {
        if (!j.is_number()) throw std::runtime_error("expected a number");
        const double d = j.get<double>();
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<U>::max()))
            throw std::runtime_error(j.dump() + " is out of range for a " + std::to_string(8 * sizeof(U)) + "-bit number");
        v = static_cast<U>(d);
    } else if constexpr (std::is_same_v<U, std::string>) {
        if (!j.is_string()) throw std::runtime_error("expected a string");
        v = j.get<std::string>();
    } else if constexpr (NamedEnum<U>) {
        if (j.is_string()) {
            if (!EnumFromName(j.get<std::string>(), v))
                throw std::runtime_error("unknown value \"" + j.get<std::string>() + "\"");
        } else if (j.is_number_integer()) {
            v = static_cast<U>(j.get<int64_t>());
        } else {
            throw std::runtime_error("expected an enum member name");
        }
    } else if constexpr (std::is_enum_v<U>) {
        if (!j.is_number_integer()) throw std::runtime_error("expected a whole number");
        v = static_cast<U>(j.get<int64_t>());
    } else if constexpr (std::is_same_v<U, Vector2>) {
        detail::readVector(j, std::span<float>(&v.x, 2));
    } else if constexpr (std::is_same_v<U, Vector3>) {
        detail::readVector(j, std::span<float>(&v.x, 3));
    } else if constexpr (std::is_same_v<U, Vector4>) {
        detail::readVector(j, std::span<float>(&v.x, 4));
    } else if constexpr (std::is_same_v<U, Vector2Int>) {
        if (!j.is_array() || j.size() != 2) throw std::runtime_error("expected [x, y]");
        Vector2Int r = v;
        read(j[0], r.x, where);
        read(j[1], r.y, where);
        v = r;
    } else if constexpr (std::is_same_v<U, Quaternion>) {
        detail::readQuaternion(j, v);
    } else if constexpr (std::is_same_v<U, Color>) {
        detail::readColor(j, v);
    } else if constexpr (std::is_same_v<U, Color32>) {
        Color c;
        if (j.is_array()) {
            if (j.size() < 3 || j.size() > 4) throw std::runtime_error("expected [r, g, b, a] in 0..255");
            c = Color(j[0].get<float>() / 255.0f, j[1].get<float>() / 255.0f, j[2].get<float>() / 255.0f,
                      j.size() > 3 ? j[3].get<float>() / 255.0f : 1.0f);
        } else {
            detail::readColor(j, c);
        }
        v = Color32(c);
    } else if constexpr (IsVector<U>::value) {
        if (!j.is_array()) throw std::runtime_error("expected an array");
        v.clear();
        v.resize(j.size());
        std::string w(where);
        for (size_t i = 0; i < j.size(); ++i) {
            if constexpr (IsRef<typename U::value_type>::value) {
                // References resolve later; address elements by index, the vector is sized now.
                using Target = std::remove_reference_t<decltype(*std::declval<typename U::value_type>().get())>;
                detail::queueRef(j[i], *m_ctx, w + "[" + std::to_string(i) + "]", [&v, i](Object* o) {
                    if constexpr (std::is_same_v<Target, Object>) v[i] = o;
                    else if constexpr (std::is_same_v<Target, Transform>) v[i] = o ? &o->transform() : nullptr;
                    else v[i] = o ? o->GetComponent<Target>() : nullptr;
                });
            } else {
                read(j[i], v[i], w + "[" + std::to_string(i) + "]");
            }
        }
    } else if constexpr (IsStdArray<U>::value) {
        if (!j.is_array() || j.size() != v.size())
            throw std::runtime_error("expected an array of " + std::to_string(v.size()));
        std::string w(where);
        for (size_t i = 0; i < v.size(); ++i) read(j[i], v[i], w + "[" + std::to_string(i) + "]");
    } else if constexpr (IsRef<U>::value) {
        using Target = std::remove_reference_t<decltype(*v.get())>;
        detail::queueRef(j, *m_ctx, std::string(where), [&v](Object* o) {
            if constexpr (std::is_same_v<Target, Object>) v = o;
            else if constexpr (std::is_same_v<Target, Transform>) v = o ? &o->transform() : nullptr;
            else v = o ? o->GetComponent<Target>() : nullptr;
        });
    } else if constexpr (IsSharedPtr<U>::value) {
        using A = typename U::element_type;
        if (j.is_null()) {
            v.reset();
        } else {
            if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
                throw std::runtime_error("expected {\"asset\": \"path\"}");
            v = Assets::Load<A>(j["asset"].get<std::string>());
            if (!v) throw std::runtime_error("cannot load asset \"" + j["asset"].get<std::string>() + "\"");
        }
    } else if constexpr (std::is_same_v<U, Event>) {
        detail::readEvent(j, v, *m_ctx, std::string(where));
    } else if constexpr (std::is_same_v<U, Arg>) {
        detail::readArg(j, v, *m_ctx, std::string(where));
    } else if constexpr (FieldRecord<U>) {
        if (!j.is_object()) throw std::runtime_error("expected an object");
        Json& mut = const_cast<Json&>(j);  // reading never modifies the node
        Fields sub(Mode::Read, mut, *m_ctx);
        sub.m_prefix = std::string(where) + ".";
        auto* seen = std::exchange(m_ctx->seen, nullptr);  // only top-level keys are checked
        v.fields(sub);
        m_ctx->seen = seen;
    } else {
        static_assert(sizeof(U) == 0, "type not supported as an editor field");
    }
}

template <class T> Json Fields::write(const T& v) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool> || std::is_arithmetic_v<U> || std::is_same_v<U, std::string>) {
        return Json(v);
    } else if constexpr (NamedEnum<U>) {
        auto n = EnumName(v);
        return n.empty() ? Json(static_cast<int64_t>(v)) : Json(std::string(n));
    } else if constexpr (std::is_enum_v<U>) {
        return Json(static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<U, Vector2>) {
        return detail::writeFloats(std::span<const float>(&v.x, 2));
    } else if constexpr (std::is_same_v<U, Vector3>) {
        return detail::writeFloats(std::span<const float>(&v.x, 3));
    } else if constexpr (std::is_same_v<U, Vector4>) {
        return detail::writeFloats(std::span<const float>(&v.x, 4));
    } else if constexpr (std::is_same_v<U, Vector2Int>) {
        return Json::array({v.x, v.y});
    } else if constexpr (std::is_same_v<U, Quaternion>) {
        return detail::writeFloats(std::span<const float>(&v.x, 4));
    } else if constexpr (std::is_same_v<U, Color>) {
        return detail::writeFloats(std::span<const float>(&v.r, 4));
    } else if constexpr (std::is_same_v<U, Color32>) {
        return Json::array({v.r, v.g, v.b, v.a});
    } else if constexpr (IsVector<U>::value || IsStdArray<U>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(write(e));
        return a;
    } else if constexpr (IsRef<U>::value) {
        auto* p = v.get();
        if (!p) return Json(nullptr);
        if constexpr (std::is_same_v<std::remove_cv_t<std::remove_reference_t<decltype(*p)>>, Object>)
            return detail::refJson(p, *m_ctx);
        else
            return detail::refJson(&p->gameObject(), *m_ctx);
    } else if constexpr (IsSharedPtr<U>::value) {
        if (!v) return Json(nullptr);
        return Json{{"asset", Assets::PathOf(v.get())}};
    } else if constexpr (std::is_same_v<U, Event>) {
        return detail::writeEvent(v, *m_ctx);
    } else if constexpr (std::is_same_v<U, Arg>) {
        return detail::writeArg(v, *m_ctx);
    } else if constexpr (FieldRecord<U>) {
        Json o = Json::object();
        Fields sub(Mode::Write, o, *m_ctx);
        const_cast<U&>(v).fields(sub);  // writing only reads the record
        return o;
    } else {
        static_assert(sizeof(U) == 0, "type not supported as an editor field");
    }
}

}  // namespace engine
