// The UI's rectangles: rect transforms, canvases, canvas groups, clipping, and the vertical layout.
//
// Units. A canvas lays its elements out in canvas units: one unit is `scaleFactor` pixels of the
// canvas's target, and canvas space has its origin at the bottom-left corner of the target, y up,
// the way screen points run. "World" corners of a rect are screen pixels of the target (canvas
// units times the scale), so a mouse position can be compared with them directly.
//
// A rect transform sits beside the object's Transform and ignores its pose: UI elements do not
// rotate or scale. Its rect is placed in the parent's rect: the anchors (normalised corners in the
// parent rect), the size delta (size beyond the anchor rect), the pivot (normalised point of the
// rect) and the anchored position (the pivot relative to the anchors' point at the pivot).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/render/camera.h"

namespace engine::ui {

// A float rectangle: (x, y) the minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    // The overlap of two rects (empty, size 0, when they do not meet).
    Rect Intersect(const Rect& o) const;
    bool operator==(const Rect&) const = default;
    void fields(Fields& f) {
        f("x", x);
        f("y", y);
        f("width", width);
        f("height", height);
    }
};

class Canvas;
class CanvasGroup;

// Base of the UI components: told when a canvas group above them changes.
class UIBehaviour : public Component {
public:
    virtual void OnCanvasGroupChanged() {}
};

// The enabled components of a type on active objects of live scenes, any world, in the order they
// were enabled: kept by OnEnable and OnDisable, so per-frame lookups walk no component lists.
template <class T> class LiveSet {
public:
    static std::vector<T*>& list() {
        static std::vector<T*> v;
        return v;
    }
    static void Add(T* t) { list().push_back(t); }
    static void Remove(T* t) { std::erase(list(), t); }
    // Those of one world.
    static std::vector<T*> In(const World& w) {
        std::vector<T*> out;
        for (T* t : list())
            if (t->gameObject().world() == &w) out.push_back(t);
        return out;
    }
};

class Graphic;
class RectMask2D;
class VerticalLayoutGroup;
class ContentSizeFitter;
class LayoutElement;

// Answers a layout asks of an element; the element of the highest priority that answers (>= 0) wins.
struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    virtual float preferredWidth() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

class RectTransform final : public UIBehaviour {
    ENGINE_COMPONENT(RectTransform)
public:
    // Animations key the anchored position and the size delta.
    static void animatable(Animatable& a);
    Vector2 anchorMin() const { return m_anchorMin; }
    void set_anchorMin(Vector2 v) { m_anchorMin = v; }
    Vector2 anchorMax() const { return m_anchorMax; }
    void set_anchorMax(Vector2 v) { m_anchorMax = v; }
    Vector2 pivot() const { return m_pivot; }
    void set_pivot(Vector2 v) { m_pivot = v; }
    Vector2 anchoredPosition() const { return m_anchoredPosition; }
    void set_anchoredPosition(Vector2 v) { m_anchoredPosition = v; }
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void set_sizeDelta(Vector2 v) { m_sizeDelta = v; }
    // Sets the size along one axis (0 x, 1 y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rect around the pivot in canvas units: (-pivot * size, size).
    Rect rect() const;
    // The rect in canvas space (see the top of this file).
    Rect canvasRect() const;
    // The four corners in screen pixels of the canvas's target: bottom-left, top-left, top-right,
    // bottom-right.
    void GetWorldCorners(Vector2 out[4]) const;
    // Places the rect inside a parent rect given in canvas space; what canvasRect builds on.
    Rect PlaceIn(const Rect& parent) const;

    // The rect transform of the parent object, null at a root or below a plain object.
    RectTransform* parentRect() const;
    // The canvas this rect is drawn by (the nearest one above, or on the object itself).
    Canvas* canvas() const;

    // A screen point (pixels from the bottom-left of the target) in the rect's local space around
    // its pivot. Camera-bound canvases take their camera's target; false when the rect has no canvas.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);

    void fields(Fields& f) override;  // "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"

    // The UI parts of this rect's object, found once per set of components (the canvas walk runs
    // every frame and for every ray cast, so it does not search component lists each time).
    struct Parts {
        std::vector<Graphic*> graphics;
        std::vector<CanvasGroup*> groups;
        RectMask2D* mask = nullptr;
        VerticalLayoutGroup* layout = nullptr;
        ContentSizeFitter* fitter = nullptr;
        LayoutElement* element = nullptr;
    };
    const Parts& parts() const;
    // The rect transform of an object, or null; cheaper than GetComponent.
    static RectTransform* Of(const Object& o);

private:
    mutable Parts m_parts;
    mutable uint64_t m_partsKey = 0;
    Vector2 m_anchorMin{0.5f, 0.5f}, m_anchorMax{0.5f, 0.5f}, m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition{}, m_sizeDelta{100, 100};
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// The root of a UI: everything below it with a rect transform is laid out in its target.
class Canvas final : public UIBehaviour {
    ENGINE_COMPONENT(Canvas)
public:
    RenderMode renderMode() const { return m_renderMode; }
    void set_renderMode(RenderMode m) { m_renderMode = m; }
    Camera* worldCamera() const { return m_worldCamera.get(); }
    void set_worldCamera(Camera* c) { m_worldCamera = Ref<Camera>(c); }
    // Overlay canvases draw in ascending sorting order (equal orders in creation order).
    int sortingOrder() const { return m_sortingOrder; }
    void set_sortingOrder(int o) { m_sortingOrder = o; }

    // Target pixels per canvas unit: always a whole number. With a reference resolution set, the
    // largest whole scale at which that resolution still fits the target (at least 1); otherwise
    // the scale factor as set (at least 1).
    int scaleFactor() const;
    void set_scaleFactor(int s) { m_scaleFactor = s; }
    Vector2 referenceResolution() const { return m_referenceResolution; }
    void set_referenceResolution(Vector2 r) { m_referenceResolution = r; }

    // The image this canvas draws into: the main framebuffer for overlays, the camera's target
    // for camera-bound canvases (the main framebuffer while the camera is missing).
    Framebuffer& targetImage() const;
    // The canvas's full rect in canvas units: the target size over the scale.
    Rect rootRect() const;
    // A camera-bound canvas without its camera draws nowhere.
    bool bound(const Camera* camera) const;
    bool isRootCanvas() const;

    // Runs the layout of every canvas of the current world now.
    static void ForceUpdateCanvases();
    // Root canvases of the world that are enabled on active objects, in creation order.
    static std::vector<Canvas*> RootCanvases(World& world);

    void fields(
        Fields& f) override;  // "renderMode", "worldCamera", "sortingOrder", "scaleFactor", "referenceResolution"
    void OnEnable() override;
    void OnDisable() override { LiveSet<Canvas>::Remove(this); }
    void OnDetached() override { LiveSet<Canvas>::Remove(this); }  // freed without a disable (world torn down)

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_worldCamera;
    int m_sortingOrder = 0;
    int m_scaleFactor = 1;
    Vector2 m_referenceResolution{};
};

// Fades and locks a part of the UI: its alpha multiplies into every graphic below; while not
// interactable the selectables below do not react; while it does not block raycasts nothing below
// is hit by the pointer. With ignoreParentGroups, groups above it stop counting.
class CanvasGroup final : public UIBehaviour {
    ENGINE_COMPONENT(CanvasGroup)
public:
    // Animations key the alpha.
    static void animatable(Animatable& a);
    float alpha() const { return m_alpha; }
    void set_alpha(float a);
    bool interactable() const { return m_interactable; }
    void set_interactable(bool v);
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void set_blocksRaycasts(bool v);
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void set_ignoreParentGroups(bool v);

    // Whether the groups from this object up allow interaction / ray hits.
    static bool GroupsAllowInteraction(const Object& o);
    static bool GroupsBlockRaycasts(const Object& o);
    static float GroupAlpha(const Object& o);

    void fields(Fields& f) override;  // "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"
    void OnEnable() override { notify(); }
    void OnDisable() override { notify(); }

private:
    // "canvas group changed" to every UI component below.
    void notify();
    float m_alpha = 1;
    bool m_interactable = true, m_blocksRaycasts = true, m_ignoreParentGroups = false;
};

// Clips what is drawn and hit below it to its rect (scroll view viewports).
class RectMask2D final : public UIBehaviour {
    ENGINE_COMPONENT(RectMask2D)
};

// Sizes an element offers a layout; -1 leaves the value to others. ignoreLayout takes the element
// out of its parent's layout.
class LayoutElement final : public UIBehaviour, public ILayoutElement {
    ENGINE_COMPONENT(LayoutElement)
public:
    float preferredWidth() const override { return m_preferredWidth; }
    float preferredHeight() const override { return m_preferredHeight; }
    int layoutPriority() const override { return 1; }
    void set_preferredWidth(float v) { m_preferredWidth = v; }
    void set_preferredHeight(float v) { m_preferredHeight = v; }
    bool ignoreLayout() const { return m_ignoreLayout; }
    void set_ignoreLayout(bool v) { m_ignoreLayout = v; }
    void fields(Fields& f) override;  // "preferredWidth", "preferredHeight", "ignoreLayout"

private:
    float m_preferredWidth = -1, m_preferredHeight = -1;
    bool m_ignoreLayout = false;
};

struct Padding {
    int left = 0, right = 0, top = 0, bottom = 0;
    void fields(Fields& f) {
        f("left", left);
        f("right", right);
        f("top", top);
        f("bottom", bottom);
    }
};

// Stacks the active children top to bottom in sibling order. Children are anchored to the top-left
// corner; with childControlWidth they span the width inside the padding, with childControlHeight
// they take their preferred heights, otherwise they keep their own.
class VerticalLayoutGroup final : public UIBehaviour, public ILayoutElement {
    ENGINE_COMPONENT(VerticalLayoutGroup)
public:
    Padding& padding() { return m_padding; }
    float spacing() const { return m_spacing; }
    void set_spacing(float s) { m_spacing = s; }
    bool childControlWidth() const { return m_childControlWidth; }
    void set_childControlWidth(bool v) { m_childControlWidth = v; }
    bool childControlHeight() const { return m_childControlHeight; }
    void set_childControlHeight(bool v) { m_childControlHeight = v; }

    // Padding, the children's heights and the spacing between them, as of the last layout.
    float preferredHeight() const override { return m_preferred; }

    void fields(Fields& f) override;  // "padding", "spacing", "childControlWidth", "childControlHeight"

private:
    friend class LayoutRebuilder;
    Padding m_padding;
    float m_spacing = 0;
    bool m_childControlWidth = true, m_childControlHeight = false;
    float m_preferred = 0;
};

enum class FitMode { Unconstrained, PreferredSize };

// Sizes its own rect to what its layout or text prefers (a list's content follows its rows).
class ContentSizeFitter final : public UIBehaviour {
    ENGINE_COMPONENT(ContentSizeFitter)
public:
    FitMode horizontalFit() const { return m_horizontal; }
    void set_horizontalFit(FitMode m) { m_horizontal = m; }
    FitMode verticalFit() const { return m_vertical; }
    void set_verticalFit(FitMode m) { m_vertical = m; }
    void fields(Fields& f) override;  // "horizontalFit", "verticalFit"

private:
    FitMode m_horizontal = FitMode::Unconstrained, m_vertical = FitMode::Unconstrained;
};

class LayoutRebuilder {
public:
    // Lays out everything below the rect now: widths top-down, preferred heights bottom-up, then
    // positions top-down.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // The preferred size along an axis (0 x, 1 y) of one element: the answer of its layout element
    // of highest priority, else its current size.
    static float GetPreferredSize(const RectTransform& rect, int axis);
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera)
ENGINE_ENUM(engine::ui::FitMode, Unconstrained, PreferredSize)
