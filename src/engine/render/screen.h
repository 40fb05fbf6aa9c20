// The main framebuffer: what the window presents, what screenshots and captures read.
// (engine::Screen in platform/screen.h answers for the window and the display.)
#pragma once

#include "engine/render/framebuffer.h"

namespace engine {

class Graphics {
public:
    // The current world's image that cameras without a target render into. Headless runs keep
    // the default size.
    static Framebuffer& framebuffer();
    static int width();
    static int height();
    // Resizes the framebuffer (the window calls this when its drawable size changes).
    static void SetSize(int width, int height);

    static constexpr int kDefaultWidth = 800;
    static constexpr int kDefaultHeight = 400;
};

}  // namespace engine
