// Small helpers of the album's scripts for scene references that may be unset.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/rect_transform.h"

namespace albumShow {

inline void Object(const engine::Ref<engine::Object>& o, bool on) {
    if (auto* obj = o.get()) obj->SetActive(on);
}
// Shows or hides the object a component sits on.
template <class T> void Owner(const engine::Ref<T>& c, bool on) {
    if (auto* comp = c.get()) comp->gameObject().SetActive(on);
}
inline void Place(const engine::Ref<engine::ui::RectTransform>& r, engine::Vector2 at) {
    if (auto* rect = r.get()) rect->set_anchoredPosition(at);
}

}  // namespace albumShow
