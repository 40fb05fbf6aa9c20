// Presenting without a GPU: the frame upscaled by a whole factor straight into the window's own
// 32-bit surface, and only the rows that changed since the last frame. Pure pixel code, so it is
// tested without a window.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/io/png.h"

namespace engine {

// Where the upscaled frame goes: a 32-bit surface, the frame's top-left at (x, y), every frame
// pixel scale x scale surface pixels. swapRedBlue for surfaces that keep blue in the lowest byte
// (XRGB8888); otherwise bytes go in the frame's R, G, B, A order. The surface must hold the
// scaled frame at (x, y).
struct ScaledTarget {
    uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes per surface row
    int x = 0, y = 0, scale = 1;
    bool swapRedBlue = false;
};

// Frame rows [row0, row1) (top-down, whatever the frame's storage order) into the target.
void UpscaleRows(const PixelSource& frame, int row0, int row1, const ScaledTarget& target);

// Remembers the last frame shown, as a 64-bit hash per row (a copy would double the memory read
// per frame), and tells which top-down rows differ from it.
class FrameRowTracker {
public:
    // Sets changed[y] for each top-down row of the frame that differs from the last one given
    // (every row when the size changed or after Reset) and answers whether any did.
    bool Update(const PixelSource& frame, std::vector<uint8_t>& changed);
    void Reset() { m_width = m_height = 0; }

private:
    std::vector<uint64_t> m_hashes;
    int m_width = 0, m_height = 0;
};

// The hash of one row of pixels that the tracker keeps.
uint64_t HashRow(const uint32_t* pixels, int count);

}  // namespace engine
