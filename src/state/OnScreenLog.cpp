/*
 * Collects formatted log lines in arrival order and shows them on a label in reverse. HandleLog
 * appends one line and then has Text rebuild the whole string, so the cost of a message grows with
 * the list, which is not trimmed here.
 */
#include "state/OnScreenLog.h"

#include "state/uiTargets.h"

ENGINE_REGISTER_COMPONENT(OnScreenLog)

void OnScreenLog::Awake() {
    // Switching off the parent hides the whole overlay; an object without a parent stays as it is.
    if (engine::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

// The engine has no developer console of its own, so there is nothing to hide each frame.

void OnScreenLog::HandleLog(const std::string& message, const std::string& stackTrace, LogType type) {
    const bool red = type == LogType::Error || type == LogType::Exception;
    std::string line = red ? "<color=red>" + message + "</color>" : message;
    if (!m_omitStack) line += "\n" + stackTrace;
    m_logList.push_back(std::move(line));
    if (m_logLabel)
        if (auto label = uiTextTarget::Of(*m_logLabel)) label->SetText(Text());
}

std::string OnScreenLog::Text() const {
    std::string out;
    for (auto it = m_logList.rbegin(); it != m_logList.rend(); ++it) {
        if (!out.empty()) out += '\n';
        out += *it;
    }
    return out;
}

void OnScreenLog::fields(engine::Fields& f) {
    f("m_logLabel", m_logLabel);
    f("m_omitStack", m_omitStack);
}
