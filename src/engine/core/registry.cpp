/*
 * Maps type names to factories in one process-wide table, which registrars fill during static
 * initialization and later lookups read to build components.
 */
#include "engine/core/registry.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {
// Looked up once per component a scene or template builds: hashed, by the name's view.
struct NameHash {
    using is_transparent = void;
    // Together with std::equal_to<>, this lets find take a string_view without building a
    // std::string.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
std::unordered_map<std::string, ComponentRegistry::Factory, NameHash, std::equal_to<>>& factories() {
    // Built on the first call, so registrars in other source files can use it whatever order
    // static initialization takes.
    static std::unordered_map<std::string, ComponentRegistry::Factory, NameHash, std::equal_to<>> f;
    return f;
}
}  // namespace

void ComponentRegistry::Register(std::string_view name, Factory factory) {
    // Registering a name twice keeps the later factory.
    factories()[std::string(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return factories().find(name) != factories().end(); }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [n, f] : factories()) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
