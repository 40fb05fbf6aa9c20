#include "engine/render/framebuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

namespace detail {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
// Below this an image is left to the heap: the heap's pages are often touched already.
constexpr size_t kOwnMemory = kHugePage;
}  // namespace

void* AllocatePixels(size_t bytes) {
#if defined(__linux__)
    if (bytes >= kOwnMemory) {
        // Aligned to a huge page, the slop on either side given back; never touched, so the
        // alignment costs no memory.
        void* raw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
        const size_t length = (bytes + 4095) & ~size_t(4095);
        if (aligned > start) munmap(raw, aligned - start);
        const uintptr_t end = start + bytes + kHugePage, used = aligned + length;
        if (end > used) munmap(reinterpret_cast<void*>(used), end - used);
        madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);  // a hint: refused, it is plain pages
        return reinterpret_cast<void*>(aligned);
    }
#endif
    return ::operator new(bytes);
}

void FreePixels(void* p, size_t bytes) {
#if defined(__linux__)
    if (bytes >= kOwnMemory) {
        munmap(p, bytes);
        return;
    }
#endif
    ::operator delete(p);
}

}  // namespace detail

Framebuffer::Framebuffer(int width, int height, Color32 fill) { Resize(width, height, fill); }

void Framebuffer::Resize(int width, int height, Color32 fill) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    if (m_width == 0 || m_height == 0) m_width = m_height = 0;
    m_pixels.assign(size_t(m_width) * size_t(m_height), PackColor(fill));
}

uint8_t* Framebuffer::ResizeUncleared(int width, int height, size_t bytes) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    if (m_width == 0 || m_height == 0) m_width = m_height = 0;
    m_pixels.clear();
    m_pixels.resize(std::max(size_t(m_width) * size_t(m_height), (bytes + 3) / 4));
    return reinterpret_cast<uint8_t*>(m_pixels.data());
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
