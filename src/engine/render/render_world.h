// What the renderer keeps per world: its renderers, masks and cameras, the pool of temporary
// render targets, the main framebuffer and the render phases. Two worlds share none of it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/member_list.h"
#include "engine/core/world.h"
#include "engine/render/framebuffer.h"
#include "engine/render/phases.h"
#include "engine/render/screen.h"

namespace engine {

class Renderer;
class SpriteMask;
class Camera;
class RenderTarget;
class SortingGroup;

class RenderWorld final : public WorldService {
public:
    RenderWorld();
    ~RenderWorld() override;

    // In attachment order.
    MemberList<Renderer> renderers;
    MemberList<SpriteMask> masks;
    MemberList<Camera> cameras;
    MemberList<SortingGroup> groups;
    // Temporary targets handed back, newest last.
    std::vector<std::shared_ptr<RenderTarget>> pool;
    // What cameras without a target draw into and the window presents.
    Framebuffer framebuffer{Graphics::kDefaultWidth, Graphics::kDefaultHeight, {0, 0, 0, 255}};
    RenderPhases phases;
    // Kept between frames so that a frame allocates nothing.
    std::vector<Camera*> cameraScratch;
    std::vector<Camera*> lastCameras;   // those that drew the last drawn frame, in order
    std::vector<Camera*> mainScratch;   // Camera::main's look-up
    std::vector<RectInt> placeScratch;  // where a frame finished in places is worked

    // Rows of `framebuffer` that may differ from the frame last taken by TakeChangedRows (the
    // window's presenter): one flag per row, top first.
    void MarkRowsChanged(int y0, int y1);
    // The flags since the last call, then starts afresh; null when the rows are not known (the
    // framebuffer changed size), which leaves the presenter to compare rows itself.
    const uint8_t* TakeChangedRows();

    static RenderWorld& Of(World& world) { return world.service<RenderWorld>(); }
    // The current world's, or a spare one used while no world exists.
    static RenderWorld& Current();

private:
    std::vector<uint8_t> m_changed, m_taken;
    bool m_rowsKnown = false;
};

}  // namespace engine
