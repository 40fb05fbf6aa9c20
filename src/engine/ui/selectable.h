// Selectables: UI elements the pointer and the keyboard can pick, with their colour states and
// their navigation; buttons and toggles.
#pragma once

#include <vector>

#include "engine/core/fields.h"
#include "engine/core/pointer.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// The tints of the selection states, multiplied by colorMultiplier, blended over fadeDuration s.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    void fields(Fields& f);
};

struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    // Horizontal and vertical modes: past the last element the search comes round to the farthest one.
    bool wrapAround = false;
    Ref<Component> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // explicit mode; selectables
    void fields(Fields& f);
};

enum class Transition { None, ColorTint };

class Selectable : public UIBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
    ENGINE_COMPONENT(Selectable)
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return m_interactable; }
    void set_interactable(bool v);
    // Interactable, and every canvas group above allows interaction.
    bool IsInteractable() const;

    const ColorBlock& colors() const { return m_colors; }
    void set_colors(const ColorBlock& c);
    Transition transition() const { return m_transition; }
    void set_transition(Transition t) { m_transition = t; }
    Graphic* targetGraphic() const { return m_targetGraphic.get(); }
    void set_targetGraphic(Graphic* g) { m_targetGraphic = Ref<Graphic>(g); }
    const Navigation& navigation() const { return m_navigation; }
    void set_navigation(const Navigation& n) { m_navigation = n; }

    // The selectable reached by moving from this one; null when there is none.
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    // The best interactable, navigable selectable in a direction (canvas units, from this rect's
    // edge): the most aligned and nearest; with wrapAround the farthest behind when none is ahead.
    Selectable* FindSelectable(Vector2 dir) const;

    // Makes this the event system's selection.
    void Select();
    SelectionState currentSelectionState() const;

    // Enabled selectables on active objects of the current world, in the order they were enabled.
    static std::vector<Selectable*> allSelectables();

    // While one lives, FindSelectable answers from a grid of the current world's navigable
    // selectables, gathered when the outermost one opened, instead of visiting every selectable:
    // for a run of searches over a still layout (a navigation group closing its rings). The answers
    // are the plain search's. While it is open, no rect may move and no selectable may change its
    // interactability, its enabled state or its navigation mode to or from None.
    class SearchScope {
    public:
        SearchScope();
        ~SearchScope();
        SearchScope(const SearchScope&) = delete;
        SearchScope& operator=(const SearchScope&) = delete;
    };

    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(AxisEventData&) override;
    void OnCanvasGroupChanged() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDetached() override { LiveSet<Selectable>::Remove(this); }
    void fields(Fields& f) override;  // "interactable", "transition", "colors", "targetGraphic", "navigation"

protected:
    // Shows a state; the colour tint by default. Subclasses may show states their own way.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // Re-evaluates and shows the state.
    void Refresh(bool instant = false);
    void selectableFields(Fields& f);
    bool m_pointerInside = false, m_pointerDown = false, m_hasSelection = false;

private:
    bool m_interactable = true;
    bool m_groupsAllow = true;
    Transition m_transition = Transition::ColorTint;
    ColorBlock m_colors;
    Ref<Graphic> m_targetGraphic;
    Navigation m_navigation;
    SelectionState m_shown = SelectionState::Normal;
};

class Button final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    ENGINE_COMPONENT(Button)
public:
    Event onClick;
    void OnPointerClick(PointerEventData&) override;
    void OnSubmit() override;
    void fields(Fields& f) override;  // selectable fields, "onClick"

private:
    void press();
};

class Toggle final : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    ENGINE_COMPONENT(Toggle)
public:
    bool isOn() const { return m_isOn; }
    // Sets the state and, when it changed, calls onValueChanged with it.
    void set_isOn(bool v);
    // Sets the state without calling anyone.
    void SetIsOnWithoutNotify(bool v);
    // Shown while on.
    Graphic* graphic() const { return m_graphic.get(); }
    void set_graphic(Graphic* g) { m_graphic = Ref<Graphic>(g); }
    Event onValueChanged;  // argument: the new state

    void OnPointerClick(PointerEventData&) override;
    void OnSubmit() override;
    void Start() override { showGraphic(); }
    void fields(Fields& f) override;  // selectable fields, "isOn", "graphic", "onValueChanged"

private:
    void showGraphic();
    bool m_isOn = true;
    Ref<Graphic> m_graphic;
};

}  // namespace engine::ui

ENGINE_ENUM(engine::ui::Navigation::Mode, None, Horizontal, Vertical, Automatic, Explicit)
ENGINE_ENUM(engine::ui::Transition, None, ColorTint)
