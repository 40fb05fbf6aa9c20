// Editor fields: each component and value record lists its fields once,
//
//   void fields(engine::Fields& f) override { f("m_type", m_type); f("m_nodes", m_nodes); }
//
// and that one list serves the scene loader, template instantiation and debug dumps.
// Only the JSON library's forward declarations are seen here: the codecs of single values live in
// fields.cpp, so a unit that merely lists fields does not compile the JSON library. Code that
// works with the nodes themselves (Fields::node(), Json values) includes <nlohmann/json.hpp>.
// Supported: bool, integers, float, double, std::string, enums named with ENGINE_ENUM, the maths
// types, std::vector / std::array of supported types, value records with a fields() member,
// Ref<Object>, Ref<Transform>, Ref<any component>, assets (std::shared_ptr<T> of a type with a
// registered loader) and Event.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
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
#define ENGINE_ENUM(E, ...)                                                            \
    template <> struct engine::EnumTraits<E> {                                         \
        static const std::vector<std::pair<std::string_view, E>>& values() {           \
            using enum E;                                                              \
            static const E vals[] = {__VA_ARGS__};                                     \
            static const auto v = engine::detail::zipEnumNames<E>(#__VA_ARGS__, vals); \
            return v;                                                                  \
        }                                                                              \
    };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::values();
};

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
        Arg argument;  // constant argument; monostate passes the dynamic one through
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

    // Reading: the field names a fields() list asked for, so the loader can flag unknown keys: the
    // nodes found by name, and the names that helpers reading the node themselves add.
    std::vector<std::string>* seen = nullptr;
    std::vector<const Json*>* found = nullptr;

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

    // Codec entry points, usable for values outside a fields() list. A read throws
    // std::runtime_error with the message the loader reports and leaves the value as it was;
    // a write replaces what the node held.
    template <class T> void read(const Json& j, T& value, std::string_view where);
    template <class T> void write(Json& out, const T& value);
    template <class T, class J = Json> J write(const T& value) {
        J out;
        write(out, value);
        return out;
    }

private:
    // Reading: notes the name for the unknown-key check and finds its node (null when absent).
    const Json* member(std::string_view name) const;
    // Writing: the node for the name, made if need be.
    Json& slot(std::string_view name);

    Mode m_mode;
    Json* m_node;
    FieldContext* m_ctx;
    std::string m_prefix;  // where a nested record sits, for error messages
};

template <class T>
concept FieldRecord = requires(T& t, Fields& f) {
    t.fields(f);
}
&&!std::is_base_of_v<Component, T>;

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Whether reading a value of T uses where it sits (for its own messages or a queued reference);
// elements of other types are read without a name made for each.
template <class T> constexpr bool NamesItsPlace() {
    if constexpr (IsVector<T>::value || IsStdArray<T>::value) return NamesItsPlace<typename T::value_type>();
    else
        return FieldRecord<T> || IsRef<T>::value || std::is_same_v<T, Event> || std::is_same_v<T, Arg>;
}

// The single-value codecs (fields.cpp). Readers throw std::runtime_error and change nothing
// on failure; writers replace the node they are given.
namespace detail {
bool readBool(const Json& j);
// A whole number within [lo, hi], the range of the field's type.
int64_t readSigned(const Json& j, int64_t lo, int64_t hi);
uint64_t readUnsigned(const Json& j, uint64_t hi);
// A number whose magnitude fits max (the field type's largest), named by its bit width in errors.
double readFloating(const Json& j, double max, int bits);
void readString(const Json& j, std::string& out);
// An enum member by name (true, name set) or by number (false, number set).
bool readEnumToken(const Json& j, std::string& name, int64_t& number);
int64_t readEnumNumber(const Json& j);
void readVector(const Json& j, std::span<float> out);
void readVector2Int(const Json& j, Vector2Int& v);
void readColor(const Json& j, Color& c);
void readColor32(const Json& j, Color32& c);
void readQuaternion(const Json& j, Quaternion& q);
void readArg(const Json& j, Arg& a, FieldContext& ctx, const std::string& where);
void readEvent(const Json& j, Event& e, FieldContext& ctx, const std::string& where);
// An asset reference {"asset": "path"}: false for null.
bool readAssetPath(const Json& j, std::string& path);
// Queues a reference; apply receives the named object (or null for a null reference).
void queueRef(const Json& j, FieldContext& ctx, const std::string& where, std::function<void(Object*)> apply);
// Arrays and objects: the size of an array (throws unless j is one), an array of exactly n,
// an element, an object.
size_t arraySize(const Json& j);
void expectArrayOf(const Json& j, size_t n);
const Json& element(const Json& j, size_t i);
void expectObject(const Json& j);

void writeBool(Json& out, bool v);
void writeSigned(Json& out, int64_t v);
void writeUnsigned(Json& out, uint64_t v);
void writeFloating(Json& out, double v);
void writeString(Json& out, const std::string& v);
// The member name, or the number when the value has no name.
void writeEnum(Json& out, int64_t v, std::string_view name);
void writeFloats(Json& out, std::span<const float> v);
void writeVector2Int(Json& out, const Vector2Int& v);
void writeColor32(Json& out, const Color32& v);
void writeArg(Json& out, const Arg& a, FieldContext& ctx);
void writeEvent(Json& out, const Event& e, FieldContext& ctx);
void writeRef(Json& out, const Object* o, FieldContext& ctx);
void writeAsset(Json& out, const void* asset);
// An empty array and a new null element at its end; an empty object.
void setArray(Json& out);
Json& append(Json& array);
void setObject(Json& out);
}  // namespace detail

template <class T> void Fields::operator()(std::string_view name, T& value) {
    if (reading()) {
        const Json* j = member(name);
        if (!j) return;
        // A field at a component's top level is named by its name alone: no copy of it is made.
        std::string nested;
        const std::string_view full = m_prefix.empty() ? name : std::string_view(nested = m_prefix + std::string(name));
        try {
            read(*j, value, full);
        } catch (const std::exception& e) {
            m_ctx->Error(full, e.what());
        }
    } else {
        write(slot(name), value);
    }
}

template <class T> void Fields::read(const Json& j, T& v, std::string_view where) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        v = detail::readBool(j);
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        v = static_cast<U>(detail::readSigned(j, std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
    } else if constexpr (std::is_integral_v<U>) {
        v = static_cast<U>(detail::readUnsigned(j, std::numeric_limits<U>::max()));
    } else if constexpr (std::is_floating_point_v<U>) {
        v = static_cast<U>(detail::readFloating(j, static_cast<double>(std::numeric_limits<U>::max()),
                                                static_cast<int>(8 * sizeof(U))));
    } else if constexpr (std::is_same_v<U, std::string>) {
        detail::readString(j, v);
    } else if constexpr (NamedEnum<U>) {
        std::string name;
        int64_t number = 0;
        if (detail::readEnumToken(j, name, number)) {
            if (!EnumFromName(name, v)) throw std::runtime_error("unknown value \"" + name + "\"");
        } else {
            v = static_cast<U>(number);
        }
    } else if constexpr (std::is_enum_v<U>) {
        v = static_cast<U>(detail::readEnumNumber(j));
    } else if constexpr (std::is_same_v<U, Vector2>) {
        detail::readVector(j, std::span<float>(&v.x, 2));
    } else if constexpr (std::is_same_v<U, Vector3>) {
        detail::readVector(j, std::span<float>(&v.x, 3));
    } else if constexpr (std::is_same_v<U, Vector4>) {
        detail::readVector(j, std::span<float>(&v.x, 4));
    } else if constexpr (std::is_same_v<U, Vector2Int>) {
        detail::readVector2Int(j, v);
    } else if constexpr (std::is_same_v<U, Quaternion>) {
        detail::readQuaternion(j, v);
    } else if constexpr (std::is_same_v<U, Color>) {
        detail::readColor(j, v);
    } else if constexpr (std::is_same_v<U, Color32>) {
        detail::readColor32(j, v);
    } else if constexpr (IsVector<U>::value) {
        const size_t n = detail::arraySize(j);
        v.clear();
        v.resize(n);
        std::string w(NamesItsPlace<typename U::value_type>() ? where : std::string_view());
        for (size_t i = 0; i < n; ++i) {
            if constexpr (IsRef<typename U::value_type>::value) {
                // References resolve later; address elements by index, the vector is sized now.
                using Target = std::remove_reference_t<decltype(*std::declval<typename U::value_type>().get())>;
                detail::queueRef(detail::element(j, i), *m_ctx, w + "[" + std::to_string(i) + "]", [&v, i](Object* o) {
                    if constexpr (std::is_same_v<Target, Object>) v[i] = o;
                    else if constexpr (std::is_same_v<Target, Transform>)
                        v[i] = o ? &o->transform() : nullptr;
                    else
                        v[i] = o ? o->GetComponent<Target>() : nullptr;
                });
            } else if constexpr (NamesItsPlace<typename U::value_type>()) {
                read(detail::element(j, i), v[i], w + "[" + std::to_string(i) + "]");
            } else {
                read(detail::element(j, i), v[i], std::string_view());
            }
        }
    } else if constexpr (IsStdArray<U>::value) {
        detail::expectArrayOf(j, v.size());
        std::string w(NamesItsPlace<typename U::value_type>() ? where : std::string_view());
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (NamesItsPlace<typename U::value_type>())
                read(detail::element(j, i), v[i], w + "[" + std::to_string(i) + "]");
            else
                read(detail::element(j, i), v[i], std::string_view());
        }
    } else if constexpr (IsRef<U>::value) {
        using Target = std::remove_reference_t<decltype(*v.get())>;
        detail::queueRef(j, *m_ctx, std::string(where), [&v](Object* o) {
            if constexpr (std::is_same_v<Target, Object>) v = o;
            else if constexpr (std::is_same_v<Target, Transform>)
                v = o ? &o->transform() : nullptr;
            else
                v = o ? o->GetComponent<Target>() : nullptr;
        });
    } else if constexpr (IsSharedPtr<U>::value) {
        using A = typename U::element_type;
        std::string path;
        if (!detail::readAssetPath(j, path)) {
            v.reset();
        } else {
            v = Assets::Load<A>(path);
            if (!v) throw std::runtime_error("cannot load asset \"" + path + "\"");
        }
    } else if constexpr (std::is_same_v<U, Event>) {
        detail::readEvent(j, v, *m_ctx, std::string(where));
    } else if constexpr (std::is_same_v<U, Arg>) {
        detail::readArg(j, v, *m_ctx, std::string(where));
    } else if constexpr (FieldRecord<U>) {
        detail::expectObject(j);
        Json& mut = const_cast<Json&>(j);  // reading never modifies the node
        Fields sub(Mode::Read, mut, *m_ctx);
        sub.m_prefix = std::string(where) + ".";
        auto* seen = std::exchange(m_ctx->seen, nullptr);  // only top-level keys are checked
        auto* found = std::exchange(m_ctx->found, nullptr);
        v.fields(sub);
        m_ctx->seen = seen;
        m_ctx->found = found;
    } else {
        static_assert(sizeof(U) == 0, "type not supported as an editor field");
    }
}

template <class T> void Fields::write(Json& out, const T& v) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        detail::writeBool(out, v);
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        detail::writeSigned(out, v);
    } else if constexpr (std::is_integral_v<U>) {
        detail::writeUnsigned(out, v);
    } else if constexpr (std::is_floating_point_v<U>) {
        detail::writeFloating(out, static_cast<double>(v));
    } else if constexpr (std::is_same_v<U, std::string>) {
        detail::writeString(out, v);
    } else if constexpr (NamedEnum<U>) {
        detail::writeEnum(out, static_cast<int64_t>(v), EnumName(v));
    } else if constexpr (std::is_enum_v<U>) {
        detail::writeSigned(out, static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<U, Vector2>) {
        detail::writeFloats(out, std::span<const float>(&v.x, 2));
    } else if constexpr (std::is_same_v<U, Vector3>) {
        detail::writeFloats(out, std::span<const float>(&v.x, 3));
    } else if constexpr (std::is_same_v<U, Vector4>) {
        detail::writeFloats(out, std::span<const float>(&v.x, 4));
    } else if constexpr (std::is_same_v<U, Vector2Int>) {
        detail::writeVector2Int(out, v);
    } else if constexpr (std::is_same_v<U, Quaternion>) {
        detail::writeFloats(out, std::span<const float>(&v.x, 4));
    } else if constexpr (std::is_same_v<U, Color>) {
        detail::writeFloats(out, std::span<const float>(&v.r, 4));
    } else if constexpr (std::is_same_v<U, Color32>) {
        detail::writeColor32(out, v);
    } else if constexpr (IsVector<U>::value || IsStdArray<U>::value) {
        detail::setArray(out);
        for (const auto& e : v) write(detail::append(out), e);
    } else if constexpr (IsRef<U>::value) {
        auto* p = v.get();
        if constexpr (std::is_same_v<std::remove_cv_t<std::remove_reference_t<decltype(*p)>>, Object>)
            detail::writeRef(out, p, *m_ctx);
        else
            detail::writeRef(out, p ? &p->gameObject() : nullptr, *m_ctx);
    } else if constexpr (IsSharedPtr<U>::value) {
        detail::writeAsset(out, v.get());
    } else if constexpr (std::is_same_v<U, Event>) {
        detail::writeEvent(out, v, *m_ctx);
    } else if constexpr (std::is_same_v<U, Arg>) {
        detail::writeArg(out, v, *m_ctx);
    } else if constexpr (FieldRecord<U>) {
        detail::setObject(out);
        Fields sub(Mode::Write, out, *m_ctx);
        const_cast<U&>(v).fields(sub);  // writing only reads the record
    } else {
        static_assert(sizeof(U) == 0, "type not supported as an editor field");
    }
}

}  // namespace engine
