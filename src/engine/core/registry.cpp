#include "engine/core/registry.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> f;
    return f;
}
}  // namespace

void ComponentRegistry::Register(std::string_view name, Factory factory) {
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
    return out;
}

}  // namespace engine
