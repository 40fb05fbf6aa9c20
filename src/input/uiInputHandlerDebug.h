// An optional on-screen overlay with the input handler's view of the pointer and a small log
// window. LATER: its texts and the log window are UI text and a scroll view; here the overlay
// keeps the strings they show and the window's visible and interactable flags.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/vector.h"

class uiInputHandlerDebug : public engine::Component {
  ENGINE_COMPONENT(uiInputHandlerDebug)
 public:
  static inline uiInputHandlerDebug* m_instance = nullptr;

  std::string m_controllerInputTypeText, m_pointerPositionText, m_pointerStateText, m_pointerPressFrameText,
      m_touchPhaseText, m_pointerOverUIText, m_uiDebugLogText;
  engine::Vector2 m_prevPointerPos;
  int m_maxLogs = 100;
  std::vector<std::string> m_logMessages;  // oldest first
  bool m_pendingMessages = false;
  bool m_logWindowVisible = true, m_logWindowInteractable = true;

  // No code of the game calls it; a developer may.
  static void Log(const std::string& _message);
  void LogMsg(const std::string& _message);
  void SetLogWindowVisibility(bool _value) { m_logWindowVisible = _value; }
  void SetLogWindowInteractable(bool _value) { m_logWindowInteractable = _value; }
  void ClearLog();

  void fields(engine::Fields& f) override { f("m_maxLogs", m_maxLogs); }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void showFamily();
  int m_listener = 0;
};
