// A hidden developer overlay that lists log lines, newest first. Its handler is not connected to
// the log in this game, so it shows nothing unless something hands it lines.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"

class OnScreenLog : public engine::Component {
    ENGINE_COMPONENT(OnScreenLog)
public:
    enum class LogType { Error, Assert, Warning, Log, Exception };

    engine::Ref<engine::Object> m_logLabel;
    bool m_omitStack = true;
    std::vector<std::string> m_logList;

    // Formats the message (errors and exceptions in red, with the stack trace unless omitted),
    // appends it and shows every line on the label.
    void HandleLog(const std::string& message, const std::string& stackTrace, LogType type);
    // All lines, newest first, one per line.
    std::string Text() const;

    void Awake() override;
    void fields(engine::Fields& f) override;
};
