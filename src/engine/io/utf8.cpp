/*
 * Walks the bytes one sequence at a time, after a quick pass over any leading ASCII. A single
 * decoder, SequenceAt, judges every later position: it returns the sequence's length, and 0 makes
 * Valid stop while Sanitize writes a replacement and carries on.
 */
#include "engine/io/utf8.h"

#include <cstddef>
#include <cstdint>

namespace engine::utf8 {
namespace {

// Length of the well-formed sequence at p[i], or 0.
std::size_t SequenceAt(const std::uint8_t* p, std::size_t i, std::size_t n) {
    const std::uint8_t c = p[i];
    // The lead byte's top bits give the length; a continuation byte, or 0xf8 and above, fits no
    // pattern and gives 0.
    const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) return 0;
    std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (std::size_t k = 1; k < len; ++k) {
        if ((p[i + k] & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    // Smallest code point each length may carry: c0 80 decodes to 0, below 0x80, so it is refused
    // as overlong.
    static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return len;
}

std::size_t AsciiPrefix(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n && p[i] < 0x80) ++i;
    return i;
}

}  // namespace

bool Valid(std::string_view text) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = AsciiPrefix(p, n); i < n;) {
        const std::size_t len = SequenceAt(p, i, n);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string Sanitize(std::string_view text) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = AsciiPrefix(p, n);
    if (i == n) return std::string(text);
    std::string out(text.substr(0, i));
    out.reserve(n + 8);
    while (i < n) {
        if (const std::size_t len = SequenceAt(p, i, n)) {
            out.append(text.substr(i, len));
            i += len;
        } else {
            out += "\xef\xbf\xbd";
            // Stray continuation bytes go with the bad byte, so the surrogate ed a0 80 becomes one
            // U+FFFD, not three.
            ++i;
            while (i < n && (p[i] & 0xc0) == 0x80) ++i;
        }
    }
    return out;
}

}  // namespace engine::utf8
