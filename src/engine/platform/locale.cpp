#include "engine/platform/locale.h"

#include <cstdlib>

namespace engine {

std::string SystemLocale() {
    // The order the C library itself uses for message catalogues.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

}  // namespace engine
