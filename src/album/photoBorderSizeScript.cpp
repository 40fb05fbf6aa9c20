/*
 * Keeps a photo border's width tied to the height of its canvas. ResizeBorders runs on a
 * resolution change and calls SetSize on each border found, whose routine lets the frame end
 * before Resize measures the canvas.
 */
#include "album/photoBorderSizeScript.h"

#include "engine/core/registry.h"
#include "engine/ui/rect_transform.h"
#include "state/gameStateScript.h"

ENGINE_REGISTER_COMPONENT(photoBorderSizeScript)

namespace {
// After the stage has laid itself out for a new screen size, every border frame follows.
void ResizeBorders(int, int) {
    if (engine::World* w = engine::World::current())
        for (photoBorderSizeScript* s : w->FindObjectsOfType<photoBorderSizeScript>()) s->SetSize();
}
const bool s_resolutionTarget = gameStateScript::AddResolutionTarget(6, &ResizeBorders);
}  // namespace

void photoBorderSizeScript::Resize() {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    engine::ui::Canvas* canvas = rect ? rect->canvas() : nullptr;
    auto* canvasRect = canvas ? canvas->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!canvasRect) return;
    // Only the horizontal delta is computed: with m_offset 51, a canvas 540 units high gives 489.
    rect->set_sizeDelta({canvasRect->rect().height - static_cast<float>(m_offset), 0});
}

void photoBorderSizeScript::SetSize() {
    // An inactive border starts no routine; it measures the canvas in OnEnable instead.
    if (isActiveAndEnabled()) StartRoutine(ResizeAtEndOfFrame());
}

engine::Routine photoBorderSizeScript::ResizeAtEndOfFrame() {
    co_await engine::EndOfFrame();
    Resize();
}
