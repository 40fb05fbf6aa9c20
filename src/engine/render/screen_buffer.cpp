/*
 * Holds the one process-wide framebuffer, built on first use, that the size queries and SetSize
 * share.
 */
#include "engine/render/screen_buffer.h"

namespace engine {

Framebuffer& ScreenBuffer::framebuffer() {
    static Framebuffer fb(kDefaultWidth, kDefaultHeight, {0, 0, 0, 255});
    return fb;
}

int ScreenBuffer::width() { return framebuffer().width(); }
int ScreenBuffer::height() { return framebuffer().height(); }

void ScreenBuffer::SetSize(int width, int height) {
    Framebuffer& fb = framebuffer();
    // An unchanged size returns early, so the pixels already drawn are kept.
    if (fb.width() == width && fb.height() == height) return;
    fb.Resize(width, height, {0, 0, 0, 255});
}

}  // namespace engine
