// Static helpers of the menus: explicit navigation links between two controls and a screen-point
// test over a rectangle tree.
#pragma once

#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

class uiGamepadNavigationElement;

class UI {
public:
    // `above` gets down = `below`, `below` gets up = `above`; every other direction keeps what its
    // navigation finds at the moment of the call. A null side is skipped.
    static void CreateVerticalNavigationLink(engine::ui::Selectable* _above, engine::ui::Selectable* _below);
    static void CreateVerticalNavigationLink(uiGamepadNavigationElement* _above, uiGamepadNavigationElement* _below);
    static void CreateHorizontalNavigationLink(engine::ui::Selectable* _left, engine::ui::Selectable* _right);
    static void CreateHorizontalNavigationLink(uiGamepadNavigationElement* _left, uiGamepadNavigationElement* _right);
    // The rectangle (or, with _includeDescendants, any rectangle below it, depth first) holds the
    // screen point; false for none.
    static bool ContainsPoint(engine::ui::RectTransform* _rectTransform, engine::Vector2 _screenPosition,
                              bool _includeDescendants);
};
