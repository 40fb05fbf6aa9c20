/*
 * Builds a JSON document from text in one forward pass, falling back on the library's parser
 * whenever that pass gives up. The public functions wrap a reader that holds a cursor into the
 * caller's text; its methods call one another by the character under the cursor and write straight
 * into the node they are given. The cursor, its end and the whitespace, list and UTF-8 helpers
 * come from the base class. A false from any level passes straight up and ends the pass, leaving
 * the document half built, so the fallback starts again from the first character.
 */
#include "engine/core/json_read.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/json_skim.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Recursive descent over the text; every function answers false where the library's parser must
// decide (it refuses, or reads the text some way this one does not).
class QuickReader : JsonSkim {
public:
    explicit QuickReader(std::string_view t) : JsonSkim(t.data(), t.data() + t.size()) {}

    // The text must be exactly one value with optional whitespace around it: "1 2" stops before
    // the 2 and answers false, as does empty text.
    bool Document(Json& out) {
        space();
        if (!value(out, 0)) return false;
        space();
        return m_p == m_end;
    }

private:
    // Expects the cursor on the value's first character, as whitespace is skipped by the callers.
    // The outermost container has depth 1, so 200 nested levels are read and the 201st answers
    // false. A literal is stored before its spelling is checked, so a false result can still leave
    // out changed.
    bool value(Json& out, int depth) {
        if (m_p == m_end) return false;
        switch (*m_p) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't': out = true; return word("true");
            case 'f': out = false; return word("false");
            case 'n': out = nullptr; return word("null");
            default: return number(out);
        }
    }

    bool object(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        std::string key;
        return items('}', [&] {
            if (m_p == m_end || *m_p != '"') return false;
            // string() here appends, unlike the base class's version, so without this the second
            // key of {"a":1,"b":2} would become "ab".
            key.clear();
            if (!string(key)) return false;
            space();
            if (m_p == m_end || *m_p != ':') return false;
            ++m_p;
            space();
            // A key given twice keeps its last value, as the library's documents do.
            return value(members[key], depth);
        });
    }

    bool array(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        out = Json::array();
        auto& list = out.get_ref<Json::array_t&>();
        // The new element's reference stays valid while it is filled, because this list grows
        // again only after value() has returned.
        return items(']', [&] { return value(list.emplace_back(), depth); });
    }

    // Appends one code point as one to four bytes: 0x20AC takes the three-byte branch and gives E2
    // 82 AC.
    static void utf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | cp >> 6), s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | cp >> 12), s += char(0x80 | (cp >> 6 & 0x3F)), s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | cp >> 18), s += char(0x80 | (cp >> 12 & 0x3F)), s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    bool string(std::string& s) {
        ++m_p;  // '"'
        for (;;) {
            // Plain characters are taken in one piece.
            const char* run = m_p;
            if (!plain()) return false;
            s.append(run, size_t(m_p - run));
            // plain() also answers true at the end of the text, which here means the closing quote
            // is absent.
            if (m_p == m_end) return false;
            const char c = *m_p++;
            if (c == '"') return true;
            if (c != '\\') return false;  // a control character
            if (m_p == m_end) return false;
            switch (*m_p++) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned low = 0;
                        if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') return false;
                        m_p += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200
                        // = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    utf8(s, cp);
                    break;
                }
                default: return false;
            }
        }
    }

    bool number(Json& out) {
        const char* start = m_p;
        const bool negative = *m_p == '-';
        if (negative) ++m_p;
        if (m_p == m_end || !digit(*m_p)) return false;
        // A leading zero ends the whole part, so in "01" the 1 is left over and the caller refuses
        // it.
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (m_p < m_end && digit(*m_p)) ++m_p;
        }
        // The spelling decides the stored type, not the value: 1 is kept as an integer, 1.0 and
        // 1e0 as doubles.
        bool integral = true;
        if (m_p < m_end && *m_p == '.') {
            integral = false;
            ++m_p;
            if (m_p == m_end || !digit(*m_p)) return false;
            while (m_p < m_end && digit(*m_p)) ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            integral = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (m_p == m_end || !digit(*m_p)) return false;
            while (m_p < m_end && digit(*m_p)) ++m_p;
        }
        if (integral) {
            // Whole numbers are unsigned unless negative, as the library keeps them; one too large
            // for 64 bits the library reads as a float: left to it.
            uint64_t v = 0;
            for (const char* d = start + (negative ? 1 : 0); d < m_p; ++d) {
                const uint64_t next = uint64_t(*d - '0');
                // Tested before multiplying, since v would wrap silently: 18446744073709551615
                // passes, while a last digit of 6 is refused.
                if (v > UINT64_MAX / 10 || (v == UINT64_MAX / 10 && next > UINT64_MAX % 10)) return false;
                v = v * 10 + next;
            }
            if (!negative) {
                out = v;
            } else {
                // The negative range reaches one further than the positive, so a magnitude of 2^63
                // is still accepted.
                if (v > uint64_t(INT64_MAX) + 1) return false;
                // Negating while unsigned avoids signed overflow at 2^63; for 5 it wraps to 2^64 -
                // 5, which converts to -5.
                out = static_cast<int64_t>(0 - v);
            }
            return true;
        }
        double d = 0;
        const auto [end, error] = std::from_chars(start, m_p, d, std::chars_format::general);
        // A number outside a double's range, such as 1e400, is reported as an error here and so
        // goes to the library.
        if (error != std::errc() || end != m_p || !std::isfinite(d)) return false;
        out = d;
        return true;
    }
};

}  // namespace

bool TryReadJsonQuickly(std::string_view text, nlohmann::json& out) {
    // A byte-order mark the library skips; such a file is rare enough to leave to it.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") return false;
    return QuickReader(text).Document(out);
}

nlohmann::json ReadJson(std::string_view text) {
    nlohmann::json out;
    if (TryReadJsonQuickly(text, out)) return out;
    return nlohmann::json::parse(text);
}

}  // namespace engine
