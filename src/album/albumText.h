// Text helpers of the album: names are cut by whole code points, so a cut never leaves half a
// UTF-8 sequence behind.
#pragma once

#include <string>

namespace albumText {

// Removes the last code point (its lead byte and continuation bytes); nothing on an empty text.
inline void DropLast(std::string& text) {
    if (text.empty()) return;
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

// True for a text that is empty or only spaces, tabs and line breaks.
inline bool IsBlank(const std::string& text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    return true;
}

}  // namespace albumText
