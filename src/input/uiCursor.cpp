#include "input/uiCursor.h"

#include "engine/math/mathf.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/sprite.h"
#include "input/inputHandler.h"
#include "state/gameStateScript.h"

using engine::Cursor;
using engine::CursorLockMode;
using Type = input_types::ControllerInputType;

ENGINE_REGISTER_COMPONENT(uiCursor)
ENGINE_REGISTER_COMPONENT(simpleCursorScript)

void uiCursor::fields(engine::Fields& f) {
  f("m_cursorFrames", m_cursorFrames);
  f("m_fillSprite", m_fillSprite);
  f("m_normal", m_normal);
  f("m_bright", m_bright);
  f("m_invalid", m_invalid);
  f("behaviour", behaviour);
}

uiCursor* uiCursor::CreatePersistent(engine::World& _world) {
  engine::RegisterSpriteLoader();
  engine::Object* o = _world.CreateObject("Cursor");
  _world.DontDestroyOnLoad(o);
  auto* c = o->AddComponent<uiCursor>();
  for (int i = 0; i < 6; ++i)
    if (auto s = engine::Assets::Load<engine::Sprite>("sprites/cursor.png#frame" + std::to_string(i)))
      c->m_cursorFrames.push_back(std::move(s));
  c->m_fillSprite = engine::Assets::Load<engine::Sprite>("sprites/cursor.png#fill");
  c->showFrame();
  // LATER: drawn on a screen canvas scaled by the pixel size.
  return c;
}

void uiCursor::Awake() {
  m_fillColor = m_normal;
  m_lastColor = m_normal;
  m_listener = inputHandler::OnControllerInputTypeChanged.AddListener([this] { RefreshCursorVisibility(); });
  RefreshCursorVisibility();
}

void uiCursor::OnDestroy() { inputHandler::OnControllerInputTypeChanged.RemoveListener(m_listener); }

void uiCursor::OnEnable() { m_nextFrameLock = true; }
void uiCursor::LateUpdate() { m_nextFrameLock = false; }

bool uiCursor::AreMouseEventsActive() const { return gameObject().activeInHierarchy() && !m_nextFrameLock; }

void uiCursor::set_Behaviour(CursorBehaviour v) {
  if (v == behaviour) return;
  behaviour = v;
  RefreshCursorVisibility();
}

void uiCursor::set_IsConfined(bool v) {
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
  m_pixelSize = static_cast<float>(v);
  m_pixelDivision = 1.0f / static_cast<float>(v);
}

void uiCursor::applyLock() {
  Cursor::set_lockState(isConfined && m_confineInGame ? CursorLockMode::Confined : CursorLockMode::None);
}

void uiCursor::ShowCursor(bool v) {
  gameObject().SetActive(v);
  m_cursorInUse = v;
  if (!v && inputHandler::CurrentControllerInputType() == Type::Gamepad) Cursor::set_lockState(CursorLockMode::Locked);
  else applyLock();
}

void uiCursor::RefreshCursorVisibility() {
  if (behaviour == CursorBehaviour::Custom || !inputHandler::m_instance.get()) return;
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
}

void uiCursor::SetCursorState(cursorState s) {
  Cursor::set_visible(false);
  if (s == m_lastState) return;
  if (m_lastState == cursorState::hide) m_imagesEnabled = true;
  m_fillChange = true;
  m_fillLerp = 0;
  m_lastState = s;
  m_lastColor = m_fillColor;
  m_nextColor = s == cursorState::use || s == cursorState::valid ? m_bright : m_normal;
  if (s == cursorState::hide) m_imagesEnabled = false;
}

void uiCursor::showFrame() {
  if (m_frame >= 0 && m_frame < static_cast<int>(m_cursorFrames.size()))
    m_shownFrame = m_cursorFrames[static_cast<size_t>(m_frame)];
}

void uiCursor::Update() {
  const float dt = engine::Time::deltaTime;
  if (behaviour != CursorBehaviour::Custom && inputHandler::m_instance.get()) {
    SetCursorPosition(inputHandler::CursorPosition.x, inputHandler::CursorPosition.y);
    if (behaviour == CursorBehaviour::Default)
      SetCursorState(inputHandler::IsPointerOverObject() ? cursorState::valid : cursorState::none);
  }
  if (m_fillChange) {
    m_fillLerp += dt * 10.0f;
    const float t = engine::Clamp01(m_fillLerp);
    m_fillColor = {m_lastColor.r + (m_nextColor.r - m_lastColor.r) * t, m_lastColor.g + (m_nextColor.g - m_lastColor.g) * t,
                   m_lastColor.b + (m_nextColor.b - m_lastColor.b) * t, m_lastColor.a + (m_nextColor.a - m_lastColor.a) * t};
    if (m_fillLerp >= 1) m_fillChange = false;
  }
  const bool use = m_lastState == cursorState::use;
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
  m_cursor = gameStateScript::GetCursor();
  uiCursor* c = m_cursor.get();
  if (c && c->Behaviour() != uiCursor::CursorBehaviour::Default) {
    c->set_Behaviour(uiCursor::CursorBehaviour::Default);
    c->RefreshCursorVisibility();
  }
}
