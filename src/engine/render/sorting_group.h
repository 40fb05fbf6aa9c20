// A sorting group draws every renderer below its object as one unit: the unit sorts among its
// neighbours by the group's order and depth, and inside it the members sort by their own keys.
// Groups nest; a disabled group (or one on an inactive object) groups nothing.
#pragma once

#include "engine/core/member_list.h"
#include "engine/core/object.h"

namespace engine {

class SortingGroup final : public Component {
    ENGINE_COMPONENT(SortingGroup)
public:
    int sortingOrder() const { return m_sortingOrder; }
    void set_sortingOrder(int order) { m_sortingOrder = order; }

    void fields(Fields& f) override;  // "sortingOrder"

    // The nearest enabled group on the object or its ancestors, starting at `from`; null when none.
    static SortingGroup* Enclosing(const Object& from);
    // The nearest enabled group strictly above this group's object.
    SortingGroup* parentGroup() const;
    bool grouping() const;  // enabled on an active object

    void OnAttached() override;
    void OnDetached() override;

private:
    int m_sortingOrder = 0;
    Membership<SortingGroup> m_member;  // in the world's groups
};

}  // namespace engine
