/*
 * Draws a polyline by testing pixels against its segments on the CPU. The points are first mapped
 * to target pixels together with their share of the line's length, which later drives both colour
 * and width. ScreenRect turns them into a box clipped to the target, and Draw visits the pixels of
 * that box, so the box has to cover all that Draw may paint.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/registry.h"
#include "engine/render/draw.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::set_positionCount(int n) {
    // A negative count empties the line. Shrinking drops points from the end, and growing keeps
    // the present ones.
    m_points.resize(size_t(std::max(0, n)));
    touch();
}
void LineRenderer::SetPosition(int i, Vector3 p) {
    // The comma keeps touch() under the condition: an index out of range changes nothing and
    // leaves the stamp alone.
    if (i >= 0 && i < positionCount()) m_points[size_t(i)] = p, touch();
}
Vector3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? m_points[size_t(i)] : Vector3{};
}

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

namespace {

struct PixelLine {
    std::vector<Vector2> pts;                // target pixels
    std::vector<float> along;                // 0..1 distance along the line at each point
    float startHalf = 0.5f, endHalf = 0.5f;  // half widths in pixels
};

// Fewer than two points give an empty result, which both callers test for. For a loop the first
// point is appended again, so the closing segment needs no special case. Points at x = 0, 30 and
// 40 on one row give lengths 0, 30, 40 and so along = 0, 0.75, 1.
PixelLine toPixels(const LineRenderer& l, const DrawContext& ctx) {
    PixelLine out;
    const auto& src = l.positions();
    if (src.size() < 2) return out;
    Matrix4x4 m = l.useWorldSpace() ? ctx.worldToPixel : ctx.worldToPixel * l.transform().localToWorldMatrix();
    for (Vector3 p : src) out.pts.push_back(m.MultiplyPoint3x4(p).xy());
    if (l.loop()) out.pts.push_back(out.pts.front());
    float total = 0;
    out.along.push_back(0);
    for (size_t i = 1; i < out.pts.size(); ++i) {
        total += Vector2::Distance(out.pts[i - 1], out.pts[i]);
        out.along.push_back(total);
    }
    // When all points coincide the total is 0, and this test avoids dividing by it.
    for (float& a : out.along) a = total > 0 ? a / total : 0;
    // A half width never drops below 0.5, so a thin line stays about one pixel wide: width 0.05 at
    // 16 pixels per unit gives 0.4 and is raised to 0.5.
    out.startHalf = std::max(0.5f, l.startWidth() * l.widthMultiplier() * ctx.pixelsPerUnit * 0.5f);
    out.endHalf = std::max(0.5f, l.endWidth() * l.widthMultiplier() * ctx.pixelsPerUnit * 0.5f);
    return out;
}

}  // namespace

RectInt LineRenderer::ScreenRect(const DrawContext& ctx) const {
    PixelLine pl = toPixels(*this, ctx);
    if (pl.pts.empty() || !ctx.target) return {};
    // The wider end plus one pixel of margin is used for the whole line, as the box is not fitted
    // per segment.
    float half = std::max(pl.startHalf, pl.endHalf) + 1;
    float x0 = pl.pts[0].x, x1 = x0, y0 = pl.pts[0].y, y1 = y0;
    for (Vector2 p : pl.pts)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    int ix0 = std::max(0, int(std::floor(x0 - half))), iy0 = std::max(0, int(std::floor(y0 - half)));
    int ix1 = std::min(ctx.target->width(), int(std::ceil(x1 + half))),
        iy1 = std::min(ctx.target->height(), int(std::ceil(y1 + half)));
    if (ix1 <= ix0 || iy1 <= iy0) return {};
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

void LineRenderer::Draw(DrawContext& ctx) const {
    static const int kColor = Shader::PropertyToID("_Color");
    PixelLine pl = toPixels(*this, ctx);
    RectInt area = ScreenRect(ctx);
    if (pl.pts.size() < 2 || area.width <= 0) return;
    Color tint = ctx.GetColor(kColor, Color::white());
    // Each pixel takes the colour of the nearest point of the line it lies on and is blended
    // once, so joints of a translucent line do not darken.
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            // Coverage is judged at the pixel's centre.
            Vector2 c{x + 0.5f, y + 0.5f};
            float best = -1;
            // Segments are tried in order and the first that covers the centre wins, so where a
            // line crosses itself the earlier part gives the colour.
            for (size_t i = 1; i < pl.pts.size(); ++i) {
                Vector2 a = pl.pts[i - 1], b = pl.pts[i], ab = b - a;
                float len2 = ab.sqrMagnitude();
                // Position of the centre's projection on the segment: for a = (0, 0), b = (10, 0)
                // and c = (4.5, 0.5), t is 0.45 and the distance 0.5. A segment without length
                // uses t = 0, its start point.
                float t = len2 > 0 ? Vector2::Dot(c - a, ab) / len2 : 0.0f;
                // Flat ends: nothing beyond the first and last points; joints are filled round.
                if ((i == 1 && t < 0) || (i + 1 == pl.pts.size() && t > 1)) continue;
                t = std::clamp(t, 0.0f, 1.0f);
                float s = pl.along[i - 1] + (pl.along[i] - pl.along[i - 1]) * t;
                float half = pl.startHalf + (pl.endHalf - pl.startHalf) * s;
                float d = (c - (a + ab * t)).magnitude();
                if (d <= half) {
                    best = s;
                    break;
                }
            }
            // A hit sets best to 0 or more, so -1 still means that no segment covers the pixel.
            if (best < 0) continue;
            Color col = Color::LerpUnclamped(startColor(), endColor(), best) * tint;
            BlendPixel(ctx, x, y, Color32(col));
        }
}

}  // namespace engine
