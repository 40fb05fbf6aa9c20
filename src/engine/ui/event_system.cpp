/*
 * Turns polled input into pointer, drag, click, scroll, selection and navigation events on scene
 * objects. The acting event system's update refreshes the canvases and hands over to the input
 * module on its own object. The module reads its input source, has the event system gather hits
 * from the world's ray casters in front-to-back order, and sends events to the front hit. State
 * kept per pointer id ties a press to the drag, release and click of later frames. Navigation
 * comes after the pointers and goes to the selected object, so a click can change who receives it.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_render.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(GraphicRaycaster)
ENGINE_REGISTER_COMPONENT(Physics2DRaycaster)
ENGINE_REGISTER_COMPONENT(EventSystem)
ENGINE_REGISTER_COMPONENT(UIInputModule)

// ---- the default input source ----------------------------------------------------------------

std::string BaseInput::compositionString() { return Input::compositionString(); }
IMECompositionMode BaseInput::imeCompositionMode() { return Input::imeCompositionMode(); }
void BaseInput::set_imeCompositionMode(IMECompositionMode m) { Input::set_imeCompositionMode(m); }
Vector2 BaseInput::compositionCursorPos() { return Input::compositionCursorPos(); }
void BaseInput::set_compositionCursorPos(Vector2 p) { Input::set_compositionCursorPos(p); }
bool BaseInput::mousePresent() { return Input::mousePresent(); }
bool BaseInput::GetMouseButtonDown(int b) { return Input::GetMouseButtonDown(b); }
bool BaseInput::GetMouseButtonUp(int b) { return Input::GetMouseButtonUp(b); }
bool BaseInput::GetMouseButton(int b) { return Input::GetMouseButton(b); }
Vector2 BaseInput::mousePosition() { return Input::mousePosition(); }
Vector2 BaseInput::mouseScrollDelta() { return Input::mouseScrollDelta(); }
// The default source offers no touches, so when it reports no mouse either, Process handles no
// pointer. Touch input has to come from an override.
bool BaseInput::touchSupported() { return false; }
int BaseInput::touchCount() { return 0; }
Touch BaseInput::GetTouch(int) {
    Touch t;
    t.fingerId = -1;
    return t;
}

float BaseInput::GetAxisRaw(const std::string& name) {
    // Opposite keys held together cancel out: 1 - 1 = 0.
    auto axis = [](KeyCode minus, KeyCode plus) {
        return (Input::GetKey(plus) ? 1.0f : 0.0f) - (Input::GetKey(minus) ? 1.0f : 0.0f);
    };
    // These two names read the arrow keys directly; other names go to Input's own axes.
    if (name == "Horizontal") return axis(KeyCode::LeftArrow, KeyCode::RightArrow);
    if (name == "Vertical") return axis(KeyCode::DownArrow, KeyCode::UpArrow);
    return Input::GetAxisRaw(name);
}

bool BaseInput::GetButtonDown(const std::string& name) {
    if (name == "Submit") return Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter);
    if (name == "Cancel") return Input::GetKeyDown(KeyCode::Escape);
    return Input::GetButtonDown(name);
}

BaseInput& BaseInput::Default() {
    static BaseInput source;
    return source;
}

// ---- ray casters -----------------------------------------------------------------------------

bool BaseRaycaster::Order::operator<(const Order& o) const {
    // The lower order sorts first and its hits land in front. Later keys matter only when the
    // earlier ones tie.
    if (tier != o.tier) return tier < o.tier;
    if (camera != o.camera) return camera < o.camera;
    if (kind != o.kind) return kind < o.kind;
    return sorting < o.sorting;
}

std::vector<BaseRaycaster*> BaseRaycaster::All(World& world) { return LiveSet<BaseRaycaster>::In(world); }

// Null for a canvas in another render mode, and also for a camera canvas whose camera isn't set.
// order() puts both in tier 0, but Raycast adds nothing for the second.
Camera* GraphicRaycaster::eventCamera() const {
    auto* c = GetComponent<Canvas>();
    return c && c->renderMode() == RenderMode::ScreenSpaceCamera ? c->worldCamera() : nullptr;
}

BaseRaycaster::Order GraphicRaycaster::order() const {
    auto* c = GetComponent<Canvas>();
    Camera* cam = eventCamera();
    // Depth and sorting order are negated because larger values belong in front: sorting order 5
    // becomes -5 and goes before -2. A canvas without a camera gets tier 0, ahead of all camera
    // casters.
    return {cam ? 1 : 0, cam ? -cam->depth() : 0.0f, 0, c ? -c->sortingOrder() : 0};
}

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    if (canvas->renderMode() == RenderMode::ScreenSpaceCamera && !canvas->worldCamera()) return;
    // Canvas rectangles are in unscaled units: at scale factor 2 the pointer at (200, 100) is
    // tested as (100, 50). The result still reports the unscaled screen position.
    const float s = float(canvas->scaleFactor());
    const Vector2 p{e.position.x / s, e.position.y / s};
    // Hits are appended to those of earlier casters, so the reversal below must start here or it
    // would shuffle theirs too.
    const size_t first = results.size();
    WalkCanvas(*canvas, [&](const CanvasNode& n, Graphic& g) {
        if (!g.raycastTarget() || !n.blocksRaycasts || !n.canvasRect.Contains(p)) return;
        if (n.clipped && !n.clip.Contains(p)) return;
        RaycastResult r;
        r.gameObject = n.object;
        r.module = this;
        r.screenPosition = e.position;
        results.push_back(r);
    });
    // Drawn last is on top: first in the list.
    std::reverse(results.begin() + std::ptrdiff_t(first), results.end());
}

void Physics2DRaycaster::fields(Fields& f) { f("eventMask", m_eventMask); }

Camera* Physics2DRaycaster::eventCamera() const { return GetComponent<Camera>(); }

BaseRaycaster::Order Physics2DRaycaster::order() const {
    Camera* cam = eventCamera();
    // Kind 1 puts colliders behind a canvas drawn by a camera of equal depth, whose kind is 0. A
    // camera of greater depth still wins over both.
    return {1, cam ? -cam->depth() : 0.0f, 1, 0};
}

void Physics2DRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) {
    Camera* cam = eventCamera();
    if (!cam || !cam->isActiveAndEnabled()) return;
    // The right and top limits are excluded: for a camera 640 pixels wide, x = 639 passes and x =
    // 640 doesn't.
    if (e.position.x < 0 || e.position.y < 0 || e.position.x >= float(cam->pixelWidth()) ||
        e.position.y >= float(cam->pixelHeight()))
        return;
    Vector3 w = cam->ScreenToWorldPoint({e.position.x, e.position.y, 0});
    // A collider's layer must be in all three masks, so a layer the camera doesn't draw can't be
    // hit through it.
    const int mask = m_eventMask & cam->cullingMask() & LayerMask::kDefaultRaycastLayers;
    // Hits keep the order in which the overlap query returns them. The distance is recorded for
    // readers of the result; RaycastAll doesn't sort by it.
    for (Collider2D* c : Physics2D::OverlapPointAll({w.x, w.y}, mask)) {
        RaycastResult r;
        r.gameObject = &c->gameObject();
        r.module = this;
        // Depth along z only: a camera at z = -10 and a collider at z = 0 give 10.
        r.distance = c->transform().position().z - cam->transform().position().z;
        r.screenPosition = e.position;
        r.worldPosition = {w.x, w.y, c->transform().position().z};
        results.push_back(r);
    }
}

// ---- the event system ------------------------------------------------------------------------

void EventSystem::fields(Fields& f) {
    f("firstSelectedGameObject", m_firstSelected);
    f("sendNavigationEvents", m_sendNavigationEvents);
    f("pixelDragThreshold", m_dragThreshold);
}

EventSystem* EventSystem::current() {
    World* w = World::current();
    if (!w) return nullptr;
    // The first listed event system of the current world is the acting one; Update makes the
    // others of that world idle.
    for (EventSystem* es : LiveSet<EventSystem>::list())
        if (es->gameObject().world() == w) return es;
    return nullptr;
}

void EventSystem::SetSelectedGameObject(Object* selected) {
    // Handlers run below while the flag is set. An OnSelect or OnDeselect that calls back in is
    // refused here, so a selection change can't start in the middle of another.
    if (m_selecting) {
        Log::Error(std::string("Attempting to select ") + (selected ? selected->name : "nothing") +
                   " while already selecting an object.");
        return;
    }
    // Selecting the same object again sends no events.
    if (selected == m_selected.get()) return;
    m_selecting = true;
    Object* old = m_selected.get();
    ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    // Changed between the two calls: during OnDeselect the old object is still the selected one,
    // during OnSelect the new one is.
    m_selected = Ref<Object>(selected);
    ExecuteEvents::Execute<ISelectHandler>(selected, [](ISelectHandler& h) { h.OnSelect(); });
    m_selecting = false;
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const {
    // The list is emptied once here, since the casters only append.
    results.clear();
    World* w = gameObject().world();
    if (!w) return;
    auto casters = BaseRaycaster::All(*w);
    // Stable, so casters with equal order keep the order in which they were listed.
    std::stable_sort(casters.begin(), casters.end(),
                     [](BaseRaycaster* a, BaseRaycaster* b) { return a->order() < b->order(); });
    for (BaseRaycaster* r : casters) r->Raycast(e, results);
    // The index is the place in the merged list, 0 being the front hit that processPointer acts
    // on.
    for (size_t i = 0; i < results.size(); ++i) results[i].index = int(i);
}

UIInputModule* EventSystem::currentInputModule() const {
    auto* m = GetComponent<UIInputModule>();
    // A disabled module counts as none: Update then sends no events and IsPointerOverGameObject is
    // false.
    return m && m->enabled() ? m : nullptr;
}

// Mouse ids are -1 for left, -2 for right and -3 for middle. Only -1 follows hovering, so the
// other two give false even when the mouse is over something.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    UIInputModule* m = currentInputModule();
    return m && m->PointerEnter(pointerId) != nullptr;
}

void EventSystem::Update() {
    if (EventSystem::current() != this) return;  // one event system runs the UI
    // Must come before the module runs, because its ray casts test the canvas rectangles.
    Canvas::ForceUpdateCanvases();
    if (UIInputModule* m = currentInputModule()) m->Process(*this);
}

// ---- the input module ------------------------------------------------------------------------

void UIInputModule::fields(Fields& f) {
    f("horizontalAxis", m_horizontalAxis);
    f("verticalAxis", m_verticalAxis);
    f("submitButton", m_submitButton);
    f("cancelButton", m_cancelButton);
    f("inputActionsPerSecond", m_actionsPerSecond);
    f("repeatDelay", m_repeatDelay);
}

// The raw pointer is handed out only while the source's life token exists. After that, or with no
// override set, the result is null and input() falls back to the default source.
BaseInput* UIInputModule::inputOverride() const { return m_overrideLife.expired() ? nullptr : m_override; }

// The module doesn't own the source; it keeps a weak reference to its token to notice when it's
// gone.
void UIInputModule::set_inputOverride(BaseInput* source) {
    m_override = source;
    m_overrideLife = source ? std::weak_ptr<int>(source->m_life) : std::weak_ptr<int>();
}

BaseInput& UIInputModule::input() const {
    BaseInput* o = inputOverride();
    return o ? *o : BaseInput::Default();
}

void UIInputModule::OnEnable() {
    // Starting the module selects the first selected object, so the keyboard has a place to start.
    if (auto* es = GetComponent<EventSystem>(); es && es->firstSelectedGameObject() && !es->currentSelectedGameObject())
        es->SetSelectedGameObject(es->firstSelectedGameObject());
}

Object* UIInputModule::PointerEnter(int id) const {
    // Looked up with find, so asking about an unknown id doesn't create state for it.
    auto it = m_pointers.find(id);
    return it == m_pointers.end() ? nullptr : it->second.enter.get();
}

// Copies the state as it is now, so a later change to the state doesn't show in an event already
// built. Movement and scroll aren't part of the state; processPointer adds them.
PointerEventData UIInputModule::eventData(const PointerState& s, int id, PointerEventData::Button b) const {
    PointerEventData e;
    e.position = s.position;
    e.pressPosition = s.pressPosition;
    e.button = b;
    e.pointerId = id;
    e.clickCount = s.clickCount;
    e.pointerPress = s.press.get();
    e.pointerEnter = s.enter.get();
    e.rawPointerPress = s.rawPress.get();
    e.pointerDrag = s.drag.get();
    e.dragging = s.dragging;
    e.eligibleForClick = s.eligibleForClick;
    return e;
}

// Moves the hover from the old target to the new one, treating ancestors as entered too. If the
// pointer goes from C (under B, under A) to D (under A), B and C get an exit, A stays entered
// without an event, and D gets an enter.
void UIInputModule::enterExit(PointerState& s, Object* newEnter, const PointerEventData& ev) {
    // A null target goes on even if the stored one already reads null, since ancestors left in the
    // hovered list may still need their exit.
    if (s.enter.get() == newEnter && newEnter) return;
    // The objects from the new target up; those also above the old target stay entered.
    std::vector<Object*> chain;
    for (Object* o = newEnter; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        chain.push_back(o);
    std::vector<Ref<Object>> keep;
    for (auto& h : s.hovered) {
        Object* o = h.get();
        if (!o) continue;
        if (std::find(chain.begin(), chain.end(), o) != chain.end()) {
            keep.push_back(h);
            continue;
        }
        // A separate copy for each object, so what one handler changes doesn't reach the next. It
        // still names the old target as the entered object.
        PointerEventData e = ev;
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    }
    // Walks the chain backwards, from the root down, so a parent is entered before its child.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Object* o = *it;
        if (std::any_of(keep.begin(), keep.end(), [o](const Ref<Object>& k) { return k.get() == o; })) continue;
        keep.emplace_back(o);
        PointerEventData e = ev;
        e.pointerEnter = newEnter;
        ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
    }
    // Stored after the handlers have run: until then PointerEnter still reports the old target.
    s.hovered = std::move(keep);
    s.enter = Ref<Object>(newEnter);
}

// Runs one pointer through hover, press, drag start, drag, release and scroll, in that order.
// Several flags may be set in one frame: a press and release together send down, up and, on the
// same target, a click.
void UIInputModule::processPointer(EventSystem& es, int id, PointerEventData::Button button, Vector2 pos, bool pressed,
                                   bool released, bool held, Vector2 scroll, bool hover) {
    PointerState& s = m_pointers[id];
    if (!pressed && !released && !held && !hover && !s.press && !s.drag) return;  // an idle extra button
    // A pointer seen for the first time has no earlier position, so its movement is zero instead
    // of a jump from the origin.
    const Vector2 delta = s.seen ? Vector2{pos.x - s.position.x, pos.y - s.position.y} : Vector2{};
    s.position = pos;
    s.seen = true;

    // Built after the new position is stored, because the ray casters read the position from this
    // event.
    PointerEventData probe = eventData(s, id, button);
    std::vector<RaycastResult> hits;
    es.RaycastAll(probe, hits);
    Object* over = hits.empty() ? nullptr : hits.front().gameObject;
    // Comes before the press, so an object is entered before it gets its pointer down.
    if (hover) enterExit(s, over, probe);

    // Called anew in each phase, since the state changes on the way: OnBeginDrag sees dragging
    // false, the OnDrag after it sees true.
    auto data = [&] {
        PointerEventData e = eventData(s, id, button);
        e.delta = delta;
        e.scrollDelta = scroll;
        return e;
    };

    if (pressed) {
        s.pressPosition = pos;
        s.eligibleForClick = true;
        s.dragging = false;
        // Pressing somewhere else drops the selection.
        if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != es.currentSelectedGameObject())
            es.SetSelectedGameObject(nullptr);
        PointerEventData e = data();
        // The stored raw target is updated only after the handlers, so the event is given the new
        // one by hand.
        e.rawPointerPress = over;
        Object* took = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) {
            h.OnPointerDown(e);
        });
        // An object that handles clicks but not pointer down still becomes the pressed one, or it
        // could never be clicked.
        if (!took) took = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        const float now = Time::unscaledTime;
        s.clickCount = (took && took == s.press.get() && now - s.clickTime < 0.3f) ? s.clickCount + 1 : 1;
        s.clickTime = now;
        s.press = Ref<Object>(took);
        s.rawPress = Ref<Object>(over);
        // Only remembered for now; the object hears of a drag once the pointer has moved far
        // enough.
        s.drag = Ref<Object>(ExecuteEvents::GetEventHandler<IDragHandler>(over));
    }

    if (held && !pressed && s.drag && !s.dragging) {
        float dx = pos.x - s.pressPosition.x, dy = pos.y - s.pressPosition.y;
        float t = float(es.pixelDragThreshold());
        // Compares squares to spare the root: with a threshold of 10, a move of (6, 8) gives 36 +
        // 64 = 100 and starts the drag.
        if (dx * dx + dy * dy >= t * t) {
            PointerEventData e = data();
            ExecuteEvents::Execute<IBeginDragHandler>(s.drag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            s.dragging = true;
            // A pressed object other than the dragged one, such as a button inside a scrolling
            // list, gets its pointer up now and is forgotten, so the release won't send it a
            // second one.
            if (s.press && s.press.get() != s.drag.get()) {
                PointerEventData u = data();
                ExecuteEvents::Execute<IPointerUpHandler>(s.press.get(),
                                                          [&](IPointerUpHandler& h) { h.OnPointerUp(u); });
                s.press = nullptr;
            }
            // A press that became a drag no longer clicks, even if it ends on the object where it
            // began.
            s.eligibleForClick = false;
        }
    }
    // Not an else branch: on the frame that starts the drag, OnDrag follows OnBeginDrag at once if
    // the pointer moved in that frame.
    if (held && !pressed && s.dragging && s.drag && (delta.x != 0 || delta.y != 0)) {
        PointerEventData e = data();
        ExecuteEvents::Execute<IDragHandler>(s.drag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
    }

    if (released) {
        // Built before the targets are cleared below, so the up, click and end-drag handlers still
        // see them.
        PointerEventData e = data();
        ExecuteEvents::Execute<IPointerUpHandler>(s.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        Object* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        // A click needs the release point to lead to the same object that took the press. Letting
        // go elsewhere sends only the pointer up.
        if (s.press && s.press.get() == clickHandler && s.eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(s.press.get(),
                                                         [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        if (s.dragging && s.drag)
            ExecuteEvents::Execute<IEndDragHandler>(s.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
        s.press = nullptr;
        s.rawPress = nullptr;
        s.drag = nullptr;
        s.dragging = false;
        s.eligibleForClick = false;
    }

    if (scroll.x != 0 || scroll.y != 0) {
        PointerEventData e = data();
        // Scrolling goes to what is under the pointer now, not to the pressed or dragged object.
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(e); });
    }
}

// Sends at most one move per call and returns whether a handler marked it used, in which case
// Process skips submit and cancel.
bool UIInputModule::sendMove(EventSystem& es) {
    BaseInput& in = input();
    Vector2 move{in.GetAxisRaw(m_horizontalAxis), in.GetAxisRaw(m_verticalAxis)};
    if (std::fabs(move.x) < 1e-6f && std::fabs(move.y) < 1e-6f) {
        // Back at rest, the next push counts as fresh and acts without waiting.
        m_consecutiveMoves = 0;
        m_lastMove = {};
        return false;
    }
    const float now = Time::unscaledTime;
    const bool fresh = m_lastMove.x == 0 && m_lastMove.y == 0;
    // The dot product is positive for directions less than 90 degrees apart. After (1, 0), a push
    // of (1, 1) gives 1 and has to wait as a repeat; (0, 1) gives 0 and acts at once.
    const bool similar = move.x * m_lastMove.x + move.y * m_lastMove.y > 0;
    bool allow = fresh || !similar;
    if (!allow) {
        // The first repeat waits for the repeat delay, later ones for the action rate: 10 actions
        // per second means 0.1 seconds. The lower bound keeps a rate of zero from dividing by
        // zero.
        float wait = m_consecutiveMoves == 1 ? m_repeatDelay : 1.0f / std::max(1e-3f, m_actionsPerSecond);
        allow = now >= m_prevActionTime + wait;
    }
    if (!allow) return false;
    AxisEventData a;
    a.moveVector = move;
    constexpr float dead = 0.6f;
    // The stronger axis decides and must pass 0.6: (0.5, 0.2) gives no direction. Equal strengths
    // go to the vertical axis, so (1, 1) is Up.
    if (std::fabs(move.x) > std::fabs(move.y))
        a.moveDir = move.x > dead ? MoveDirection::Right : move.x < -dead ? MoveDirection::Left : MoveDirection::None;
    else
        a.moveDir = move.y > dead ? MoveDirection::Up : move.y < -dead ? MoveDirection::Down : MoveDirection::None;
    if (a.moveDir == MoveDirection::None) {
        // The last move isn't stored here, so an axis rising slowly from rest stays fresh and acts
        // as soon as it passes the dead zone.
        m_consecutiveMoves = 0;
        return false;
    }
    // With nothing selected, the first move only selects the starting object and sends no OnMove.
    // It still counts for the repeat timing below.
    if (!es.currentSelectedGameObject() && es.firstSelectedGameObject())
        es.SetSelectedGameObject(es.firstSelectedGameObject());
    else
        ExecuteEvents::Execute<IMoveHandler>(es.currentSelectedGameObject(), [&](IMoveHandler& h) { h.OnMove(a); });
    // A change of direction restarts the count, so the longer first wait applies again.
    if (!similar) m_consecutiveMoves = 0;
    ++m_consecutiveMoves;
    m_prevActionTime = now;
    m_lastMove = move;
    return a.used;
}

// The selected object is served first, then the pointers, then navigation.
void UIInputModule::Process(EventSystem& es) {
    BaseInput& in = input();
    bool used = false;
    if (Object* sel = es.currentSelectedGameObject()) {
        BaseEventData e;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
        // An event used here, as by a text field taking keys, holds back move, submit and cancel
        // for this frame. Pointers are processed all the same.
        used = e.used;
    }

    // Touches are read only when there is no mouse; the two are never mixed in one frame.
    if (!in.mousePresent()) {
        const int n = in.touchCount();
        for (int i = 0; i < n; ++i) {
            Touch t = in.GetTouch(i);
            const bool down = t.phase == TouchPhase::Began;
            const bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            processPointer(es, t.fingerId, PointerEventData::Button::Left, t.position, down, up, !up, {}, true);
            if (up) {
                PointerState& s = m_pointers[t.fingerId];
                // A lifted finger is over nothing, so what it had entered gets an exit. This must
                // precede the erase, which destroys the state that s refers to.
                enterExit(s, nullptr, eventData(s, t.fingerId, PointerEventData::Button::Left));
                m_pointers.erase(t.fingerId);
            }
        }
    } else {
        const Vector2 pos = in.mousePosition();
        const Vector2 scroll = in.mouseScrollDelta();
        // The order must match the button numbers passed to the input source: 0 left, 1 right, 2
        // middle.
        static constexpr PointerEventData::Button kButtons[] = {PointerEventData::Button::Left,
                                                                PointerEventData::Button::Right,
                                                                PointerEventData::Button::Middle};
        // Each button is a pointer of its own with its own press and drag. Hover and scroll go
        // with the left one only, or they would be sent three times a frame.
        for (int b = 0; b < 3; ++b)
            processPointer(es, -1 - b, kButtons[b], pos, in.GetMouseButtonDown(b), in.GetMouseButtonUp(b),
                           in.GetMouseButton(b), b == 0 ? scroll : Vector2{}, b == 0);
    }

    if (!es.sendNavigationEvents() || used) return;
    if (sendMove(es)) return;
    // Read again, because the pointer events or the move may have changed the selection since the
    // start.
    if (Object* sel = es.currentSelectedGameObject()) {
        if (in.GetButtonDown(m_submitButton))
            ExecuteEvents::Execute<ISubmitHandler>(sel, [](ISubmitHandler& h) { h.OnSubmit(); });
        // The selection is fetched once more below, since OnSubmit may have changed it.
        if (in.GetButtonDown(m_cancelButton))
            ExecuteEvents::Execute<ICancelHandler>(es.currentSelectedGameObject(),
                                                   [](ICancelHandler& h) { h.OnCancel(); });
    }
}

}  // namespace engine::ui
