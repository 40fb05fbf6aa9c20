// The UI's event system: the selection, pointer events from ray casts, navigation, submit and cancel.
//
// One `EventSystem` component (with a `UIInputModule` beside it) runs the UI's input once a frame in
// its Update: it lays the canvases out, sends "update selected" to the selection, then pointer
// events (touch pointers 0.. while the source reports no mouse, else the mouse), then move, submit
// and cancel to the selection. The input module reads nothing but its input source: the 16
// operations of `BaseInput` in their fixed order. `BaseInput` itself answers from the engine's
// device input; a game handler derives from it and installs itself with set_inputOverride.
//
// Ray casts: every enabled ray caster of the world adds its hits to one list. Overlay canvases come
// first (higher sorting order first); then, per camera from the highest depth down, that camera's
// canvases and then its 2D colliders. Within a canvas the topmost graphic comes first; among
// colliders the nearest.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/pointer.h"
#include "engine/platform/input.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Camera;
}

namespace engine::ui {

enum class MoveDirection { Left, Up, Right, Down, None };

struct AxisEventData {
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector;
    bool used = false;
};

struct BaseEventData {
    bool used = false;
    void Use() { used = true; }
};

struct IMoveHandler {
    virtual ~IMoveHandler() = default;
    virtual void OnMove(AxisEventData&) = 0;
};
// Sent to the selection at the start of every event-system frame (the input field types here);
// using the event keeps move, submit and cancel from the selection this frame.
struct IUpdateSelectedHandler {
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData&) = 0;
};

// The input source. The order of these 16 operations is fixed; the module reads nothing else.
class BaseInput {
public:
    BaseInput() = default;
    BaseInput(const BaseInput&) = delete;
    BaseInput& operator=(const BaseInput&) = delete;
    virtual ~BaseInput() = default;

    virtual std::string compositionString();                       // 1
    virtual IMECompositionMode imeCompositionMode();               // 2
    virtual void set_imeCompositionMode(IMECompositionMode mode);  // 3
    virtual Vector2 compositionCursorPos();                        // 4
    virtual void set_compositionCursorPos(Vector2 pos);            // 5
    virtual bool mousePresent();                                   // 6
    virtual bool GetMouseButtonDown(int button);                   // 7
    virtual bool GetMouseButtonUp(int button);                     // 8
    virtual bool GetMouseButton(int button);                       // 9
    virtual Vector2 mousePosition();                               // 10
    virtual Vector2 mouseScrollDelta();                            // 11
    virtual bool touchSupported();                                 // 12
    virtual int touchCount();                                      // 13
    virtual Touch GetTouch(int index);                             // 14
    virtual float GetAxisRaw(const std::string& axisName);         // 15
    virtual bool GetButtonDown(const std::string& buttonName);     // 16

    // The source every module uses until one is given another: the engine's device input, with
    // the arrow keys as "Horizontal" and "Vertical", Return (or keypad Enter) as "Submit", Escape
    // as "Cancel", and no touches.
    static BaseInput& Default();

private:
    friend class UIInputModule;
    // Lets a module notice that its override has gone.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

class BaseRaycaster;

struct RaycastResult {
    Object* gameObject = nullptr;
    BaseRaycaster* module = nullptr;
    float distance = 0;
    int index = 0;  // place in the whole list
    Vector2 screenPosition;
    Vector3 worldPosition;  // 2D-collider hits: the point in the world
};

class BaseRaycaster : public UIBehaviour {
public:
    // Appends the hits at the event's position, this caster's own order (topmost first).
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    virtual Camera* eventCamera() const { return nullptr; }
    // The place of this caster's hits in the list of all hits: lower keys first.
    struct Order {
        int tier;      // 0 overlay canvases, 1 camera-bound
        float camera;  // minus the camera's depth
        int kind;      // 0 graphics, 1 colliders
        int sorting;   // minus the canvas's sorting order
        bool operator<(const Order& o) const;
    };
    virtual Order order() const = 0;
    // The world's enabled ray casters on active objects, in the order they were enabled.
    static std::vector<BaseRaycaster*> All(World& world);
    void OnEnable() override { LiveSet<BaseRaycaster>::Add(this); }
    void OnDisable() override { LiveSet<BaseRaycaster>::Remove(this); }
    void OnDetached() override { LiveSet<BaseRaycaster>::Remove(this); }  // freed without a disable (world torn down)
};

// Hits the graphics of the canvas it sits on: raycast targets whose rect holds the point, inside
// any clip above them, with every canvas group above blocking rays.
class GraphicRaycaster final : public BaseRaycaster {
    ENGINE_COMPONENT(GraphicRaycaster)
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    Order order() const override;
};

// Hits the 2D colliders a camera sees, nearest first; the "Ignore Raycast" layer never takes hits.
class Physics2DRaycaster final : public BaseRaycaster {
    ENGINE_COMPONENT(Physics2DRaycaster)
public:
    int eventMask() const { return m_eventMask; }
    void set_eventMask(int m) { m_eventMask = m; }
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    Order order() const override;
    void fields(Fields& f) override;  // "eventMask"

private:
    int m_eventMask = -1;
};

class UIInputModule;

class EventSystem final : public UIBehaviour {
    ENGINE_COMPONENT(EventSystem)
public:
    // The first enabled event system on an active object of the current world.
    static EventSystem* current();

    Object* currentSelectedGameObject() const { return m_selected.get(); }
    Object* firstSelectedGameObject() const { return m_firstSelected.get(); }
    void set_firstSelectedGameObject(Object* o) { m_firstSelected = Ref<Object>(o); }
    // Deselects the old selection (deselect event), then selects the new one (select event). A
    // selection asked for while one is under way is refused with an error.
    void SetSelectedGameObject(Object* selected);
    bool alreadySelecting() const { return m_selecting; }

    bool sendNavigationEvents() const { return m_sendNavigationEvents; }
    void set_sendNavigationEvents(bool v) { m_sendNavigationEvents = v; }
    int pixelDragThreshold() const { return m_dragThreshold; }
    void set_pixelDragThreshold(int v) { m_dragThreshold = v; }

    // Every hit at the event's position into results (cleared first), in the order above.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer (-1 the mouse, 0.. touches) was over a UI element at the last frame.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    UIInputModule* currentInputModule() const;

    // Lays the canvases out and runs the input module.
    void Update() override;
    void OnEnable() override { LiveSet<EventSystem>::Add(this); }
    void OnDisable() override { LiveSet<EventSystem>::Remove(this); }
    void OnDetached() override { LiveSet<EventSystem>::Remove(this); }  // freed without a disable (world torn down)
    void fields(Fields& f) override;  // "firstSelectedGameObject", "sendNavigationEvents", "pixelDragThreshold"

private:
    Ref<Object> m_selected, m_firstSelected;
    bool m_selecting = false;
    bool m_sendNavigationEvents = true;
    int m_dragThreshold = 10;
};

class UIInputModule final : public UIBehaviour {
    ENGINE_COMPONENT(UIInputModule)
public:
    // The source in use: the override while it lives, else BaseInput::Default().
    BaseInput& input() const;
    BaseInput* inputOverride() const;
    void set_inputOverride(BaseInput* source);

    float inputActionsPerSecond() const { return m_actionsPerSecond; }
    void set_inputActionsPerSecond(float v) { m_actionsPerSecond = v; }
    float repeatDelay() const { return m_repeatDelay; }
    void set_repeatDelay(float v) { m_repeatDelay = v; }

    // One frame of UI input (the event system calls it).
    void Process(EventSystem& es);
    // The object under a pointer at the last frame, null when none.
    Object* PointerEnter(int pointerId) const;

    void OnEnable() override;
    void fields(Fields& f) override;  // "horizontalAxis", "verticalAxis", "submitButton", "cancelButton",
                                      // "inputActionsPerSecond", "repeatDelay"

private:
    struct PointerState {
        Ref<Object> enter, press, rawPress, drag;
        std::vector<Ref<Object>> hovered;
        Vector2 position, pressPosition;
        bool seen = false, dragging = false, eligibleForClick = false;
        int clickCount = 0;
        float clickTime = -100;
    };
    PointerEventData eventData(const PointerState& s, int id, PointerEventData::Button b) const;
    void processPointer(EventSystem& es, int id, PointerEventData::Button button, Vector2 pos, bool pressed,
                        bool released, bool held, Vector2 scroll, bool hover);
    void enterExit(PointerState& s, Object* newEnter, const PointerEventData& ev);
    bool sendMove(EventSystem& es);

    std::string m_horizontalAxis = "Horizontal", m_verticalAxis = "Vertical";
    std::string m_submitButton = "Submit", m_cancelButton = "Cancel";
    float m_actionsPerSecond = 10, m_repeatDelay = 1;
    BaseInput* m_override = nullptr;
    std::weak_ptr<int> m_overrideLife;
    std::map<int, PointerState> m_pointers;
    int m_consecutiveMoves = 0;
    float m_prevActionTime = 0;
    Vector2 m_lastMove;
};

// Sending one event to one object: every enabled handler component on it gets it.
namespace ExecuteEvents {

template <class H> bool CanHandle(const Object* o) {
    if (!o || !o->activeInHierarchy()) return false;
    for (auto& c : o->components())
        if (dynamic_cast<H*>(c.get()) && c->enabled()) return true;
    return false;
}

template <class H, class F> bool Execute(Object* target, F&& fn) {
    if (!CanHandle<H>(target)) return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components())
        if (dynamic_cast<H*>(c.get()) && c->enabled()) handlers.emplace_back(c.get());
    // A handler may destroy or disable others: each is checked as it comes.
    for (auto& h : handlers)
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
    return true;
}

// The first object from target up its parents that has a handler, or null.
template <class H> Object* GetEventHandler(Object* target) {
    for (Object* o = target; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (CanHandle<H>(o)) return o;
    return nullptr;
}

// Sends to the first object up from target that has a handler; returns it, or null.
template <class H, class F> Object* ExecuteHierarchy(Object* target, F&& fn) {
    Object* o = GetEventHandler<H>(target);
    if (o) Execute<H>(o, fn);
    return o;
}

}  // namespace ExecuteEvents

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::MoveDirection, Left, Up, Right, Down, None)
