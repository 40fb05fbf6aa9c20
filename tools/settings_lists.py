"""Settings parts that the title and the in-level notepad both show, built once for tools/make-title and
tools/screens_hud.py: the controls screen's rebinding list (its groups of actions, the row and header
templates, the scroll view, the defaults button and the cancel hint) and the capture-folder rows. Each
caller passes its own look (font, ink, button colours, an optional button sprite); the structure, the
references and the string ids are the same everywhere. Loaded as a module; it writes nothing."""

# The groups in display order. A rebind resolves clashes only inside the first group that lists the
# action, so each group holds the actions that are read at the same time. The axes have no row.
GROUPS = [
    ("inputgroup_menus", ["Menu_NavigateUp", "Menu_NavigateDown", "Menu_NavigateLeft", "Menu_NavigateRight",
                          "Menu_Accept", "Menu_Back", "Menu_Choice1", "Menu_Choice2", "Menu_NextPage",
                          "Menu_PrevPage", "Menu_Slider_Left", "Menu_Slider_Right", "Menu_Cursor"]),
    ("inputgroup_play", ["Gameplay_LiftAndPlace", "Gameplay_TurnAndInteract", "Gameplay_ScreenPan",
                         "Gameplay_SPMove_Up", "Gameplay_SPMove_Right", "Gameplay_SPMove_Down", "Gameplay_SPMove_Left",
                         "Gameplay_Menu", "Gameplay_PhotoMode", "Gameplay_FloorplanMode", "Gameplay_ZoomIn",
                         "Gameplay_ZoomOut", "Gameplay_ChangeZoneLeft", "Gameplay_ChangeZoneRight", "Gameplay_Focus",
                         "Floorplan_Up", "Floorplan_Down"]),
    ("inputgroup_album", ["Album_DeleteAlbum", "Album_CopyAlbum", "Album_RestartStage", "Album_RecordStage",
                          "Album_Rename", "Album_StickerSheets"]),
    ("inputgroup_photo", ["Photo_HideUI", "Photo_Capture", "Filter_IntensityInc", "Filter_IntensityDec",
                          "Sticker_ScaleInc", "Sticker_ScaleDec", "Sticker_Rotate", "Sticker_Flip",
                          "Sticker_DeleteCurrent"]),
]
ROW_HEIGHT = 18
# A row: the action's name, its gamepad icon, its key. The name column holds 23 characters of the
# small font (the longest label of every language), the key column what is left.
NAME_WIDTH, ICON_X, KEY_X = 188, 196, 216
SCROLLBAR_WIDTH = 8
FOOT_HEIGHT = 22  # the defaults button, or the cancel hint while a capture runs


def _rect(amin, amax, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def _stretch(left=0, bottom=0, right=0, top=0):
    """Fills the parent but for the given margins."""
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [(left - right) / 2, (bottom - top) / 2], "sizeDelta": [-(left + right), -(bottom + top)]}


def _text(style, align, key=None, text=""):
    comps = [{"type": "Text", "text": text, "color": list(style["ink"]), "alignment": align, "font": style["font"],
              "raycastTarget": False}]
    if key is not None:
        comps.append({"type": "stringIdScript", "m_stringID": key, "m_style": "small"})
    return comps


def _image(style, colour=(1, 1, 1, 1), raycast=True, sprite=None):
    c = {"type": "Image", "color": list(colour), "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    return c


def _button(style, path, clicks=()):
    return {"type": "Button", "targetGraphic": {"ref": path, "component": "Image"}, "colors": style["colors"],
            "onClick": list(clicks)}


def _obj(name, components, children=(), active=True):
    o = {"name": name, "components": list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def row_template(style, path):
    """One action: a button the width of the list; while it captures, "Press a key" stands in its name."""
    row = _obj("Row", [
        _rect([0, 1], [0, 1], [0, 1], [0, 0], [0, ROW_HEIGHT]),
        _image(style, style.get("row_colour", (1, 1, 1, 1)), sprite=style.get("button_sprite")),
        _button(style, path),
        {"type": "uiInputBinding_Simple",
         "m_inputActionTextUI": {"ref": f"{path}/Name", "component": "Text"},
         "m_inputActionStringId": {"ref": f"{path}/Name", "component": "stringIdScript"},
         "m_gamepadIcon": {"ref": f"{path}/Pad", "component": "Image"},
         "m_kbmString": {"ref": f"{path}/Key", "component": "Text"},
         "m_rebindButton": {"ref": path, "component": "Button"},
         "m_showOnRebind": [{"ref": f"{path}/Wait"}],
         "m_hideOnRebind": [{"ref": f"{path}/Name"}, {"ref": f"{path}/Key"}]},
        {"type": "uiGamepadNavigationElement"}], [
        _obj("Name", [_rect([0, 0.5], [0, 0.5], [0, 0.5], [4, 0], [NAME_WIDTH, ROW_HEIGHT])] +
             _text(style, "MiddleLeft", key="")),
        _obj("Wait", [_rect([0, 0.5], [0, 0.5], [0, 0.5], [4, 0], [NAME_WIDTH, ROW_HEIGHT])] +
             _text(style, "MiddleLeft", key="menu_rebind_wait"), active=False),
        _obj("Pad", [_rect([0, 0.5], [0, 0.5], [0, 0.5], [ICON_X, 0], [16, 16]), _image(style, raycast=False)]),
        _obj("Key", [_stretch(KEY_X, 0, 4, 0)] + _text(style, "MiddleLeft")),
    ], active=False)
    return row


def header_template(style, path):
    """A group's name above its rows."""
    return _obj("Header", [_rect([0, 1], [0, 1], [0, 1], [0, 0], [0, ROW_HEIGHT])] + _text(style, "LowerLeft") +
                [{"type": "stringIdScript", "m_stringID": "", "m_style": "small"},
                 {"type": "uiInputBindingGroup", "m_label": {"ref": path, "component": "Text"},
                  "m_labelStringId": {"ref": path, "component": "stringIdScript"}}], active=False)


def controls_list(style, path, rect, back_button, extra=()):
    """The rebinding list as one object at `path` (its last name is the object's), laid out in `rect`
    (a RectTransform). `back_button` is the path of the screen's back button (or a path and a selectable
    type: the control above the list, where the back button lies below it), which the list links above
    its first row and locks while a capture runs. The list's own canvas group is the one locked,
    so the rest of the screen stays as it was. `extra` components join the list's object (the title
    gives it its own navigation group, which it refreshes when a capture's lock ends)."""
    name = path.rsplit("/", 1)[-1]
    view, content = f"{path}/Viewport", f"{path}/Viewport/Content"
    bar = f"{path}/Scrollbar"
    groups = [{"groupName": g, "inputActions": list(actions)} for g, actions in GROUPS]
    viewport = _obj("Viewport", [_stretch(0, FOOT_HEIGHT, SCROLLBAR_WIDTH + 2, 0), {"type": "RectMask2D"}], [
        _obj("Content", [_rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 0]),
                         {"type": "VerticalLayoutGroup", "spacing": 0, "childControlWidth": True,
                          "childControlHeight": False},
                         {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}])])
    scrollbar = _obj("Scrollbar", [
        _rect([1, 0], [1, 1], [1, 0.5], [0, FOOT_HEIGHT / 2], [SCROLLBAR_WIDTH, -FOOT_HEIGHT]),
        _image(style, style.get("track_colour", (0.8, 0.74, 0.66, 1))),
        {"type": "Scrollbar", "targetGraphic": {"ref": f"{bar}/Sliding Area/Handle", "component": "Image"},
         "colors": style["colors"], "direction": "BottomToTop", "value": 1,
         "handleRect": {"ref": f"{bar}/Sliding Area/Handle", "component": "RectTransform"},
         "navigation": {"mode": "None"}}], [
        _obj("Sliding Area", [_stretch(1, 1, 1, 1)], [
            _obj("Handle", [_stretch(), _image(style, style.get("handle_colour", (0.86, 0.42, 0.3, 1)))])])])
    defaults = _obj("Defaults", [_rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 2], [160, ROW_HEIGHT]),
                                 _image(style, sprite=style.get("button_sprite")), _button(style, f"{path}/Defaults"),
                                 {"type": "uiGamepadNavigationElement"}],
                    [_obj("Label", [_stretch()] + _text(style, "MiddleCenter", key="menu_reset"))])
    hint = _obj("Hint", [_rect([0, 0], [1, 0], [0.5, 0], [0, 2], [0, ROW_HEIGHT])] + _text(style, "MiddleLeft") +
                [{"type": "uiRebindCancelInstruction", "m_stringGamepadAndKBM": "menu_rebind_cancel",
                  "m_text": {"ref": f"{path}/Hint", "component": "Text"},
                  "m_buttonIcon": {"ref": f"{path}/Hint/Icon", "component": "Image"}}],
                [_obj("Icon", [_rect([0, 0.5], [0, 0.5], [0.5, 0.5], [0, 0], [16, 16]), _image(style, raycast=False)])],
                active=False)
    templates = _obj("Templates", [_rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 0])],
                     [row_template(style, f"{path}/Templates/Row"), header_template(style, f"{path}/Templates/Header")])
    return _obj(name, [
        rect, {"type": "CanvasGroup"},
        {"type": "ScrollRect", "content": {"ref": content, "component": "RectTransform"},
         "viewport": {"ref": view, "component": "RectTransform"},
         "verticalScrollbar": {"ref": bar, "component": "Scrollbar"}, "horizontal": False, "vertical": True,
         "scrollSensitivity": ROW_HEIGHT},
        {"type": "uiInputBindings", "m_inputActionGroups": groups,
         "m_root": {"ref": content, "component": "RectTransform"},
         "m_uiSimpleBindingTemplate": {"ref": f"{path}/Templates/Row", "component": "uiInputBinding_Simple"},
         "m_uiInputActionGroupTemplate": {"ref": f"{path}/Templates/Header", "component": "uiInputBindingGroup"},
         "m_backButton": {"ref": back_button[0], "component": back_button[1]} if isinstance(back_button, tuple)
         else {"ref": back_button, "component": "Button"},
         "m_defaultsButton": {"ref": f"{path}/Defaults", "component": "Button"},
         "m_cancelRebindInstruction": {"ref": f"{path}/Hint"},
         "m_canvasGroup": {"ref": path, "component": "CanvasGroup"},
         "m_scrollRect": {"ref": path, "component": "ScrollRect"},
         "m_scrollbar": {"ref": bar, "component": "Scrollbar"}}] + list(extra), [viewport, scrollbar, defaults, hint, templates])


def folder_row(style, path, key, kind, rect):
    """A capture-folder row: a button naming the folder (`key`); pressing it opens the desktop's folder
    dialog for screenshots ("image"), animated pictures ("gif") or videos ("video")."""
    name = path.rsplit("/", 1)[-1]
    return _obj(name, [rect, _image(style, style.get("button_colour", (1, 1, 1, 1)), sprite=style.get("button_sprite")),
                       _button(style, path, [{"target": {"ref": path}, "component": "uiSavePathScript",
                                              "method": "ChangePath"}]),
                       {"type": "uiSavePathScript", "m_type": kind}, {"type": "uiGamepadNavigationElement"}],
                [_obj("Label", [_stretch(6, 0, 6, 0)] + _text(style, "MiddleLeft", key=key))])


def action_labels():
    """The string id of every action's label ("inputaction_" and the action in lower case) and of
    every group's name, for the data check."""
    ids = [g for g, _ in GROUPS]
    for _, actions in GROUPS:
        ids += ["inputaction_" + a.lower() for a in actions]
    return ids + ["menu_rebind_wait", "menu_rebind_cancel", "menu_reset"]
