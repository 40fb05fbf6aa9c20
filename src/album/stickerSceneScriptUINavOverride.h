// The sticker collection's explicit gamepad links: a table of up, down, left and right indexes into
// the sheets' selectable stickers, applied once late in the first frame, after the sheets are built.
#pragma once

#include <vector>

#include "engine/core/core.h"

namespace engine::ui {
class RectTransform;
class Selectable;
}  // namespace engine::ui

class stickerSceneScriptUINavOverride : public engine::Component {
    ENGINE_COMPONENT(stickerSceneScriptUINavOverride)
public:
    struct IndexedUINavigation {
        int32_t up = -1, down = -1, left = -1, right = -1;
        void fields(engine::Fields& f);
    };

    void LateUpdate() override;
    void Apply();
    void fields(engine::Fields& f) override;

    engine::Ref<engine::ui::RectTransform> m_stickerSheetsRoot;
    std::vector<IndexedUINavigation> m_indexedUINavigations;
    std::vector<engine::Ref<engine::ui::Selectable>> m_stickerSelectables;
    bool m_pendingRefresh = true;
};
