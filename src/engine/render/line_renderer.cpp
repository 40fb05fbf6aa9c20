#include "engine/render/line_renderer.h"

#include "engine/core/registry.h"
#include "engine/render/draw.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::set_positionCount(int n) { m_points.resize(size_t(std::max(0, n))); }
void LineRenderer::SetPosition(int i, Vector3 p) {
    if (i >= 0 && i < positionCount()) m_points[size_t(i)] = p;
}
Vector3 LineRenderer::GetPosition(int i) const { return i >= 0 && i < positionCount() ? m_points[size_t(i)] : Vector3{}; }

void LineRenderer::fields(Fields& f) {
    f("positions", m_points);
    f("useWorldSpace", m_worldSpace);
    f("loop", m_loop);
    f("startColor", m_startColor);
    f("endColor", m_endColor);
    f("startWidth", m_startWidth);
    f("endWidth", m_endWidth);
    f("widthMultiplier", m_widthMultiplier);
    rendererFields(f);
}

void LineRenderer::Draw(DrawContext&) const {}
RectInt LineRenderer::ScreenRect(const DrawContext&) const { return {}; }

}  // namespace engine
