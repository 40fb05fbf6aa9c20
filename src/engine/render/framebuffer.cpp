#include "engine/render/framebuffer.h"

#include <algorithm>
#include <cstring>

namespace engine {

Framebuffer::Framebuffer(int width, int height, Color32 fill) { Resize(width, height, fill); }

void Framebuffer::Resize(int width, int height, Color32 fill) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    if (m_width == 0 || m_height == 0) m_width = m_height = 0;
    m_pixels.assign(size_t(m_width) * size_t(m_height), PackColor(fill));
}

void Framebuffer::Clear(Color32 c) { std::fill(m_pixels.begin(), m_pixels.end(), PackColor(c)); }

Color32 Framebuffer::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    return UnpackColor(row(y)[x]);
}

void Framebuffer::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    row(y)[x] = PackColor(c);
}

Framebuffer Framebuffer::Crop(RectInt r) const {
    Framebuffer out(r.width, r.height);
    if (out.empty()) return out;
    int x0 = std::max(0, r.x), x1 = std::min(m_width, r.x + r.width);
    if (x1 <= x0) return out;
    for (int y = 0; y < out.height(); ++y) {
        int sy = r.y + y;
        if (sy < 0 || sy >= m_height) continue;
        std::memcpy(out.row(y) + (x0 - r.x), row(sy) + x0, size_t(x1 - x0) * 4);
    }
    return out;
}

Framebuffer Framebuffer::ReadPixels(int x, int y, int width, int height) const {
    // Bottom-left block: its top row lies at m_height - (y + height) counted from the top.
    return Crop({x, m_height - (y + height), width, height});
}

void Framebuffer::CopyFrom(const Framebuffer& src, int x, int y) {
    int x0 = std::max(0, x), x1 = std::min(m_width, x + src.width());
    if (x1 <= x0) return;
    for (int sy = 0; sy < src.height(); ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= m_height) continue;
        std::memcpy(row(dy) + x0, src.row(sy) + (x0 - x), size_t(x1 - x0) * 4);
    }
}

}  // namespace engine
