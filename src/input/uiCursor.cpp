/*
 * Builds and drives the on-screen pointer. Each Update takes the input handler's cursor position,
 * picks a state from what lies under the pointer, then advances the tint fade and the frame strip.
 * Visibility follows a separate path: a change of device family reaches RefreshCursorVisibility
 * through a listener, and ShowCursor then sets both the object's active flag and the system lock.
 * Tint, frame and image visibility are held in fields and pushed to the images by the small show
 * methods.
 */
#include "input/uiCursor.h"

#include "engine/math/mathf.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/sprite.h"
#include "input/inputHandler.h"
#include "stage/stageServices.h"

using engine::Cursor;
using engine::CursorLockMode;
using Type = input_types::ControllerInputType;

ENGINE_REGISTER_COMPONENT(uiCursor)
ENGINE_REGISTER_COMPONENT(simpleCursorScript)

void uiCursor::fields(engine::Fields& f) {
    f("m_cursor", m_cursor);
    f("m_cursorFill", m_cursorFill);
    f("m_cursorFrames", m_cursorFrames);
    f("m_normal", m_normal);
    f("m_bright", m_bright);
    f("m_invalid", m_invalid);
    f("behaviour", behaviour);
}

namespace {

engine::ui::RectTransform* uiElement(engine::World& world, const std::string& name, engine::Object* parent) {
    engine::Object* o = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    return o->AddComponent<engine::ui::RectTransform>();
}

// A pointer image: its art's own size, the tip (top left) at the element's anchored position.
engine::ui::Image* pointerImage(engine::World& world, const std::string& name, engine::Object* parent,
                                std::shared_ptr<engine::Sprite> sprite) {
    auto* rt = uiElement(world, name, parent);
    // Anchors and pivot all sit at the top left, so the art extends right and down from the
    // parent's point.
    rt->set_anchorMin({0, 1});
    rt->set_anchorMax({0, 1});
    rt->set_pivot({0, 1});
    auto* image = rt->gameObject().AddComponent<engine::ui::Image>();
    image->set_raycastTarget(false);
    image->set_sprite(std::move(sprite));
    image->SetNativeSize();
    return image;
}

}  // namespace

uiCursor* uiCursor::CreatePersistent(engine::World& _world) {
    engine::RegisterSpriteLoader();
    auto* canvasRect = uiElement(_world, "CursorCanvas", nullptr);
    engine::Object* canvasObject = &canvasRect->gameObject();
    _world.DontDestroyOnLoad(canvasObject);
    auto* canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    canvas->set_renderMode(engine::ui::RenderMode::ScreenSpaceOverlay);
    canvas->set_sortingOrder(32767);  // over every other interface; no ray caster, so it takes no pointer

    // The cursor's rect is a point at the canvas's centre; its images hang from it.
    auto* rt = uiElement(_world, "Cursor", canvasObject);
    rt->set_sizeDelta({0, 0});
    std::vector<std::shared_ptr<engine::Sprite>> frames;
    for (int i = 0; i < 6; ++i)
        if (auto s = engine::Assets::Load<engine::Sprite>("sprites/cursor.png#frame" + std::to_string(i)))
            frames.push_back(std::move(s));
    // The fill first, so the strip's outline and click flash draw over it.
    engine::ui::Image* fill = pointerImage(_world, "Fill", &rt->gameObject(),
                                           engine::Assets::Load<engine::Sprite>("sprites/cursor.png#fill"));
    engine::ui::Image* frame = pointerImage(_world, "Frame", &rt->gameObject(), frames.empty() ? nullptr : frames[0]);
    auto* c = rt->gameObject().AddComponent<uiCursor>();
    c->m_cursorFill = fill;
    c->m_cursor = frame;
    c->m_cursorFrames = std::move(frames);
    // The images and frames were assigned after the component was added, so the current state is
    // pushed to them here.
    c->showFrame();
    c->showFill();
    c->showImages();
    // The value is unchanged, but the call also gives the new canvas its scale factor.
    c->set_pixelSize(static_cast<int>(c->m_pixelSize));
    return c;
}

engine::ui::Canvas* uiCursor::canvas() const {
    auto* rt = m_cursorTransform.get();
    return rt ? rt->canvas() : nullptr;
}

void uiCursor::Awake() {
    m_cursorTransform = GetComponent<engine::ui::RectTransform>();
    if (!m_cursor) m_cursor = GetComponent<engine::ui::Image>();
    m_fillColor = m_normal;
    m_lastColor = m_normal;
    showFrame();  // a cursor made from data shows its first frame at once
    showFill();
    // The listener captures this, so the handle is kept for OnDestroy to remove it; otherwise a
    // later device change would call into a destroyed cursor.
    m_listener = inputHandler::OnControllerInputTypeChanged.AddListener([this] { RefreshCursorVisibility(); });
    RefreshCursorVisibility();
}

void uiCursor::OnDestroy() { inputHandler::OnControllerInputTypeChanged.RemoveListener(m_listener); }

// Mouse events stay off from enabling until the next LateUpdate, so the frame in which the cursor
// appears does not act on them.
void uiCursor::OnEnable() { m_nextFrameLock = true; }
void uiCursor::LateUpdate() { m_nextFrameLock = false; }

bool uiCursor::AreMouseEventsActive() const { return gameObject().activeInHierarchy() && !m_nextFrameLock; }

void uiCursor::set_Behaviour(CursorBehaviour v) {
    if (v == behaviour) return;
    behaviour = v;
    RefreshCursorVisibility();
}

void uiCursor::set_IsConfined(bool v) {
    // Stored even while the object is inactive; the lock itself is then applied by the next
    // ShowCursor through applyLock.
    isConfined = v;
    if (!gameObject().activeInHierarchy()) return;
    if (isConfined && m_confineInGame) {
        Cursor::set_lockState(CursorLockMode::None);
        Cursor::set_lockState(CursorLockMode::Confined);
    } else {
        Cursor::set_lockState(CursorLockMode::None);
    }
}

void uiCursor::set_pixelSize(int v) {
    if (v < 1) return;  // a scale below one art pixel a screen pixel is no pixel scale
    m_pixelSize = static_cast<float>(v);
    // The reciprocal turns screen pixels into art pixels in SetCursorPosition: size 2 gives 0.5.
    m_pixelDivision = 1.0f / static_cast<float>(v);
    // The canvas follows, so a whole local unit stays one art pixel on screen.
    if (engine::ui::Canvas* c = canvas()) c->set_scaleFactor(v);
}

void uiCursor::applyLock() {
    Cursor::set_lockState(isConfined && m_confineInGame ? CursorLockMode::Confined : CursorLockMode::None);
}

void uiCursor::ShowCursor(bool v) {
    gameObject().SetActive(v);
    m_cursorInUse = v;
    // Hiding for a gamepad locks the system pointer, while hiding for touch keeps the ordinary
    // confined or free lock.
    if (!v && inputHandler::CurrentControllerInputType() == Type::Gamepad)
        Cursor::set_lockState(CursorLockMode::Locked);
    else
        applyLock();
}

void uiCursor::RefreshCursorVisibility() {
    // Under Custom behaviour visibility is left to whoever set it, and without an input handler
    // there is no device family to follow. An Unknown family also changes nothing.
    if (behaviour == CursorBehaviour::Custom || !inputHandler::state().m_instance.get()) return;
    switch (inputHandler::CurrentControllerInputType()) {
        case Type::Gamepad:
        case Type::Touch: ShowCursor(false); break;
        case Type::Keyboard: ShowCursor(true); break;
        case Type::Unknown: break;
    }
}

void uiCursor::SetCursorPosition(float x, float y) {
    // The canvas is scaled by the pixel size, so whole local units are whole art pixels.
    const float lx = engine::Round((x - static_cast<float>(engine::Screen::width()) / 2.0f) * m_pixelDivision);
    const float ly = engine::Round((y - static_cast<float>(engine::Screen::height()) / 2.0f) * m_pixelDivision);
    transform().set_localPosition({lx, ly, 0});
    if (auto* rt = m_cursorTransform.get()) rt->set_anchoredPosition({lx, ly});
}

void uiCursor::SetCursorState(cursorState s) {
    // Done before the early return, so the system pointer is hidden again on every call, even when
    // the state has not changed.
    Cursor::set_visible(false);
    if (s == m_lastState) return;
    if (m_lastState == cursorState::hide) {
        m_imagesEnabled = true;
        showImages();
    }
    m_fillChange = true;
    m_fillLerp = 0;
    m_lastState = s;
    // The fade starts from the colour now shown, so a state change in the middle of a fade causes
    // no jump.
    m_lastColor = m_fillColor;
    m_nextColor = s == cursorState::use || s == cursorState::valid ? m_bright : m_normal;
    if (s == cursorState::hide) {
        m_imagesEnabled = false;
        showImages();
    }
}

void uiCursor::showFrame() {
    // An index outside the strip keeps the last shown frame, and with no frames at all the image
    // keeps its own sprite.
    if (m_frame >= 0 && m_frame < static_cast<int>(m_cursorFrames.size()))
        m_shownFrame = m_cursorFrames[static_cast<size_t>(m_frame)];
    if (auto* image = m_cursor.get(); image && m_shownFrame) image->set_sprite(m_shownFrame);
}

void uiCursor::showFill() {
    if (auto* image = m_cursorFill.get()) image->set_color(m_fillColor);
}

void uiCursor::showImages() {
    // Only the images are switched, not the object, so Update keeps running and can leave the hide
    // state again.
    if (auto* image = m_cursor.get()) image->set_enabled(m_imagesEnabled);
    if (auto* image = m_cursorFill.get()) image->set_enabled(m_imagesEnabled);
}

void uiCursor::Update() {
    const float dt = engine::Time::deltaTime;
    // Custom skips both position and state, ManualCursorState follows the pointer but leaves the
    // state to its callers, and Default does both.
    if (behaviour != CursorBehaviour::Custom && inputHandler::state().m_instance.get()) {
        SetCursorPosition(inputHandler::Frame().cursor.x, inputHandler::Frame().cursor.y);
        if (behaviour == CursorBehaviour::Default)
            SetCursorState(inputHandler::IsPointerOverObject() ? cursorState::valid : cursorState::none);
    }
    if (m_fillChange) {
        // A fade lasts about 0.1 s: with dt = 0.05 the first frame reaches 0.5 and the second
        // finishes. Only t is clamped, so the raw sum can pass 1 and end the fade.
        m_fillLerp += dt * 10.0f;
        const float t = engine::Clamp01(m_fillLerp);
        m_fillColor = {m_lastColor.r + (m_nextColor.r - m_lastColor.r) * t,
                       m_lastColor.g + (m_nextColor.g - m_lastColor.g) * t,
                       m_lastColor.b + (m_nextColor.b - m_lastColor.b) * t,
                       m_lastColor.a + (m_nextColor.a - m_lastColor.a) * t};
        showFill();
        if (m_fillLerp >= 1) m_fillChange = false;
    }
    const bool use = m_lastState == cursorState::use;
    // The use state plays forward to frame 3 and rests there; leaving it steps back to 0. A click
    // runs on to the end of the strip: with six frames, from 0 it shows 1 to 5, then wraps to 0
    // and clears m_click. The timer runs only while a step is due, at about 15 steps a second.
    if ((use && m_frame < 3) || (!use && m_frame > 0) || m_click) {
        m_frameTimer -= dt;
        if (m_frameTimer <= 0) {
            m_frameTimer = 0.0666f;
            if (use || m_click) {
                if (++m_frame >= static_cast<int>(m_cursorFrames.size())) {
                    m_frame = 0;
                    m_click = false;
                }
            } else {
                --m_frame;
            }
            showFrame();
        }
    }
}

void simpleCursorScript::Start() {
    m_cursor = stageServices::GetCursor();
    uiCursor* c = m_cursor.get();
    // A cursor already on Default is left alone, and a missing one is skipped.
    if (c && c->Behaviour() != uiCursor::CursorBehaviour::Default) {
        c->set_Behaviour(uiCursor::CursorBehaviour::Default);
        c->RefreshCursorVisibility();
    }
}
