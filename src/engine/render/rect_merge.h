// Dirty rectangles merged where they overlap, so that no pixel is worked twice over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/framebuffer.h"

namespace engine {

// Overlapping rectangles become their union (checked again against the rest); the order of the
// others is kept.
void MergeOverlappingRects(std::vector<RectInt>& rects);

// Apart rectangles (as MergeOverlappingRects leaves them) merged further while there are more than
// `most`, or while two lie so near that their union adds at most `slack` pixels: each pass over a
// rectangle costs about that much whatever its size. The pair adding the fewest pixels goes first;
// the result is apart again. Past `many` rectangles they become one.
void MergeNearRects(std::vector<RectInt>& rects, size_t most, int64_t slack, size_t many);

}  // namespace engine
