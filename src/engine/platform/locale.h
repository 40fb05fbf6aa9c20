// The user's locale as the environment gives it to programs.
#pragma once

#include <string>

namespace engine {

// The locale programs should follow for their messages: LC_ALL, else LC_MESSAGES, else LANG (the
// first that is set and not empty), e.g. "fr_FR.UTF-8". Empty when none is set.
std::string SystemLocale();

}  // namespace engine
