#include "engine/render/sorting_group.h"

#include "engine/core/fields.h"
#include "engine/core/registry.h"
#include "engine/render/render_world.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SortingGroup)

void SortingGroup::fields(Fields& f) { f("sortingOrder", m_sortingOrder); }

void SortingGroup::OnAttached() {
    World* w = gameObject().world();
    if (!w || m_home) return;
    m_home = &RenderWorld::Of(*w);
    m_home->groups.push_back(this);
}

void SortingGroup::OnDetached() {
    if (!m_home) return;
    std::erase(m_home->groups, this);
    m_home = nullptr;
}

SortingGroup::~SortingGroup() { SortingGroup::OnDetached(); }

bool SortingGroup::grouping() const { return enabled() && gameObject().activeInHierarchy(); }

SortingGroup* SortingGroup::Enclosing(const Object& from) {
    for (const Transform* t = &from.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())  // no list built: this runs per renderer per frame
            if (auto* g = dynamic_cast<SortingGroup*>(c.get()); g && g->enabled()) return g;
    return nullptr;
}

SortingGroup* SortingGroup::parentGroup() const {
    Transform* p = transform().parent();
    return p ? Enclosing(p->gameObject()) : nullptr;
}

}  // namespace engine
