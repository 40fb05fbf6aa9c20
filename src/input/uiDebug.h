// The input subsystem's debug sink: it discards what it is given. Its callers stay, so a build
// can route them somewhere without touching the callers.
#pragma once

#include <string_view>

class uiDebug {
public:
    static void Log(std::string_view /*_message*/) {}
    static void Log(const void* /*_context*/, std::string_view /*_message*/) {}
};
