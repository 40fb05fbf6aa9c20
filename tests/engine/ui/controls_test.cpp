// Toggles, sliders and the input field: what they report and when they stay silent.
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "ui_rig.h"

namespace ui_test {
namespace {

using Controls = UiRig;

TEST_F(Controls, ToggleFiresOnChangeAndSetsSilentlyOnRequest) {
    Toggle* t = ImageBox("Toggle", nullptr, 0, 0, 10, 10)->gameObject().AddComponent<Toggle>();
    Image* check = ImageBox("Check", &t->gameObject(), 2, 2, 6, 6);
    t->set_graphic(check);
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](const Arg& a) { seen.push_back(std::get<bool>(a)); });
    t->set_isOn(true);  // already on: nothing to say
    t->set_isOn(false);
    EXPECT_FLOAT_EQ(check->tint().a, 0);
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t->isOn());
    EXPECT_FLOAT_EQ(check->tint().a, 1);
    t->OnSubmit();
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    t->set_interactable(false);
    t->OnSubmit();
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Controls, SliderClampsRoundsAndReportsEveryChangeButTheSilentOne) {
    RectTransform* rt = Box("Slider", nullptr, 0, 0, 100, 10);
    RectTransform* fill = Element("Fill", &rt->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform* handle = Element("Handle", &rt->gameObject(), {0, 0}, {0, 1}, {0, 0}, {4, 0});
    Slider* s = rt->gameObject().AddComponent<Slider>();
    s->set_fillRect(fill);
    s->set_handleRect(handle);
    s->set_minValue(10);
    s->set_maxValue(20);
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](const Arg& a) { seen.push_back(std::get<float>(a)); });
    s->set_value(15);  // code setting the value is reported too
    s->set_value(15);
    s->set_value(99);
    s->SetValueWithoutNotify(12);
    EXPECT_FLOAT_EQ(s->value(), 12);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.2f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.2f);
    s->set_wholeNumbers(true);
    s->set_value(13.6f);
    EXPECT_EQ(seen, (std::vector<float>{15, 20, 14}));

    // Left and right step by one tenth of the range (whole numbers: by one).
    AxisEventData move;
    move.moveDir = MoveDirection::Right;
    s->OnMove(move);
    EXPECT_TRUE(move.used);
    EXPECT_FLOAT_EQ(s->value(), 15);
    s->set_wholeNumbers(false);
    move.moveDir = MoveDirection::Left;
    s->OnMove(move);
    EXPECT_FLOAT_EQ(s->value(), 14);

    // The pointer sets the value where it presses along the track.
    PointerEventData e;
    e.position = {75, 5};
    s->OnPointerDown(e);
    EXPECT_FLOAT_EQ(s->value(), 17.5f);
    e.position = {-30, 5};
    s->OnDrag(e);
    EXPECT_FLOAT_EQ(s->value(), 10);
    s->set_direction(SliderDirection::RightToLeft);
    s->OnDrag(e);
    EXPECT_FLOAT_EQ(s->value(), 20);
}

class Field : public UiRig {
protected:
    void SetUp() override {
        UiRig::SetUp();
        Object* es = world.CreateObject("EventSystem");
        system = es->AddComponent<EventSystem>();
        es->AddComponent<UIInputModule>();
        RectTransform* rt = Box("Field", nullptr, 10, 10, 120, 20);
        rt->gameObject().AddComponent<Image>();
        field = rt->gameObject().AddComponent<InputField>();
        label = Element("Text", &rt->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject().AddComponent<Text>();
        field->set_textComponent(label);
        field->onValueChanged.AddListener([this](const Arg& a) { changes.push_back(std::get<std::string>(a)); });
        field->onEndEdit.AddListener([this](const Arg& a) { ends.push_back(std::get<std::string>(a)); });
    }
    // One frame of typed text and keys, through the engine's device input.
    void Type(const std::string& text, std::vector<KeyCode> keys = {}) {
        if (!text.empty()) InputFeed::Text(text);
        for (KeyCode k : keys) InputFeed::KeyDown(k);
        Input::BeginFrame();
        world.Step(0.02f);
        for (KeyCode k : keys) InputFeed::KeyUp(k);
    }
    EventSystem* system = nullptr;
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(Field, TypingEditsAtTheCaretAndReturnEndsTheEdit) {
    field->set_characterLimit(8);
    field->SetTextWithoutNotify("ab");
    EXPECT_FALSE(field->isFocused());
    field->ActivateInputField();
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(system->currentSelectedGameObject(), &field->gameObject());
    EXPECT_EQ(field->selectionAnchorPosition(), 0);  // all selected
    EXPECT_EQ(field->selectionFocusPosition(), 2);
    field->set_caretPosition(1);
    Type("<b>é");  // typed tags are text; the limit is in characters
    EXPECT_EQ(field->text(), "a<b>éb");
    EXPECT_EQ(field->caretPosition(), 5);
    EXPECT_FALSE(label->supportRichText());
    EXPECT_EQ(label->text(), "a<b>éb");
    Type("", {KeyCode::Backspace});
    EXPECT_EQ(field->text(), "a<b>b");
    Type("wxyz");
    EXPECT_EQ(field->text(), "a<b>wxyb");  // cut at eight
    field->set_selectionAnchorPosition(0);
    field->set_selectionFocusPosition(4);
    Type("Z");
    EXPECT_EQ(field->text(), "Zwxyb");
    EXPECT_EQ(changes, (std::vector<std::string>{"a<b>éb", "a<b>b", "a<b>wxyb", "Zwxyb"}));
    EXPECT_TRUE(ends.empty());
    // An input method's composition shows at the caret without being typed.
    InputFeed::Composition("か", 1);
    Type("");
    EXPECT_EQ(label->text(), "Zかwxyb");
    EXPECT_EQ(field->text(), "Zwxyb");
    InputFeed::Composition("", 0);
    Type("");
    EXPECT_EQ(label->text(), "Zwxyb");
    EXPECT_EQ(Input::imeCompositionMode(), IMECompositionMode::On);
    EXPECT_FLOAT_EQ(Input::compositionCursorPos().x, 10 + 8);  // after "Z"
    Type("", {KeyCode::Return});
    EXPECT_EQ(Input::imeCompositionMode(), IMECompositionMode::Auto);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Zwxyb"}));
}

TEST_F(Field, EscapeRestoresTheTextAndLosingTheSelectionEndsTheEdit) {
    field->SetTextWithoutNotify("keep");
    field->Select();
    ASSERT_TRUE(field->isFocused());
    field->set_caretPosition(4);
    Type("!");
    Type("", {KeyCode::Escape});
    EXPECT_EQ(field->text(), "keep");
    EXPECT_EQ(ends, (std::vector<std::string>{"keep"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"keep!", "keep"}));
    // Still selected after a cancel, the field is not focused; selected anew it is, and losing the
    // selection ends the edit. Typing reaches only a focused field.
    EXPECT_EQ(system->currentSelectedGameObject(), &field->gameObject());
    system->SetSelectedGameObject(nullptr);
    field->Select();
    ASSERT_TRUE(field->isFocused());
    system->SetSelectedGameObject(nullptr);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 2u);
    Type("x");
    EXPECT_EQ(field->text(), "keep");
    // A field made non-interactable cannot be focused.
    field->set_interactable(false);
    field->ActivateInputField();
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
}  // namespace ui_test
