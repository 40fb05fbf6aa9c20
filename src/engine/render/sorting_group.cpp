/*
 * Lists each attached group in its world's RenderWorld, and finds the nearest enabled group by
 * walking up the parents.
 */
#include "engine/render/sorting_group.h"

#include "engine/core/fields.h"
#include "engine/core/registry.h"
#include "engine/render/render_world.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SortingGroup)

void SortingGroup::fields(Fields& f) { f("sortingOrder", m_sortingOrder); }

void SortingGroup::OnAttached() {
    if (World* w = gameObject().world()) m_member.Join(*this, RenderWorld::Of(*w).groups);
}

void SortingGroup::OnDetached() { m_member.Leave(); }

bool SortingGroup::grouping() const { return enabled() && gameObject().activeInHierarchy(); }

SortingGroup* SortingGroup::Enclosing(const Object& from) {
    // Only enabled() is tested here, so a group on an inactive object is still returned;
    // grouping() checks both.
    for (const Transform* t = &from.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())  // no list built: this runs per renderer per frame
            if (auto* g = dynamic_cast<SortingGroup*>(c.get()); g && g->enabled()) return g;
    return nullptr;
}

SortingGroup* SortingGroup::parentGroup() const {
    // Starting at the parent keeps a group from finding itself; a root object gives null.
    Transform* p = transform().parent();
    return p ? Enclosing(p->gameObject()) : nullptr;
}

}  // namespace engine
