// RGBA8 pixel images: the main framebuffer, render targets, sprite sheets and read-backs all use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

// A pixel rectangle. Which way y runs is said where a rectangle is taken.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const RectInt&) const = default;
};

// Pixels are stored as 32-bit words whose bytes in memory are R, G, B, A (straight alpha), so
// bytes() can go to a PNG encoder as it is.
constexpr uint32_t PackColor(Color32 c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}
constexpr Color32 UnpackColor(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

namespace detail {
// Pixel storage: large images get memory of their own that the system may back with huge pages, so
// touching a fresh frame or sheet takes a few page faults instead of one per 4 KiB.
void* AllocatePixels(size_t bytes);
void FreePixels(void* p, size_t bytes);
template <class T> struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { FreePixels(p, n * sizeof(T)); }
    // Pixels made without a value are left as the memory has them (a resize for a decode that
    // writes them all): fresh pages stay untouched until the decode writes them.
    template <class U, class... A> void construct(U* p, A&&... a) {
        if constexpr (sizeof...(A) == 0) ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U> bool operator==(const PixelAllocator<U>&) const { return true; }
};
}  // namespace detail

// An RGBA8 image with rows stored top first (the order of PNG files and of the window).
class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(int width, int height, Color32 fill = {0, 0, 0, 0});

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width <= 0 || m_height <= 0; }

    // New size; the content is replaced by the fill colour. Negative sizes count as 0.
    void Resize(int width, int height, Color32 fill = {0, 0, 0, 0});
    void Clear(Color32 c);
    // New size with the pixels not cleared, for a writer that sets every one of them; the memory
    // holds at least `bytes` bytes (scratch past the pixels for that writer) until TrimScratch.
    uint8_t* ResizeUncleared(int width, int height, size_t bytes = 0);
    void TrimScratch() { m_pixels.resize(size_t(m_width) * size_t(m_height)); }
    // Fills the block with a packed colour; rows that span the image are filled as one block.
    void FillRect(RectInt r, uint32_t packed);

    // x from the left, y from the top. Outside the image GetPixel reads clear and SetPixel does nothing.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);

    uint32_t* row(int y) { return m_pixels.data() + size_t(y) * size_t(m_width); }
    const uint32_t* row(int y) const { return m_pixels.data() + size_t(y) * size_t(m_width); }
    uint32_t* data() { return m_pixels.data(); }
    const uint32_t* data() const { return m_pixels.data(); }
    // RGBA bytes, rows top first, width * 4 bytes per row.
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(m_pixels.data()); }
    size_t byteSize() const { return m_pixels.size() * 4; }

    // A copy of the block whose bottom-left corner is (x, y) counted from the image's bottom-left
    // corner, the way screen coordinates run; the copy's rows are top first as always. Parts of the
    // block outside the image read as clear.
    Framebuffer ReadPixels(int x, int y, int width, int height) const;
    // Same with rectangle coordinates counted from the top-left corner (sprite sheet rects).
    Framebuffer Crop(RectInt topLeftRect) const;
    // Copies the block r of src (an image of the same size) to the same place here.
    void CopyRect(const Framebuffer& src, RectInt r);
    // Copies src with its top-left corner at (x, y) from the top-left, replacing what is there.
    void CopyFrom(const Framebuffer& src, int x, int y);

    bool operator==(const Framebuffer&) const = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t, detail::PixelAllocator<uint32_t>> m_pixels;
};

// Sprite sheets and shader textures are plain images.
using Texture = Framebuffer;

}  // namespace engine
