#include "state/stringIdScript.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "state/gameStateScript.h"
#include "state/uiTargets.h"

ENGINE_REGISTER_COMPONENT(stringIdScript)

namespace {

// Byte offset of the code point with that index in UTF-8 text (the end for an index past it).
size_t byteOfCodePoint(const std::string& text, size_t index) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
        if (seen++ == index) return i;
    }
    return text.size();
}

size_t codePointCount(const std::string& text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

float stringIdScript::SetString() {
    auto text = uiTextTarget::Of(gameObject());
    if (!text) return 0.0f;
    text->SetText(m_stringID.empty() ? std::string() : gameStateScript::GetString(m_stringID) + " ");
    return text->PreferredWidth();
}

float stringIdScript::SetString(const std::string& id) {
    m_stringID = id;
    return SetString();
}

void stringIdScript::SetStyle() {
    if (m_style == fontStyle::noneSet) return;
    if (auto text = uiTextTarget::Of(gameObject())) text->SetFont(gameStateScript::GetFont(m_style));
}

void stringIdScript::SetSpacing(float spacing) {
    if (auto text = uiTextTarget::Of(gameObject())) text->SetCharacterSpacing(spacing);
}

void stringIdScript::Fade(float value) {
    auto text = uiTextTarget::Of(gameObject());
    if (!text) return;
    std::string s = gameStateScript::GetString(m_stringID);
    // Counted in characters, not bytes, so a cut never splits one.
    const float length = static_cast<float>(codePointCount(s));
    float at = engine::Round(length * value);
    if (!(at > 0.0f)) at = 0.0f;  // also for a value that is not a number
    if (at > length) at = length;
    s.insert(byteOfCodePoint(s, static_cast<size_t>(at)), "<color=#00000000>");
    text->SetText(s + "</color> ");
}

void stringIdScript::Start() {
    SetStyle();
    SetString();
}

void stringIdScript::fields(engine::Fields& f) {
    f("m_stringID", m_stringID);
    f("m_style", m_style);
}
