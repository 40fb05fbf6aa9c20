/*
 * Collects the property tables that classes register at program start and merges them per concrete
 * component class on first request. Register fills a table, Of copies the matching ones into a
 * cached list, and Known searches the registered tables without needing a component.
 */
#include "engine/core/animatable.h"

#include <cassert>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
struct Registered {
    Animatable::Is is;
    Animatable table;
};
// Filled from static initialisers, so reached through a function.
std::vector<Registered>& registered() {
    static std::vector<Registered> all;
    return all;
}
}  // namespace

void Animatable::add(Property p) {
    assert(p.parts.empty() || static_cast<int>(p.parts.size()) == p.count);
    assert(p.count <= kMaxNumbers);
    m_properties.push_back(std::move(p));
}

const Animatable::Property* Animatable::find(std::string_view name) const {
    for (const Property& p : m_properties)
        if (p.name == name) return &p;
    return nullptr;
}

bool Animatable::Register(Is is, Fill fill) {
    Registered r{is, {}};
    fill(r.table);
    registered().push_back(std::move(r));
    return true;
}

const Animatable& Animatable::Of(const Component& c) {
    static std::unordered_map<std::type_index, Animatable> tables;
    // The key is the component's dynamic class, so the merge runs once per class; a class
    // registered after that is missing from the cached table.
    auto [it, fresh] = tables.try_emplace(std::type_index(typeid(c)));
    if (fresh)
        for (const Registered& r : registered())
            if (r.is(c))
                for (const Property& p : r.table.m_properties) it->second.m_properties.push_back(p);
    return it->second;
}

const Animatable::Property* Animatable::Known(std::string_view name) {
    for (const Registered& r : registered())
        if (const Property* p = r.table.find(name)) return p;
    return nullptr;
}

}  // namespace engine
