/*
 * Edits one line of text by keyboard, pointer and input method. The text is kept as UTF-8, but the
 * caret, the selection and the limit count code points, so edits decode, change and encode again.
 * Selecting, clicking or submitting starts an edit; while it lasts, OnUpdateSelected turns keys
 * into caret moves or calls to insert, which stores its result through setText. Each change ends
 * in show, which copies the state to the text, placeholder and caret objects. The selection lies
 * between m_anchor and m_focus, in either order, and is empty when they are equal.
 */
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/platform/input.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(InputField)

namespace {

// The code point's size picks one to four bytes: U+20AC takes the three-byte branch and becomes E2
// 82 AC.
std::string encodeUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The UI's input source: the composition and its mode go through it like the rest of the UI's input.
BaseInput& source() {
    EventSystem* es = EventSystem::current();
    UIInputModule* m = es ? es->currentInputModule() : nullptr;
    return m ? m->input() : BaseInput::Default();
}

}  // namespace

void InputField::fields(Fields& f) {
    selectableFields(f);
    f("text", m_text);
    f("characterLimit", m_characterLimit);
    f("textComponent", m_textComponent);
    f("placeholder", m_placeholder);
    f("caretRect", m_caret);
    f("onValueChanged", onValueChanged);
    f("onEndEdit", onEndEdit);
}

int InputField::length() const { return int(DecodeUtf8(m_text).size()); }

void InputField::setText(std::string t, bool notify) {
    std::u32string s = DecodeUtf8(t);
    if (m_characterLimit > 0 && int(s.size()) > m_characterLimit) s.resize(size_t(m_characterLimit));
    std::string clean = encodeUtf8(s);
    // Compared after the cut, so with a limit of 3, setting "abcd" over "abc" raises no event.
    const bool changed = clean != m_text;
    m_text = std::move(clean);
    const int n = int(s.size());
    // Both ends must stay inside the new text: a caret at 5 in "hello" moves to 2 when the text
    // becomes "hi".
    m_anchor = std::clamp(m_anchor, 0, n);
    m_focus = std::clamp(m_focus, 0, n);
    show();
    // Comes last, so listeners find the text, caret and display already in step.
    if (changed && notify) onValueChanged.Invoke(Arg{m_text});
}

void InputField::set_caretPosition(int p) {
    m_focus = m_anchor = std::clamp(p, 0, length());
    show();
}
void InputField::set_selectionAnchorPosition(int p) {
    m_anchor = std::clamp(p, 0, length());
    show();
}
void InputField::set_selectionFocusPosition(int p) {
    m_focus = std::clamp(p, 0, length());
    show();
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (!m_focused) {
        m_focused = true;
        source().set_imeCompositionMode(IMECompositionMode::On);
        // Taken only when an edit starts, so activating again keeps both the text Escape restores
        // and the current selection.
        m_original = m_text;
        m_anchor = 0;
        m_focus = length();
    }
    auto* es = EventSystem::current();
    if (es && es->currentSelectedGameObject() != &gameObject() && !es->alreadySelecting()) {
        // Selecting this object can call OnSelect, which must not activate the field a second time
        // from inside this call.
        m_activateOnSelect = false;
        es->SetSelectedGameObject(&gameObject());
        m_activateOnSelect = true;
    }
    show();
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    endEdit();
}

void InputField::endEdit() {
    // Cleared before show, which hides the caret by it, and before the event, so a listener that
    // deactivates the field does not end the edit twice.
    m_focused = false;
    source().set_imeCompositionMode(IMECompositionMode::Auto);
    m_anchor = m_focus;
    show();
    onEndEdit.Invoke(Arg{m_text});
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    if (m_activateOnSelect) ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::Button::Left) return;
    // A new edit selects the whole text; the caret set below then replaces that selection, unless
    // there is no text component or canvas to measure against.
    ActivateInputField();
    Text* t = m_textComponent.get();
    RectTransform* rt = t ? t->rectTransform() : nullptr;
    Canvas* c = rt ? rt->canvas() : nullptr;
    if (!c) return;
    // The caret goes to the character boundary nearest the click.
    const float x = e.position.x / float(c->scaleFactor());
    int best = 0;
    float bestD = 1e30f;
    for (int i = 0, n = length(); i <= n; ++i) {
        float d = std::abs(t->CaretX(i) - x);
        // On a tie the earlier boundary wins. With boundaries at 10, 18 and 26, a click at 23
        // gives index 2.
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    set_caretPosition(best);
}

void InputField::OnSubmit() {
    if (!m_focused) ActivateInputField();
}

void InputField::OnMove(AxisEventData& e) {
    if (m_focused) {
        e.used = true;  // the arrows move the caret while editing
        return;
    }
    Selectable::OnMove(e);
}

// Replaces the selection with the characters of add; an empty add just deletes it. Control
// characters, line breaks among them, are dropped. The limit is checked after the selection is
// removed: with limit 5, "abcd" and "bc" selected, typing "wxyz" leaves room for three, giving
// "awxyd" with the caret at 4.
void InputField::insert(const std::u32string& add) {
    std::u32string s = DecodeUtf8(m_text);
    int a = std::min(m_anchor, m_focus), b = std::max(m_anchor, m_focus);
    s.erase(size_t(a), size_t(b - a));
    std::u32string put;
    for (char32_t c : add)
        if (c >= 0x20 && c != 0x7F && (m_characterLimit <= 0 || int(s.size() + put.size()) < m_characterLimit))
            put.push_back(c);
    s.insert(size_t(a), put);
    // Set before setText, which clamps and shows these positions.
    m_anchor = m_focus = a + int(put.size());
    setText(encodeUtf8(s), true);
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!m_focused) return;
    e.Use();
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    const int n = length();
    auto moveTo = [&](int p) {
        m_focus = std::clamp(p, 0, n);
        if (!shift) m_anchor = m_focus;
        show();
    };
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Restored before endEdit, so onEndEdit receives the original text.
        setText(m_original, true);
        endEdit();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        endEdit();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Backspace)) {
        // With no selection, the character before the caret is selected so that insert removes it:
        // in "abcd" with the caret at 2, the anchor becomes 1 and "acd" remains.
        if (m_anchor == m_focus && m_focus > 0) m_anchor = m_focus - 1;
        insert(U"");
    }
    if (Input::GetKeyDown(KeyCode::Delete)) {
        if (m_anchor == m_focus && m_focus < n) m_anchor = m_focus + 1;
        insert(U"");
    }
    if (Input::GetKeyDown(KeyCode::LeftArrow))
        moveTo(shift || m_anchor == m_focus ? m_focus - 1 : std::min(m_anchor, m_focus));
    if (Input::GetKeyDown(KeyCode::RightArrow))
        moveTo(shift || m_anchor == m_focus ? m_focus + 1 : std::max(m_anchor, m_focus));
    if (Input::GetKeyDown(KeyCode::Home)) moveTo(0);
    if (Input::GetKeyDown(KeyCode::End)) moveTo(length());
    const std::string& typed = Input::inputString();
    if (!typed.empty()) insert(DecodeUtf8(typed));
}

// Runs each frame because the composition string can change without any call to this field.
void InputField::LateUpdate() { show(); }

void InputField::show() {
    if (Text* t = m_textComponent.get()) {
        t->set_supportRichText(false);  // what a player typed is shown as typed
        // While an input method composes, its string shows at the caret until it is committed.
        std::string shown = m_text;
        const std::string composing = m_focused ? source().compositionString() : std::string();
        if (!composing.empty()) {
            std::u32string s = DecodeUtf8(m_text);
            // Goes into a copy only; m_text, its length and its events ignore the composition.
            s.insert(size_t(std::clamp(m_focus, 0, int(s.size()))), DecodeUtf8(composing));
            shown = encodeUtf8(s);
        }
        if (t->text() != shown) t->set_text(shown);
    }
    if (Graphic* p = m_placeholder.get()) p->set_enabled(m_text.empty() && !m_focused);
    if (RectTransform* c = m_caret.get()) {
        if (c->gameObject().activeSelf() != m_focused) c->gameObject().SetActive(m_focused);
        Text* t = m_textComponent.get();
        RectTransform* parent = c->parentRect();
        if (m_focused && t && parent) {
            c->set_anchorMin({0, 0});
            c->set_anchorMax({0, 1});
            c->set_pivot({0, 0.5f});
            // The text is set above first, since CaretX measures what the component holds. CaretX
            // is in canvas space and the caret is anchored to its parent's left edge: 140 in a
            // parent starting at 100 gives 40.
            c->set_anchoredPosition({t->CaretX(m_focus) - parent->canvasRect().x, 0});
        }
    }
    // The input method's candidate window opens at the caret (screen pixels, bottom-left origin).
    if (Text* t = m_textComponent.get(); m_focused && t) {
        RectTransform* rt = t->rectTransform();
        Canvas* cv = rt ? rt->canvas() : nullptr;
        if (cv) {
            float s = float(cv->scaleFactor());
            source().set_compositionCursorPos({t->CaretX(m_focus) * s, rt->canvasRect().y * s});
        }
    }
}

}  // namespace engine::ui
