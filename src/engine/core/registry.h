// Component types by name, for the data loader. Register each game component once in its .cpp:
//   ENGINE_REGISTER_COMPONENT(zoneScript)
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Has only static methods, so the table behind it is shared by the whole process. Create returns
// null for an unregistered name and otherwise hands the caller ownership of what the factory
// built.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void Register(std::string_view name, Factory factory);
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

namespace detail {
struct ComponentRegistrar {
    ComponentRegistrar(std::string_view name, ComponentRegistry::Factory f) {
        ComponentRegistry::Register(name, std::move(f));
    }
};
}  // namespace detail

#define ENGINE_REGISTER_COMPONENT_CAT2(a, b) a##b
// The extra level lets __COUNTER__ expand before ## pastes it, giving s_registrar_0, s_registrar_1
// and so on rather than one repeated name.
#define ENGINE_REGISTER_COMPONENT_CAT(a, b) ENGINE_REGISTER_COMPONENT_CAT2(a, b)
// T needs a kTypeName and a constructor callable without arguments. Use it at namespace scope, so
// that registration runs during static initialization.
#define ENGINE_REGISTER_COMPONENT(T)                                                                                \
    static const ::engine::detail::ComponentRegistrar ENGINE_REGISTER_COMPONENT_CAT(s_registrar_,                   \
                                                                                    __COUNTER__)(T::kTypeName, [] { \
        return std::make_unique<T>();                                                                               \
    });

}  // namespace engine
