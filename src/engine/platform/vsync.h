// How the window presents frames: the number of vertical blanks to wait for per frame, 0 presenting
// at once. A replay recording turns it off while its clock runs and puts it back after.
//
// The frame loop hands the count to the backend's presenter whenever it changes, and while it is above
// 0 the loop keeps to the display's refresh rate divided by the count instead of the target frame rate;
// whatever part of the wait the presenter does not do itself (no vertical sync on a window surface, or
// a renderer that waits one blank where two are asked), the loop sleeps out.
#pragma once

#include <algorithm>

namespace engine {

struct VSync {
    static constexpr int kMaxCount = 4;
    static inline int count = 0;
    // The count as the loop applies it: 0..kMaxCount.
    static int Clamped(int value) { return std::clamp(value, 0, kMaxCount); }
};

}  // namespace engine
