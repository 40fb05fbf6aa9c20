// A one-line text field. While focused it takes the frame's typed text from the engine input, and
// Backspace, Delete, the arrows (Shift extends the selection), Home and End; Return ends the edit,
// Escape cancels it (the text goes back to what it was when the edit began). An input method's
// composition (read through the UI's input source, which also gets the composition mode while
// editing and the caret's screen position) shows at the caret until committed. Its text is always
// shown literally.
#pragma once

#include <string>

#include "engine/ui/selectable.h"

namespace engine::ui {

class InputField final : public Selectable,
                         public IPointerClickHandler,
                         public ISubmitHandler,
                         public IUpdateSelectedHandler {
    ENGINE_COMPONENT(InputField)
public:
    const std::string& text() const { return m_text; }
    // Sets the text (cut to the character limit); calls onValueChanged when it changed.
    void set_text(std::string t) { setText(std::move(t), true); }
    void SetTextWithoutNotify(std::string t) { setText(std::move(t), false); }
    // 0: no limit. Counted in characters (code points).
    int characterLimit() const { return m_characterLimit; }
    void set_characterLimit(int n) { m_characterLimit = n; }
    Text* textComponent() const { return m_textComponent.get(); }
    void set_textComponent(Text* t) { m_textComponent = Ref<Text>(t); }
    Graphic* placeholder() const { return m_placeholder.get(); }
    void set_placeholder(Graphic* g) { m_placeholder = Ref<Graphic>(g); }
    // Optional: a thin rect shown at the caret while focused.
    RectTransform* caretRect() const { return m_caret.get(); }
    void set_caretRect(RectTransform* r) { m_caret = Ref<RectTransform>(r); }

    bool isFocused() const { return m_focused; }
    // Selects the field and starts editing, with the whole text selected.
    void ActivateInputField();
    void DeactivateInputField();

    // Character indexes. The caret is the selection's focus end; anchor == focus: no selection.
    int caretPosition() const { return m_focus; }
    void set_caretPosition(int p);
    int selectionAnchorPosition() const { return m_anchor; }
    void set_selectionAnchorPosition(int p);
    int selectionFocusPosition() const { return m_focus; }
    void set_selectionFocusPosition(int p);

    Event onValueChanged;  // argument: the text
    Event onEndEdit;       // argument: the text, when the edit ends (Return, losing focus, cancel)

    void OnPointerClick(PointerEventData&) override;
    void OnSubmit() override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnUpdateSelected(BaseEventData&) override;
    void OnMove(AxisEventData& e) override;
    void LateUpdate() override;
    void Start() override { show(); }
    void fields(Fields& f) override;  // selectable fields, "text", "characterLimit", "textComponent",
                                      // "placeholder", "caretRect", "onValueChanged", "onEndEdit"

private:
    void setText(std::string t, bool notify);
    // Replaces the selection with s (code points), keeping the limit.
    void insert(const std::u32string& s);
    void endEdit();
    void show();
    int length() const;
    std::string m_text;
    std::string m_original;
    int m_characterLimit = 0;
    Ref<Text> m_textComponent;
    Ref<Graphic> m_placeholder;
    Ref<RectTransform> m_caret;
    bool m_focused = false, m_activateOnSelect = true;
    int m_anchor = 0, m_focus = 0;
};

}  // namespace engine::ui
