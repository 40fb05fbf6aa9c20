#include "engine/render/screen.h"

namespace engine {

Framebuffer& Graphics::framebuffer() {
    static Framebuffer fb(kDefaultWidth, kDefaultHeight, {0, 0, 0, 255});
    return fb;
}

int Graphics::width() { return framebuffer().width(); }
int Graphics::height() { return framebuffer().height(); }

void Graphics::SetSize(int width, int height) {
    Framebuffer& fb = framebuffer();
    if (fb.width() == width && fb.height() == height) return;
    fb.Resize(width, height, {0, 0, 0, 255});
}

}  // namespace engine
