// How the window presents frames: the number of vertical blanks to wait for per frame, 0 presenting
// at once. A replay recording turns it off while its clock runs and puts it back after.
#pragma once

namespace engine {

struct VSync {
    // LATER: the window's presenter follows it; the loop has no vertical sync yet.
    static inline int count = 0;
};

}  // namespace engine
