#include "state/uiTargets.h"

namespace {

template <class T> T* findInterface(const engine::Object& object) {
    for (const auto& c : object.components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

}  // namespace

uiTextTarget* uiTextTarget::Of(const engine::Object& object) { return findInterface<uiTextTarget>(object); }
uiImageTarget* uiImageTarget::Of(const engine::Object& object) { return findInterface<uiImageTarget>(object); }
uiCanvasScaleTarget* uiCanvasScaleTarget::Of(const engine::Object& object) {
    return findInterface<uiCanvasScaleTarget>(object);
}
