// Dirty rectangles merged where they overlap, so that no pixel is worked twice over.
#pragma once

#include <vector>

#include "engine/render/framebuffer.h"

namespace engine {

// Overlapping rectangles become their union (checked again against the rest); the order of the
// others is kept.
void MergeOverlappingRects(std::vector<RectInt>& rects);

}  // namespace engine
