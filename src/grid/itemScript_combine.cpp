// The combine-slot test a base answers before a combinable item goes into it.
#include <algorithm>

#include "grid/itemScript.h"

bool itemScript::CombineCheck(const itemScript* _item) const {
    if (!_item || m_combineType == combineType::none || m_usesCombine || _item->m_combineType != m_combineType ||
        _item->m_stackChild)
        return false;
    const int32_t depth = _item->combineDepth();
    return std::none_of(m_combineChild.begin(), m_combineChild.end(), [depth](const engine::Ref<itemScript>& c) {
        return c && c->combineDepth() == depth;
    });
}
