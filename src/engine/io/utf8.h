#pragma once
// UTF-8 checks for text the game stores: the save format's readers refuse
// malformed sequences, so stored text is always valid UTF-8.
#include <string>
#include <string_view>

namespace engine::utf8 {

// True when the text is well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool Valid(std::string_view text);
// The text with each malformed sequence replaced by U+FFFD.
std::string Sanitize(std::string_view text);

}  // namespace engine::utf8
