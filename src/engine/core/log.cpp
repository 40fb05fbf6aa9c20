/*
 * Routes each log call through Write, which copies the line into each live LogCapture and then
 * decides whether it also goes to stderr. A capture puts itself in a shared list when constructed
 * and takes itself out when destroyed, so its lifetime alone decides what it sees. The print level
 * affects only stderr.
 */
#include "engine/core/log.h"

#include <cstdio>

#include "engine/core/object.h"

namespace engine {

namespace {
// A function-local static is built on first call, so a line logged while other globals are still
// being constructed finds a ready list.
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> c;
    return c;
}
LogLevel g_printLevel = LogLevel::Info;
const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view message, std::string_view objectName) {
    // True with no captures; otherwise a single capture that asked for printing is enough to turn
    // it on.
    bool print = captures().empty();
    for (LogCapture* c : captures()) {
        c->m_lines.push_back({level, std::string(objectName), std::string(message)});
        print = print || c->m_print;
    }
    // Levels compare in declaration order: with the print level at Warning, Info stops here while
    // Warning and Error go on.
    if (!print || level < g_printLevel) return;
    // A string_view need not end in a null character, so its length is passed as the precision.
    if (objectName.empty()) std::fprintf(stderr, "%s: %.*s\n", levelName(level), int(message.size()), message.data());
    else
        std::fprintf(stderr, "%s: [%.*s] %.*s\n", levelName(level), int(objectName.size()), objectName.data(),
                     int(message.size()), message.data());
}
// Null gives an empty name, which Write prints without brackets.
static std::string_view nameOf(const Object* o) { return o ? std::string_view(o->name) : std::string_view(); }
static std::string_view nameOf(const Component* c) { return c ? std::string_view(c->name()) : std::string_view(); }
void Info(std::string_view m, const Object* o) { Write(LogLevel::Info, m, nameOf(o)); }
void Warning(std::string_view m, const Object* o) { Write(LogLevel::Warning, m, nameOf(o)); }
void Error(std::string_view m, const Object* o) { Write(LogLevel::Error, m, nameOf(o)); }
void Info(std::string_view m, const Component* c) { Write(LogLevel::Info, m, nameOf(c)); }
void Warning(std::string_view m, const Component* c) { Write(LogLevel::Warning, m, nameOf(c)); }
void Error(std::string_view m, const Component* c) { Write(LogLevel::Error, m, nameOf(c)); }
void SetPrintLevel(LogLevel level) { g_printLevel = level; }
}  // namespace Log

LogCapture::LogCapture(bool printToo) : m_print(printToo) { captures().push_back(this); }
// Erases by address rather than popping the last entry, so captures may end in any order.
LogCapture::~LogCapture() { std::erase(captures(), this); }

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (auto& l : m_lines)
        if (l.level == level && l.message.find(text) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(std::string_view text) const {
    for (auto& l : m_lines)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& l : m_lines) n += l.level == level;
    return n;
}

}  // namespace engine
