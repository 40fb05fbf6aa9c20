// An optional on-screen overlay with the input handler's view of the pointer and a small log
// window: UI texts for the family, the pointer's position, state, last press frame, touch phase and
// whether it is over the interface, and a scroll view holding the log's text.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"

class uiInputHandlerDebug : public engine::Component {
    ENGINE_COMPONENT(uiInputHandlerDebug)
public:
    static inline uiInputHandlerDebug* m_instance = nullptr;

    engine::Ref<engine::ui::Text> m_controllerInputTypeText, m_pointerPositionText, m_pointerStateText,
        m_pointerPressFrameText, m_touchPhaseText, m_pointerOverUIText, m_uiDebugLogText;
    engine::Vector2 m_prevPointerPos;
    int m_maxLogs = 100;
    std::vector<std::string> m_logMessages;  // oldest first
    bool m_pendingMessages = false;
    engine::Ref<engine::ui::ScrollRect> m_logWindow;
    engine::Ref<engine::ui::CanvasGroup> m_logWindowCanvasGroup;

    // No code of the game calls it; a developer may.
    static void Log(const std::string& _message);
    void LogMsg(const std::string& _message);
    void SetLogWindowVisibility(bool _value);
    void SetLogWindowInteractable(bool _value);
    void ClearLog();

    void fields(engine::Fields& f) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void showFamily();
    int m_listener = 0;
};
