// Info, warning and error lines, each optionally naming the object it concerns.
// Tests capture them with LogCapture instead of reading stderr.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class Component;

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string object;  // the name of the object the line concerns, empty when none
    std::string message;
};

namespace Log {
void Info(std::string_view message, const Object* context = nullptr);
void Warning(std::string_view message, const Object* context = nullptr);
void Error(std::string_view message, const Object* context = nullptr);
void Info(std::string_view message, const Component* context);
void Warning(std::string_view message, const Component* context);
void Error(std::string_view message, const Component* context);
void Write(LogLevel level, std::string_view message, std::string_view objectName);
// Lines below this level are not printed (they are still captured). Defaults to Info.
void SetPrintLevel(LogLevel level);
}  // namespace Log

// Collects every line written while it lives; nests (the innermost and all outer captures see the line).
// While any capture is active nothing is printed unless printToo is set.
class LogCapture {
public:
    explicit LogCapture(bool printToo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return m_lines; }
    // True when a line of that level contains the text.
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { m_lines.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view, std::string_view);
    std::vector<LogLine> m_lines;
    bool m_print;
};

}  // namespace engine
