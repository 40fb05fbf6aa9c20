// Looking through JSON text in place, for the few answers a caller needs, without building a
// document: what is not asked for is only checked and skipped. Each function answers false wherever
// the JSON library must decide (the text is not valid JSON, or it may read it some way this does
// not: a number that may not fit, a surrogate escape, very deep nesting), so a caller that falls back
// to the library on false always gives the library's answer. A reader of one kind of file derives
// from it and walks the levels it cares about.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class JsonSkim {
public:
    JsonSkim(const char* p, const char* end) : m_p(p), m_end(end) {}

protected:
    // Deeper documents are left to the library, which reads them without recursion.
    static constexpr int kMaxDepth = 200;

    void space() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
    }
    bool word(std::string_view w) {
        if (std::size_t(m_end - m_p) < w.size() || std::string_view(m_p, w.size()) != w) return false;
        m_p += w.size();
        return true;
    }

    // Any value, checked and passed over.
    bool skip(int depth) {
        if (m_p == m_end) return false;
        switch (*m_p) {
            case '{':
                if (depth + 1 > kMaxDepth) return false;
                return items('}', [&] {
                    if (m_p == m_end || *m_p != '"' || !string(nullptr)) return false;
                    space();
                    if (m_p == m_end || *m_p != ':') return false;
                    ++m_p;
                    space();
                    return skip(depth + 1);
                });
            case '[':
                if (depth + 1 > kMaxDepth) return false;
                return items(']', [&] { return skip(depth + 1); });
            case '"': return string(nullptr);
            case 't': return word("true");
            case 'f': return word("false");
            case 'n': return word("null");
            default: return number();
        }
    }

    // The items of an object or an array after its opening mark, up to `close`: `item` reads one.
    template <class Item> bool items(char close, Item item) {
        ++m_p;
        space();
        if (m_p < m_end && *m_p == close) {
            ++m_p;
            return true;
        }
        for (;;) {
            if (!item()) return false;
            space();
            if (m_p == m_end) return false;
            if (*m_p == close) {
                ++m_p;
                return true;
            }
            if (*m_p != ',') return false;
            ++m_p;
            space();
        }
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Passes over a string's plain characters (up to a quote, an escape or a control character);
    // false at a byte that is not well-formed UTF-8.
    bool plain() {
        while (m_p < m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"' || c == '\\' || c < 0x20) return true;
            if (c < 0x80) {
                ++m_p;
                continue;
            }
            const std::size_t n = sequence(reinterpret_cast<const unsigned char*>(m_p));
            if (n == 0) return false;
            m_p += n;
        }
        return true;
    }

    // The four hex digits of a \u escape.
    bool hex4(unsigned& v) {
        if (m_end - m_p < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hex(m_p[i]);
            if (d < 0) return false;
            v = v << 4 | unsigned(d);
        }
        m_p += 4;
        return true;
    }

    // A string at '"', validated; its text kept in out when out is given. A \u escape past ASCII is
    // kept as the byte 1 (the texts looked for are ASCII: such a text is not one of them either way)
    // and a surrogate is left to the library.
    bool string(std::string* out) {
        ++m_p;  // '"'
        if (out) out->clear();
        for (;;) {
            const char* run = m_p;
            if (!plain()) return false;
            if (out) out->append(run, std::size_t(m_p - run));
            if (m_p == m_end) return false;
            const char c = *m_p++;
            if (c == '"') return true;
            if (c != '\\' || m_p == m_end) return false;
            const char e = *m_p++;
            if (e == 'u') {
                unsigned cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp <= 0xDFFF) return false;  // surrogates: the library checks their pairs
                if (out) {
                    m_changed = m_changed || cp >= 0x80;
                    *out += cp < 0x80 ? char(cp) : '\x01';
                }
                continue;
            }
            static constexpr std::string_view kPlain = "\"\\/bfnrt", kMeaning = "\"\\/\b\f\n\r\t";
            const std::size_t at = kPlain.find(e);
            if (at == std::string_view::npos) return false;
            if (out) *out += kMeaning[at];
        }
    }

    // The length of the well-formed UTF-8 sequence at p (RFC 3629, as the library checks it), 0 if none.
    std::size_t sequence(const unsigned char* p) const {
        const std::size_t left = std::size_t(reinterpret_cast<const unsigned char*>(m_end) - p);
        const auto in = [](unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
        const unsigned char c = p[0];
        if (in(c, 0xC2, 0xDF)) return left >= 2 && in(p[1], 0x80, 0xBF) ? 2 : 0;
        if (in(c, 0xE0, 0xEF)) {
            const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            return left >= 3 && in(p[1], lo, hi) && in(p[2], 0x80, 0xBF) ? 3 : 0;
        }
        if (in(c, 0xF0, 0xF4)) {
            const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            return left >= 4 && in(p[1], lo, hi) && in(p[2], 0x80, 0xBF) && in(p[3], 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }
    void digits() {
        while (m_p < m_end && digit(*m_p)) ++m_p;
    }

    // A number the library takes: the grammar, and short enough that it is surely finite (a long one
    // or one with an exponent is left to the library unless it reads as finite here).
    bool number() {
        const char* start = m_p;
        if (*m_p == '-') ++m_p;
        if (m_p == m_end || !digit(*m_p)) return false;
        if (*m_p == '0') ++m_p;
        else
            digits();
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end || !digit(*m_p)) return false;
            digits();
        }
        bool exponent = false;
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            exponent = true;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_end || !digit(*m_p)) return false;
            digits();
        }
        if (!exponent && m_p - start < 300) return true;
        double d = 0;
        const auto [end, error] = std::from_chars(start, m_p, d, std::chars_format::general);
        return error == std::errc() && end == m_p && std::isfinite(d);
    }

    const char* m_p;
    const char* m_end;
    bool m_changed = false;  // a text kept in out was not kept as it reads (the byte 1 for an escape)
};

}  // namespace engine
