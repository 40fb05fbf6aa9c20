/*
 * Converts loosely typed message arguments to parameter types and finds a component's operations
 * by name. Bindings::Invoke gets the class's table from Of, looks up the name and runs the stored
 * call, which uses the argTo overloads to convert the argument before it reaches the method. An
 * argTo that returns false leaves its output untouched.
 */
#include "engine/core/bindings.h"

#include <cmath>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/log.h"

namespace engine {

namespace detail {
bool argTo(const Arg& a, bool& out) {
    if (auto* b = std::get_if<bool>(&a)) return out = *b, true;
    if (auto* i = std::get_if<int>(&a)) return out = *i != 0, true;
    return false;
}
bool argTo(const Arg& a, int& out) {
    if (auto* i = std::get_if<int>(&a)) return out = *i, true;
    if (auto* b = std::get_if<bool>(&a)) return out = *b ? 1 : 0, true;
    if (auto* f = std::get_if<float>(&a)) {
        // Only whole floats convert: 3.0 becomes 3, while 3.5 is refused rather than rounded.
        if (std::floor(*f) != *f) return false;
        return out = static_cast<int>(*f), true;
    }
    return false;
}
bool argTo(const Arg& a, float& out) {
    if (auto* f = std::get_if<float>(&a)) return out = *f, true;
    if (auto* i = std::get_if<int>(&a)) return out = static_cast<float>(*i), true;
    return false;
}
bool argTo(const Arg& a, std::string& out) {
    if (auto* s = std::get_if<std::string>(&a)) return out = *s, true;
    return false;
}
bool argTo(const Arg& a, Ref<Object>& out) {
    if (auto* r = std::get_if<Ref<Object>>(&a)) return out = *r, true;
    // An empty argument counts as a null object, so a method taking an object can be invoked
    // without one.
    if (std::holds_alternative<std::monostate>(a)) return out = nullptr, true;
    return false;
}
bool argTo(const Arg& a, Object*& out) {
    Ref<Object> r;
    if (!argTo(a, r)) return false;
    out = r.get();
    return true;
}
}  // namespace detail

const Bindings::Call* Bindings::findMethod(std::string_view name) const {
    auto it = m_methods.find(name);
    return it == m_methods.end() ? nullptr : &it->second;
}

const Bindings::RoutineStart* Bindings::findRoutine(std::string_view name) const {
    auto it = m_routines.find(name);
    return it == m_routines.end() ? nullptr : &it->second;
}

const Bindings& Bindings::Of(Component& c) {
    // Keyed by the dynamic type, so components of one class share a table. The first instance
    // fills it, so bindings() must not depend on instance state.
    static std::unordered_map<std::type_index, std::unique_ptr<Bindings>> tables;
    auto& slot = tables[std::type_index(typeid(c))];
    if (!slot) {
        slot = std::make_unique<Bindings>();
        c.bindings(*slot);
    }
    return *slot;
}

bool Bindings::Invoke(Component& c, std::string_view name, const Arg& arg) {
    const Call* call = Of(c).findMethod(name);
    if (!call) return false;
    if (!(*call)(c, arg))
        Log::Error(std::string(name) + ": the argument does not fit " + std::string(c.typeName()) + "." +
                       std::string(name),
                   &c.gameObject());
    return true;
}

}  // namespace engine
