// A polyline of two or more points with colours blended from start to end and a width.
#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
    ENGINE_COMPONENT(LineRenderer)
public:
    int positionCount() const { return static_cast<int>(m_points.size()); }
    void set_positionCount(int n);
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { m_points = points, touch(); }
    const std::vector<Vector3>& positions() const { return m_points; }

    // Points in world space, or in the object's local space when false.
    bool useWorldSpace() const { return m_worldSpace; }
    void set_useWorldSpace(bool v) { m_worldSpace = v, touch(); }
    // Joins the last point back to the first.
    bool loop() const { return m_loop; }
    void set_loop(bool v) { m_loop = v, touch(); }

    Color startColor() const { return m_startColor; }
    void set_startColor(Color c) { m_startColor = c, touch(); }
    Color endColor() const { return m_endColor; }
    void set_endColor(Color c) { m_endColor = c, touch(); }
    // Width in world units at the start and the end, times the multiplier.
    float startWidth() const { return m_startWidth; }
    void set_startWidth(float w) { m_startWidth = w, touch(); }
    float endWidth() const { return m_endWidth; }
    void set_endWidth(float w) { m_endWidth = w, touch(); }
    float widthMultiplier() const { return m_widthMultiplier; }
    void set_widthMultiplier(float w) { m_widthMultiplier = w, touch(); }

    void fields(Fields& f)
        override;  // "positions", "useWorldSpace", "loop", "startColor", "endColor", "startWidth", "endWidth", "widthMultiplier"

    void Draw(DrawContext& ctx) const override;
    RectInt ScreenRect(const DrawContext& ctx) const override;
    uint64_t drawStamp() const override { return trackedStamp(); }

private:
    std::vector<Vector3> m_points;
    bool m_worldSpace = true;
    bool m_loop = false;
    Color m_startColor = Color::white();
    Color m_endColor = Color::white();
    float m_startWidth = 1.0f;
    float m_endWidth = 1.0f;
    float m_widthMultiplier = 1.0f;
};

}  // namespace engine
