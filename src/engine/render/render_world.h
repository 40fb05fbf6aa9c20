// What the renderer keeps per world: its renderers, masks and cameras, the pool of temporary
// render targets, the main framebuffer and the render phases. Two worlds share none of it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/framebuffer.h"
#include "engine/render/phases.h"
#include "engine/render/screen.h"

namespace engine {

class Renderer;
class SpriteMask;
class Camera;
class RenderTarget;

class RenderWorld final : public WorldService {
public:
    RenderWorld();
    ~RenderWorld() override;

    // In attachment order.
    std::vector<Renderer*> renderers;
    std::vector<SpriteMask*> masks;
    std::vector<Camera*> cameras;
    // Temporary targets handed back, newest last.
    std::vector<std::shared_ptr<RenderTarget>> pool;
    // What cameras without a target draw into and the window presents.
    Framebuffer framebuffer{Graphics::kDefaultWidth, Graphics::kDefaultHeight, {0, 0, 0, 255}};
    RenderPhases phases;

    static RenderWorld& Of(World& world) { return world.service<RenderWorld>(); }
    // The current world's, or a spare one used while no world exists.
    static RenderWorld& Current();
};

}  // namespace engine
