#include "engine/render/screen.h"

#include "engine/render/render_world.h"

namespace engine {

RenderWorld::RenderWorld() = default;
RenderWorld::~RenderWorld() = default;

RenderWorld& RenderWorld::Current() {
    static RenderWorld spare;  // before any world exists (start-up code sizing the frame)
    World* w = World::current();
    return w ? Of(*w) : spare;
}

Framebuffer& Graphics::framebuffer() { return RenderWorld::Current().framebuffer; }

int Graphics::width() { return framebuffer().width(); }
int Graphics::height() { return framebuffer().height(); }

void Graphics::SetSize(int width, int height) {
    Framebuffer& fb = framebuffer();
    if (fb.width() == width && fb.height() == height) return;
    fb.Resize(width, height, {0, 0, 0, 255});
}

}  // namespace engine
