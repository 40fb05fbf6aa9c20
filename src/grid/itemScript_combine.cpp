// The combine-slot test a base answers before a combinable item goes into it, and leaving a base.
#include <algorithm>

#include "grid/itemScript.h"

bool itemScript::CombineCheck(const itemScript* _item) const {
    if (!_item || m_combineType == combineType::none || m_usesCombine || _item->m_combineType != m_combineType ||
        _item->m_stackChild)
        return false;
    const int32_t depth = _item->combineDepth();
    return std::none_of(m_combineChild.begin(), m_combineChild.end(),
                        [depth](const engine::Ref<itemScript>& c) { return c && c->combineDepth() == depth; });
}

int32_t itemScript::Uncombine() {
    itemScript* base = m_stackParent.get();
    if (base) base->UncombineWith(this);
    m_combined = false;
    const int32_t height = base ? base->GetStackSize(nullptr) : 0;
    m_stackParent = nullptr;
    m_stackCount = 0;
    return height;
}

void itemScript::UncombineWith(itemScript* _combineChild) {
    std::erase_if(m_combineChild,
                  [_combineChild](const engine::Ref<itemScript>& c) { return c.get() == _combineChild; });
    SetMaskLevel(m_maskId, GetStackSize(nullptr));
}
