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

namespace {

// n pixels of one colour. On x86-64 a string store: for frame-sized fills it is markedly faster
// than vector stores (measured 12 to 15 % of a whole room frame), as the core writes whole lines
// without reading them first.
void fillPixels(uint32_t* d, size_t n, uint32_t v) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    asm volatile("rep stosl" : "+D"(d), "+c"(n) : "a"(v) : "memory");
#else
    std::fill_n(d, n, v);
#endif
}

}  // namespace

void Framebuffer::Clear(Color32 c) { fillPixels(m_pixels.data(), m_pixels.size(), PackColor(c)); }

void Framebuffer::FillRect(RectInt r, uint32_t packed) {
    const int x0 = std::max(0, r.x), x1 = std::min(m_width, r.x + r.width);
    const int y0 = std::max(0, r.y), y1 = std::min(m_height, r.y + r.height);
    if (x0 >= x1 || y0 >= y1) return;
    if (x0 == 0 && x1 == m_width) return fillPixels(row(y0), size_t(m_width) * size_t(y1 - y0), packed);
    for (int y = y0; y < y1; ++y) fillPixels(row(y) + x0, size_t(x1 - x0), packed);
}

void Framebuffer::CopyRect(const Framebuffer& src, RectInt r) {
    const int x0 = std::max(0, r.x), x1 = std::min({m_width, src.width(), r.x + r.width});
    const int y0 = std::max(0, r.y), y1 = std::min({m_height, src.height(), r.y + r.height});
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) std::memcpy(row(y) + x0, src.row(y) + x0, size_t(x1 - x0) * 4);
}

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
