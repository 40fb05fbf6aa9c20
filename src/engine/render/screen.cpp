#include "engine/render/screen.h"

namespace engine {

Framebuffer& Screen::framebuffer() {
    static Framebuffer fb(kDefaultWidth, kDefaultHeight, {0, 0, 0, 255});
    return fb;
}

int Screen::width() { return framebuffer().width(); }
int Screen::height() { return framebuffer().height(); }

void Screen::SetSize(int width, int height) {
    Framebuffer& fb = framebuffer();
    if (fb.width() == width && fb.height() == height) return;
    fb.Resize(width, height, {0, 0, 0, 255});
}

}  // namespace engine
