// Operations by name: messages, button and toggle bindings, animation events and routines
// started by name all go through one registry that each component class fills once:
//
//   void bindings(engine::Bindings& b) override {
//       b.method("Use", &lampScript::Use);
//       b.method("Lerp", &screenScript::Lerp);          // one argument
//       b.routine("DefaultResolution", &applyScript::DefaultResolution);
//   }
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

namespace detail {
// Converts a message argument to a parameter type; false when it cannot.
bool argTo(const Arg& a, bool& out);
bool argTo(const Arg& a, int& out);
bool argTo(const Arg& a, float& out);
bool argTo(const Arg& a, std::string& out);
bool argTo(const Arg& a, Ref<Object>& out);
bool argTo(const Arg& a, Object*& out);
}  // namespace detail

class Bindings {
public:
    // A call returns false when the argument does not fit the operation.
    using Call = std::function<bool(Component&, const Arg&)>;
    using RoutineStart = std::function<Routine(Component&)>;

    template <class C> void method(std::string name, void (C::*fn)()) {
        m_methods[std::move(name)] = [fn](Component& c, const Arg&) {
            (static_cast<C&>(c).*fn)();
            return true;
        };
    }
    template <class C, class A> void method(std::string name, void (C::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        m_methods[std::move(name)] = [fn](Component& c, const Arg& a) {
            P value{};
            if (!detail::argTo(a, value)) return false;
            (static_cast<C&>(c).*fn)(value);
            return true;
        };
    }
    template <class C> void routine(std::string name, Routine (C::*fn)()) {
        m_routines[std::move(name)] = [fn](Component& c) { return (static_cast<C&>(c).*fn)(); };
    }

    const Call* findMethod(std::string_view name) const;
    const RoutineStart* findRoutine(std::string_view name) const;

    // The table of a component's class, built on first use from its bindings().
    static const Bindings& Of(Component& c);
    // Calls the operation on one component. True when it has one of that name; a mismatched
    // argument logs an error and still counts as found.
    static bool Invoke(Component& c, std::string_view name, const Arg& arg);

private:
    std::map<std::string, Call, std::less<>> m_methods;
    std::map<std::string, RoutineStart, std::less<>> m_routines;
};

}  // namespace engine
