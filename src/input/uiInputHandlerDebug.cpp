/*
 * Mirrors what inputHandler reports onto text labels: Update polls the pointer values, while the
 * family label is rewritten from a listener when the family changes. Log lines take a second path.
 * The static Log forwards to the overlay that started last, LogMsg stores the line and raises a
 * flag, and the next Update joins the stored lines into one text. Log does nothing until Start has
 * set the instance.
 */
#include "input/uiInputHandlerDebug.h"

#include <algorithm>
#include <cstdio>

#include "input/inputHandler.h"

ENGINE_REGISTER_COMPONENT(uiInputHandlerDebug)

namespace {
const char* phaseName(engine::TouchPhase p) {
    switch (p) {
        case engine::TouchPhase::Began: return "Began";
        case engine::TouchPhase::Moved: return "Moved";
        case engine::TouchPhase::Stationary: return "Stationary";
        case engine::TouchPhase::Ended: return "Ended";
        case engine::TouchPhase::Canceled: return "Canceled";
    }
    return "";
}

// A label left unassigned is skipped, so a scene may wire up just some of the texts.
void show(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (auto* t = label.get()) t->set_text(std::move(text));
}
}  // namespace

void uiInputHandlerDebug::fields(engine::Fields& f) {
    f("m_controllerInputTypeText", m_controllerInputTypeText);
    f("m_pointerPositionText", m_pointerPositionText);
    f("m_pointerStateText", m_pointerStateText);
    f("m_pointerPressFrameText", m_pointerPressFrameText);
    f("m_touchPhaseText", m_touchPhaseText);
    f("m_pointerOverUIText", m_pointerOverUIText);
    f("m_uiDebugLogText", m_uiDebugLogText);
    f("m_maxLogs", m_maxLogs);
    f("m_logWindow", m_logWindow);
    f("m_logWindowCanvasGroup", m_logWindowCanvasGroup);
}

void uiInputHandlerDebug::SetLogWindowVisibility(bool _value) {
    if (auto* w = m_logWindow.get()) w->gameObject().SetActive(_value);
}

void uiInputHandlerDebug::SetLogWindowInteractable(bool _value) {
    if (auto* g = m_logWindowCanvasGroup.get()) {
        g->set_interactable(_value);
        g->set_blocksRaycasts(_value);
    }
}

void uiInputHandlerDebug::Log(const std::string& _message) {
    if (m_instance) m_instance->LogMsg(_message);
}

void uiInputHandlerDebug::LogMsg(const std::string& _message) {
    const int count = static_cast<int>(m_logMessages.size());
    if (count >= m_maxLogs) {
        // Makes room before the push, so the list ends at the limit: with 100 lines stored and
        // m_maxLogs at 100, one line goes from the front. Capping by count keeps the erase inside
        // the list when m_maxLogs is zero or negative; the new line is then the one kept.
        const int drop = std::min(count, count - m_maxLogs + 1);
        m_logMessages.erase(m_logMessages.begin(), m_logMessages.begin() + drop);
    }
    m_logMessages.push_back(_message);
    m_pendingMessages = true;
}

void uiInputHandlerDebug::ClearLog() {
    m_logMessages.clear();
    show(m_uiDebugLogText, "");
    m_pendingMessages = false;
}

void uiInputHandlerDebug::Start() {
    show(m_uiDebugLogText, "");
    SetLogWindowVisibility(false);
    m_instance = this;
    m_listener = inputHandler::OnControllerInputTypeChanged.AddListener([this] { showFamily(); });
    showFamily();
}

void uiInputHandlerDebug::OnDestroy() {
    inputHandler::OnControllerInputTypeChanged.RemoveListener(m_listener);
    // A later overlay may have taken over m_instance, so it is cleared only while it still points
    // here.
    if (m_instance == this) m_instance = nullptr;
}

void uiInputHandlerDebug::showFamily() {
    const auto type = inputHandler::CurrentControllerInputType();
    show(m_controllerInputTypeText, std::string(input_types::ControllerInputTypeName(type)));
    // Update writes this label only while the family is touch, so the last phase would stay on
    // screen after a switch.
    if (type != input_types::ControllerInputType::Touch) show(m_touchPhaseText, "N/A");
}

void uiInputHandlerDebug::Update() {
    const engine::Vector2 p = inputHandler::CursorPosition();
    const float dx = p.x - m_prevPointerPos.x, dy = p.y - m_prevPointerPos.y;
    // Compares with the position last shown, not with last frame's, so slow drift adds up until it
    // passes 0.00001 units.
    if (dx * dx + dy * dy >= 1e-10f) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y));
        show(m_pointerPositionText, buf);
        m_prevPointerPos = p;
    }
    show(m_pointerStateText, inputHandler::IsPointerDown() ? "Down" : "Up");
    if (inputHandler::IsPointerPressed()) show(m_pointerPressFrameText, std::to_string(engine::Time::frameCount));
    // The text is rebuilt at most once a frame, however many lines arrived since the last one.
    if (m_pendingMessages) {
        std::string log;
        for (const auto& line : m_logMessages) log += line + "\n";
        show(m_uiDebugLogText, std::move(log));
        m_pendingMessages = false;
    }
    if (inputHandler::CurrentControllerInputType() == input_types::ControllerInputType::Touch)
        show(m_touchPhaseText, phaseName(inputHandler::TouchAsMenuCursorPhase()));
    show(m_pointerOverUIText, inputHandler::IsPointerOverObject() ? "On" : "Off");
}
