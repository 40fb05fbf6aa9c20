/*
 * Turns a table of neighbour indexes into explicit up, down, left and right links between the
 * selectables found under the sheets root. The first LateUpdate runs Apply, which gathers the
 * selectables, pairs them with the table rows by position and overwrites their navigation. Setting
 * m_pendingRefresh again makes the next LateUpdate rebuild the links.
 */
#include "album/stickerSceneScriptUINavOverride.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

ENGINE_REGISTER_COMPONENT(stickerSceneScriptUINavOverride)

void stickerSceneScriptUINavOverride::IndexedUINavigation::fields(engine::Fields& f) {
    f("up", up);
    f("down", down);
    f("left", left);
    f("right", right);
}

void stickerSceneScriptUINavOverride::LateUpdate() {
    if (m_pendingRefresh) Apply();
}

void stickerSceneScriptUINavOverride::Apply() {
    m_pendingRefresh = false;
    m_stickerSelectables.clear();
    if (engine::ui::RectTransform* root = m_stickerSheetsRoot.get())
        for (engine::ui::Selectable* s : root->GetComponentsInChildren<engine::ui::Selectable>(true))
            m_stickerSelectables.emplace_back(s);
    // Row i belongs to selectable i, so the table depends on the order in which the children are
    // found. Only the shorter length is used: with 10 selectables and 8 rows the first 8 are
    // linked, and an index of 8 or 9 counts as no neighbour.
    const int32_t n = static_cast<int32_t>(std::min(m_stickerSelectables.size(), m_indexedUINavigations.size()));
    // An index outside the list leaves that direction without a neighbour.
    auto at = [&](int32_t i) -> engine::Ref<engine::Component> {
        if (i < 0 || i >= n) return {};
        return engine::Ref<engine::Component>(m_stickerSelectables[static_cast<size_t>(i)].get());
    };
    for (int32_t i = 0; i < n; ++i) {
        engine::ui::Selectable* s = m_stickerSelectables[static_cast<size_t>(i)].get();
        if (!s) continue;
        const IndexedUINavigation& e = m_indexedUINavigations[static_cast<size_t>(i)];
        engine::ui::Navigation nav;
        nav.mode = engine::ui::Navigation::Mode::Explicit;
        nav.selectOnUp = at(e.up);
        nav.selectOnDown = at(e.down);
        nav.selectOnLeft = at(e.left);
        nav.selectOnRight = at(e.right);
        s->set_navigation(nav);
    }
}

void stickerSceneScriptUINavOverride::fields(engine::Fields& f) {
    f("m_stickerSheetsRoot", m_stickerSheetsRoot);
    f("m_indexedUINavigations", m_indexedUINavigations);
}
