// Drawing the canvases, and the one walk over a canvas that drawing and ray casts share.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {
class World;
class Framebuffer;
class Camera;
}  // namespace engine

namespace engine::ui {

// One element met by the walk: where it is and what the groups and clips above it say.
struct CanvasNode {
    Object* object = nullptr;
    RectTransform* rect = nullptr;
    Rect canvasRect;
    Rect clip;
    bool clipped = false;
    float alpha = 1;
    bool blocksRaycasts = true;
};

// Visits the active elements of a canvas in draw order (pre-order of the hierarchy, later siblings
// over earlier ones), each with its enabled graphics. Objects without a rect transform end the walk
// of their branch.
void WalkCanvas(const Canvas& canvas, const std::function<void(const CanvasNode&, Graphic&)>& visit);

// Draws the canvases of the world bound to camera (null: the screen-space overlays, in sorting
// order) into target, only inside clip (target pixels) when given. Lays the canvases out first.
void RenderCanvases(World& world, Framebuffer& target, const Camera* camera, const RectInt* clip = nullptr);
// The same inside each of several apart clips, laid out and walked once (nothing without clips).
void RenderCanvasesIn(World& world, Framebuffer& target, const Camera* camera, const std::vector<RectInt>& clips);
// Hooks RenderCanvases into the world's render phases, once per world; an enabled canvas calls it.
void InstallCanvasPhases(World& world);

}  // namespace engine::ui
