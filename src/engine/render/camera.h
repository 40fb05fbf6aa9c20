// Orthographic cameras, render targets and the render phase of the frame.
//
// Each World::Step renders, after every OnRenderObject, every enabled camera on an active
// object of a live scene, in ascending depth (equal depths in attachment order): a camera with a
// target renders into it, the others into its world's main framebuffer, so later cameras draw over
// earlier ones; the phases around them are in phases.h. A camera looks along +z: larger z is farther.
//
// Screen coordinates (ScreenToWorldPoint, WorldToScreenPoint, ReadPixels) are pixels from the
// bottom-left corner of the camera's image; screen z is the distance in front of the camera.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/member_list.h"
#include "engine/core/object.h"
#include "engine/render/draw_list.h"
#include "engine/render/framebuffer.h"

namespace engine {

class World;
class RenderWorld;
class CameraDrawList;

// An off-screen image cameras can render into.
class RenderTarget {
public:
    RenderTarget(int width, int height);
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    Framebuffer& image() { return m_image; }
    const Framebuffer& image() const { return m_image; }
    // Block with bottom-left corner (x, y) from the bottom-left; see Framebuffer::ReadPixels.
    Framebuffer ReadPixels(int x, int y, int width, int height) const {
        return m_image.ReadPixels(x, y, width, height);
    }

    // A target from the current world's small pool, cleared to transparent black; hand it back when done.
    static std::shared_ptr<RenderTarget> GetTemporary(int width, int height);
    static void ReleaseTemporary(const std::shared_ptr<RenderTarget>& target);

private:
    Framebuffer m_image;
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera final : public Component {
    ENGINE_COMPONENT(Camera)
public:
    ~Camera() override;
    // Half the view height in world units.
    float orthographicSize() const { return m_size; }
    void set_orthographicSize(float s) { m_size = s; }
    Color backgroundColor() const { return m_background; }
    void set_backgroundColor(Color c) { m_background = c; }
    // SolidColor fills with the background first; Depth and Nothing draw over what is there.
    CameraClearFlags clearFlags() const { return m_clear; }
    void set_clearFlags(CameraClearFlags f) { m_clear = f; }
    // Bit n set: objects on layer n are drawn. All layers by default.
    int cullingMask() const { return m_cullingMask; }
    void set_cullingMask(int mask) { m_cullingMask = mask; }
    // Cameras render in ascending depth.
    float depth() const { return m_depth; }
    void set_depth(float d) { m_depth = d; }
    // View-space z range drawn.
    float nearClipPlane() const { return m_near; }
    void set_nearClipPlane(float v) { m_near = v; }
    float farClipPlane() const { return m_far; }
    void set_farClipPlane(float v) { m_far = v; }

    // Null renders into the main framebuffer.
    const std::shared_ptr<RenderTarget>& targetTexture() const { return m_target; }
    void set_targetTexture(std::shared_ptr<RenderTarget> t) { m_target = std::move(t); }

    // The image this camera draws into and its size.
    Framebuffer& targetImage() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // View (world to camera: x right, y up, z forward) and projection (camera to clip space,
    // x and y in -1..1, z in -1..1 between the clip planes). A set projection stays until reset,
    // e.g. an oblique one with entries (0, 2) and (1, 2) shearing x and y by depth. It overrides the
    // shape, not the zoom: when the size or aspect changes later (a capture copy at another size),
    // its x and y scale entries follow them.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    void set_projectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix();
    bool customProjection() const { return m_customProjection; }
    // World to target pixels: x from the left, y from the top, z the view depth.
    Matrix4x4 worldToPixelMatrix() const;
    // Target pixels per world unit vertically.
    float pixelsPerUnit() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

    // Takes every setting of another camera: size, colours, flags, mask, depth, clip planes,
    // target, projection, and its transform's world pose.
    void CopyFrom(const Camera& other);
    // Renders now, even when disabled (captures use a disabled camera rendered once): the scene,
    // the UI bound to this camera and its post-processing.
    void Render();

    // The enabled camera tagged "MainCamera" (else the first enabled camera) of the current world.
    static Camera* main();
    // Enabled cameras on active objects of the current world's live scenes, in render order.
    static std::vector<Camera*> allCameras();

    void fields(Fields& f)
        override;  // "orthographicSize", "backgroundColor", "clearFlags", "cullingMask", "depth", "nearClipPlane", "farClipPlane"
    void OnAttached() override;
    void OnDetached() override;

    // What the camera drew last, for frames that redraw only what changed.
    CameraDrawList& drawList() const;

private:
    float m_size = 5.0f;
    Color m_background{0.19f, 0.3f, 0.47f, 1.0f};
    CameraClearFlags m_clear = CameraClearFlags::SolidColor;
    int m_cullingMask = -1;
    float m_depth = 0.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    std::shared_ptr<RenderTarget> m_target;
    bool m_customProjection = false;
    Matrix4x4 m_projection;
    float m_projectionSize = 5.0f, m_projectionAspect = 1.0f;  // size and aspect when it was set
    Membership<Camera> m_member;                               // in the world's cameras
    mutable std::unique_ptr<CameraDrawList> m_drawList;
};

// The render phases of a frame (phases.h); every world runs them.
class RenderSystem {
public:
    // Renders the world's frame: cameras with their UI and post-processing, overlays, capture taps.
    static void RenderFrame(World& world);
    // Draws one camera's scene into its image (no UI, no post-processing).
    static void RenderCamera(Camera& camera);
    // One camera as the frame renders it: scene, then (with ui) its after-camera phase, then its
    // post-processing.
    static void renderCameraPass(Camera& camera, bool ui);

    // Threads drawing bands of each frame side by side (1, the default, keeps all on the calling
    // thread; the environment variable TARROWICK_RENDER_THREADS sets it at start). The frame
    // is the same whatever the count.
    static void SetThreadCount(int threads);
    static int threadCount();
};

}  // namespace engine

ENGINE_ENUM(engine::CameraClearFlags, SolidColor, Depth, Nothing)
