"""The in-level screens of a stage, for tools/make-stage: the screen host on the HUD canvas with its six
screens (the HUD, the pause notepad, the start-over prompt, photo mode, the save prompt, the floor plan),
the completion star with its sparkles, the turn hint, the year counter's template and the art they use,
all drawn by code. Loaded by tools/make-stage as a module; it writes nothing on its own."""

import artlib
import settings_lists
from artlib import Canvas, Sheet

ART = "sprites/hud/screens.png"
COUNTER = "templates/DateCounter.json"
ENCODE = "templates/EncodeScreen.json"
# Room types in their order (zoneScript.zoneType) with their icon colours.
ROOM_TYPES = ["kitchen", "bedroom", "livingroom", "bathroom", "wall", "diningroom", "office", "nursery", "closet",
              "toilet", "foyer"]
ROOM_COLOURS = [(230, 190, 120), (170, 140, 200), (150, 200, 150), (130, 200, 220), (200, 200, 200), (220, 160, 140),
                (160, 170, 210), (240, 200, 220), (190, 160, 130), (150, 210, 210), (210, 200, 160)]
ICON_FRAMES = 6
STAR_GROW, STAR_IDLE, SPARK_FRAMES, DIGIT_FRAMES = 8, 4, 4, 15
INK = (40, 40, 55, 255)
PAPER = (250, 246, 230, 255)
# A 3 x 5 digit font, rows top down.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]


def asset(name):
    return {"asset": f"{ART}#{name}"}


def square_icon(colour, size):
    """A room icon: a rounded tile of the room's colour, shrunk towards the dot as the morph runs."""
    c = Canvas(-10, -10, 20, 20)
    r = max(1, size)
    c.polygon([(-r, -r), (r, -r), (r, r), (-r, r)], colour + (255,))
    c.rim(INK)
    return c


def star_canvas(radius, dark, spin=0.0):
    import math
    c = Canvas(-20, -20, 40, 40)
    pts = []
    for k in range(10):
        a = math.pi / 2 + spin + k * math.pi / 5
        rr = radius if k % 2 == 0 else radius * 0.45
        pts.append((rr * math.cos(a), rr * math.sin(a)))
    if radius >= 1:
        c.polygon(pts, (70, 60, 90, 255) if dark else (255, 210, 60, 255))
        c.rim((30, 25, 40, 255) if dark else (170, 110, 20, 255))
    return c


def digit_canvas(d, squash):
    """One digit of the year counter, squashed vertically for a flip frame (1 full, 0 edge on)."""
    c = Canvas(-8, -12, 16, 24)
    rows = DIGITS[d]
    h = max(1, round(4 * squash))
    for row in range(5):
        for col in range(3):
            if rows[row * 3 + col] == "1":
                y0 = round((2 - row) * h) - h // 2
                for yy in range(y0, y0 + h):
                    for xx in range(col * 4 - 6, col * 4 - 2):
                        c.put(xx + 8, 12 - yy, INK)
    return c


def art_sheet():
    sheet = Sheet(width=1024)
    for t, colour in zip(ROOM_TYPES, ROOM_COLOURS):
        for f in range(ICON_FRAMES):
            sheet.add(f"icon_{t}_{f}", square_icon(colour, 8 - f), outline=False)
    dot = Canvas(-10, -10, 20, 20)
    dot.ellipse(0, 0, 2, 2, INK)
    sheet.add("dot", dot, outline=False)
    for f in range(STAR_GROW):
        sheet.add(f"star_grow_{f}", star_canvas(2 + 2 * f, False), outline=False)
        sheet.add(f"dark_grow_{f}", star_canvas(2 + 2 * f, True), outline=False)
    for f in range(STAR_IDLE):
        sheet.add(f"star_idle_{f}", star_canvas(16 + (f % 2), False, 0.05 * f), outline=False)
        sheet.add(f"dark_idle_{f}", star_canvas(16 + (f % 2), True, 0.05 * f), outline=False)
    for f in range(SPARK_FRAMES):
        s = Canvas(-3, -3, 6, 6)
        s.ellipse(0, 0, 3 - f * 0.6, 3 - f * 0.6, (255, 255, 255, 255))
        sheet.add(f"spark_{f}", s, outline=False)
    for d in range(10):
        for f in range(DIGIT_FRAMES):
            # The old face folds away, then the digit unfolds.
            squash = abs(f - 7) / 7 if f != 7 else 0.15
            sheet.add(f"digit_{d}_{f}", digit_canvas(d if f >= 7 else (d + 9) % 10, squash), outline=False)
    return sheet


# ---- UI building blocks -----------------------------------------------------------------------------------

def rect(amin, amax, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "pivot": pivot, "anchoredPosition": pos,
            "sizeDelta": size}


def full():
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])


def label(text, colour=(0.15, 0.15, 0.2, 1)):
    return {"name": "Label", "components": [full(), {"type": "Text", "text": text, "color": list(colour),
                                                      "alignment": "MiddleCenter", "font": {"asset": "fonts/ui.json"},
                                                      "raycastTarget": False}]}


def call(method, component="gameUIScript", target="Game/HUD", argument=None):
    c = {"target": {"ref": target}, "component": component, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def button(path, name, anchor, pos, size, text, calls, active=True, colour=(1, 1, 1, 1), sprite=None):
    image = {"type": "Image", "color": list(colour)}
    if sprite:
        image["sprite"] = asset(sprite)
    return {"name": name, "active": active, "components": [
        rect(anchor, anchor, anchor, pos, size), image,
        {"type": "Button", "targetGraphic": {"ref": f"{path}/{name}", "component": "Image"},
         "colors": {"normalColor": [1, 1, 1, 1], "highlightedColor": [1.15, 1.15, 1.15, 1],
                    "pressedColor": [0.75, 0.75, 0.75, 1], "selectedColor": [1.2, 1.05, 0.7, 1],
                    "disabledColor": [1, 1, 1, 0.45], "colorMultiplier": 1, "fadeDuration": 0.1},
         "onClick": calls}],
        "children": [label(text)] if text else []}


def panel(name, pos, size, colour, children=(), active=True, extra=()):
    return {"name": name, "active": active, "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], pos, size),
                                                            {"type": "Image", "color": list(colour)}] + list(extra),
            "children": list(children)}


def see_through(obj):
    """A notice over the room: the pointer reaches the items under it."""
    for c in obj["components"]:
        if c["type"] == "Image":
            c["raycastTarget"] = False
    return obj


def screen(name, active, children, extra=(), group=True):
    comps = [full()]
    if group:
        comps.append({"type": "CanvasGroup"})
    return {"name": name, "active": active, "components": comps + list(extra), "children": children}


# ---- the six screens ---------------------------------------------------------------------------------------

def gameplay_screen(hud, zone_change):
    p = f"{hud}/Gameplay"
    star = f"{p}/Star"
    hint = f"{p}/TurnHint"
    children = [zone_change,
                button(p, "Pause", [0, 1], [6, -6], [22, 22], "II", [call("ShowOptions")]),
                button(p, "ZoomIn", [1, 1], [-6, -6], [22, 22], "+", [call("ZoomIn")]),
                button(p, "ZoomOut", [1, 1], [-32, -6], [22, 22], "-", [call("ZoomOut")]),
                button(p, "PhotoMode", [1, 0], [-6, 34], [22, 22], "[o]", [call("ShowPhotoMode")], active=False),
                button(p, "Validate", [1, 0], [-6, 60], [22, 22], "v", [call("ValidateToggle")], active=False),
                {"name": "Spawner", "components": [rect([0.5, 0], [0.5, 0], [0.5, 0.5], [0, 40], [0, 0]),
                                                   {"type": "uiSmallStarSpawner",
                                                    "m_smallStarTemplate": {"ref": f"{p}/Spawner/Sparkle"},
                                                    "m_smallStarArt": [asset(f"spark_{f}") for f in range(SPARK_FRAMES)],
                                                    "m_smallDarkStarArt": [asset(f"spark_{f}") for f in range(SPARK_FRAMES)],
                                                    "m_colors": [[1, 0.9, 0.4, 1], [0.6, 0.55, 0.8, 1], [1, 1, 1, 1]]}],
                 "children": [{"name": "Sparkle", "active": False,
                               "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [6, 6]),
                                              {"type": "Image", "sprite": asset("spark_0"), "raycastTarget": False}]}]},
                {"name": "Star", "active": False, "components": [
                    rect([0.5, 0], [0.5, 0], [0.5, 0.5], [0, 40], [40, 40]),
                    {"type": "Image", "sprite": asset("star_grow_0")},
                    {"type": "Button", "targetGraphic": {"ref": star, "component": "Image"},
                     "onClick": [call("Complete", "gameScript", "Game")]},
                    {"type": "uiCompleteScript", "m_game": {"ref": "Game", "component": "gameScript"},
                     "m_starAppear": [asset(f"star_grow_{f}") for f in range(STAR_GROW)],
                     "m_starIdle": [asset(f"star_idle_{f}") for f in range(STAR_IDLE)],
                     "m_darkStarAppear": [asset(f"dark_grow_{f}") for f in range(STAR_GROW)],
                     "m_darkStarIdle": [asset(f"dark_idle_{f}") for f in range(STAR_IDLE)],
                     "m_starSpawner": {"ref": f"{p}/Spawner", "component": "uiSmallStarSpawner"}}]},
                {"name": "TurnHint", "active": False, "components": [
                    rect([0, 0], [0, 0], [0, 0], [0, 0], [60, 12]), {"type": "Image", "color": [0.5, 0.5, 0.5, 0],
                                                                     "raycastTarget": False}],
                 "children": [{"name": "Keys", "components": [full()] + words("level_turn_keys", (1, 1, 1, 1))},
                              {"name": "Icon", "active": False, "components": [
                                  rect([0, 0.5], [0, 0.5], [0, 0.5], [0, 0], [12, 12]),
                                  {"type": "Image", "raycastTarget": False}]}]},
                see_through(panel("Warning_Image", [0, -40], [200, 14], (1, 0.5, 0.5, 0.8), active=False)),
                see_through(panel("Banner", [0, 80], [220, 14], (0.3, 1, 0.5, 0.8), [label("")], active=False))]
    fields = {"m_photomodeButton": {"ref": f"{p}/PhotoMode", "component": "Button"},
              "m_ValidateButton": {"ref": f"{p}/Validate"}, "m_completeButton": {"ref": star},
              "m_tutorialTurnArt": {"ref": hint},
              "m_tutorialTurnParts": [{"ref": f"{hint}/Keys"}, {"ref": f"{hint}/Icon"}],
              "WarnImage": {"ref": f"{p}/Banner"}, "WarnText": {"ref": f"{p}/Banner/Label"}}
    return screen("Gameplay", True, children, [{"type": "uiTransitionScript"}, hud_prompts(hud)]), fields


def zone_change_element(hud, rooms):
    """The room-change buttons and the floor-plan button (shown only when the stage has a plan)."""
    p = f"{hud}/Gameplay/ZoneChange"
    icons = {t: [asset(f"icon_{t}_{f}") for f in range(ICON_FRAMES)] for t in ROOM_TYPES}

    def side(name, anchor, x, direction):
        return {"name": name, "components": [
            rect(anchor, anchor, [0.5, 0], [x, 20], [24, 24]), {"type": "Image", "sprite": icons["livingroom"][0]},
            {"type": "Button", "targetGraphic": {"ref": f"{p}/{name}", "component": "Image"},
             "onClick": [call("ChangeZone", "gameScript", "Game", direction)]}],
            "children": [{"name": "Arrow", "components": [
                rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [16 * direction, 0], [8, 12]),
                {"type": "Text", "text": ">" if direction > 0 else "<", "font": {"asset": "fonts/ui.json"},
                 "alignment": "MiddleCenter", "raycastTarget": False}]}]}
    plan = button(p, "Floorplan", [0.5, 1], [0, -6], [36, 18], "", [call("ShowFloorplan")])
    plan["children"] = [{"name": "Label", "components": [full()] + words("level_floorplan")}]
    element = {"name": "ZoneChange", "components": [
        full(),
        {"type": "uiZoneChangeButtons", "m_ui": {"ref": hud, "component": "gameUIScript"},
         "m_left": [{"ref": f"{p}/Left", "component": "Image"}, {"ref": f"{p}/Left/Arrow", "component": "Text"}],
         "m_right": [{"ref": f"{p}/Right", "component": "Image"}, {"ref": f"{p}/Right/Arrow", "component": "Text"}],
         "m_floorplan": {"ref": f"{p}/Floorplan", "component": "Image"},
         "m_bedroomIcon": icons["bedroom"], "m_KitchenIcon": icons["kitchen"], "m_livingroomIcon": icons["livingroom"],
         "m_DiningroomIcon": icons["diningroom"], "m_bathroomIcon": icons["bathroom"], "m_officeIcon": icons["office"],
         "m_nurseryIcon": icons["nursery"], "m_toiletIcon": icons["toilet"], "m_foyerIcon": icons["foyer"],
         "m_closetIcon": icons["closet"], "m_dotIcon": asset("dot"),
         "m_showCurve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
                                  {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}],
        "children": [side("Left", [0, 0], 90, -1), side("Right", [1, 0], -90, 1), plan]}
    return element, {"m_floorplanButton": {"ref": f"{p}/Floorplan"},
                     "m_zoneChangeButton": {"ref": p, "component": "uiZoneChangeButtons"},
                     "m_zoneChangeDisable": [{"ref": f"{p}/{n}", "component": "Button"} for n in ("Left", "Right")],
                     "m_buttons": [{"ref": f"{p}/{n}", "component": "Button"} for n in ("Left", "Right")]}


# The notepad's six menus: a title and its entries (string id, operation); the settings sub-pages add
# their rows above the entries.
MENUS = [("level_paused", [("level_resume", "Resume"), ("menu_settings", "ShowSettings"),
                           ("level_startover", "ShowStartOverPrompt"), ("level_album", "Album"),
                           ("level_title", "MainMenu")]),
         ("menu_settings", [("menu_audio", "ShowSettingsAudio"), ("menu_video", "ShowSettingsVideo"),
                            ("menu_accessibility", "ShowSettingsAccess"), ("menu_controls", "ShowSettingsControls"),
                            ("menu_back", "ShowMain")]),
         ("menu_audio", [("menu_back", "ShowSettings")]), ("menu_video", [("menu_back", "ShowSettings")]),
         ("menu_accessibility", [("menu_back", "ShowSettings")]), ("menu_controls", [("menu_back", "ShowSettings")])]

# The in-level texts by string id, in English; data/languages/en_US.json carries the same block and
# other languages fall back to it. tools/validate-data checks that every id a stage shows has English.
LEVEL_STRINGS = {
    "level_paused": "Paused",
    "level_resume": "Resume",
    "level_startover": "Start over",
    "level_album": "Album",
    "level_title": "Title",
    "level_startover_prompt": "Start this room over?",
    "level_save_prompt": "Keep the changes?",
    "level_save_replace": "Replace",
    "level_save_abandon": "Abandon",
    "level_cancel": "Cancel",
    "level_floorplan": "Plan",
    "level_turn_keys": "R: turn",
}

FONT = {"asset": "fonts/ui.json"}
INK_UI = [0.15, 0.15, 0.2, 1]
ROW_COLOURS = {"normalColor": [1, 1, 1, 1], "highlightedColor": [1.15, 1.15, 1.15, 1],
               "pressedColor": [0.75, 0.75, 0.75, 1], "selectedColor": [1.2, 1.05, 0.7, 1],
               "disabledColor": [1, 1, 1, 0.45], "colorMultiplier": 1, "fadeDuration": 0.1}
UNAPPLIED = [[1, 0.78, 0.5, 1], [1, 0.62, 0.42, 1], [1, 0.85, 0.6, 1], [1, 0.7, 0.5, 1]]


def words(key, colour=INK_UI, align="MiddleCenter"):
    """A text shown by string id: empty until the string table fills it in."""
    return [{"type": "Text", "text": "", "color": list(colour), "alignment": align, "font": FONT,
             "raycastTarget": False},
            {"type": "stringIdScript", "m_stringID": key, "m_style": "small"}]


def glyph(text, anchor=None, pos=(0, 0), size=(0, 0)):
    r = full() if anchor is None else rect(anchor, anchor, anchor, list(pos), list(size))
    return {"name": "Label", "components": [r, {"type": "Text", "text": text, "color": INK_UI,
                                                "alignment": "MiddleCenter", "font": FONT, "raycastTarget": False}]}


def navigable(obj):
    """Every control below gets a gamepad navigation element, so the pencil can follow the selection;
    a control the pad never rests on (navigation "None") gets none."""
    types = [c["type"] for c in obj["components"]]
    resting = all(c.get("navigation", {}).get("mode") != "None" for c in obj["components"])
    if any(t in ("Button", "Toggle", "Slider", "MultiImageSlider") for t in types) \
            and "uiGamepadNavigationElement" not in types and resting:
        obj["components"].append({"type": "uiGamepadNavigationElement"})
    for child in obj.get("children", []):
        navigable(child)
    return obj


def prompts(entries):
    """A prompt panel: each action fires its element's click with any device and shows its key or
    button on the element while the gamepad is active."""
    return {"type": "uiInputActionIcons", "m_iconUIBindings": [
        {"inputAction": action, "uiElement": {"ref": elem, "component": "RectTransform"}} for action, elem in entries]}


def hud_prompts(hud):
    p = f"{hud}/Gameplay"
    return prompts([("Gameplay_Menu", f"{p}/Pause"), ("Gameplay_ZoomIn", f"{p}/ZoomIn"),
                    ("Gameplay_ZoomOut", f"{p}/ZoomOut"), ("Gameplay_ChangeZoneLeft", f"{p}/ZoneChange/Left"),
                    ("Gameplay_ChangeZoneRight", f"{p}/ZoneChange/Right"),
                    ("Gameplay_FloorplanMode", f"{p}/ZoneChange/Floorplan"), ("Gameplay_PhotoMode", f"{p}/PhotoMode")])


# ---- the notepad's settings rows ---------------------------------------------------------------------------

# The notepad and its rows, in canvas units. A row is its name, then its controls; the name column holds
# the longest setting name of every language on one line of the small font (34 characters), so no
# label wraps out of its row, and the notepad still fits a 1280 x 720 window (640 x 360 canvas units).
# The pencil rests on the page's left margin.
NOTEPAD_SIZE = (476, 290)
NOTEPAD_X = 80
PAGE_X = 6  # the rows' centre: the margin on the left is wider, for the pencil
ROW_W, ROW_H, NAME_W = 448, 18, 276
COLUMN_X = 4 + NAME_W + 4 - ROW_W / 2  # where the controls start, from the row's centre
COLUMN_W = ROW_W / 2 - COLUMN_X
ENTRY_W = 200
BACK_Y = -262  # a sub-page's back entry, at the foot of the page


def row_base(name, key, y, comps=()):
    return {"name": name, "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [PAGE_X, y], [ROW_W, ROW_H])] + list(comps),
            "children": [{"name": "Name", "components": [rect([0, 0.5], [0, 0.5], [0, 0.5], [4, 0], [NAME_W, ROW_H])] +
                          words(key, align="MiddleLeft")}]}


def small_button(path, name, x, w, text=None, calls=()):
    b = button(path, name, [0.5, 0.5], [x, 0], [w, 16], "", list(calls))
    if text is not None:
        b["children"] = [glyph(text)]
    return b


def stepper_buttons(p, calls=(None, None, None), row_component="uiStringSelect"):
    """Back, the value and forward, filling the controls column: the value holds the longest of every
    language (17 characters). The pad rests on the value only, where left and right step the row."""
    value_w = COLUMN_W - 26
    back, value, forward = calls
    arrows = [small_button(p, "Back", COLUMN_X + 6, 12, "<", back or ()),
              small_button(p, "Next", COLUMN_X + COLUMN_W - 6, 12, ">", forward or ())]
    for b in arrows:
        next(c for c in b["components"] if c["type"] == "Button")["navigation"] = {"mode": "None"}
    middle = small_button(p, "Value", COLUMN_X + 13 + value_w / 2, value_w, "", value or ())
    # Up and down only: left and right step the row.
    next(c for c in middle["components"] if c["type"] == "Button")["navigation"] = {"mode": "Vertical"}
    middle["components"].append({"type": "uiOnUIMove", "m_onMoveLeft": [call("OnMove", row_component, p, -1)],
                                 "m_onMoveRight": [call("OnMove", row_component, p, 1)]})
    return [arrows[0], middle, arrows[1]]


def stepper_row(menu, name, key, kind, y, extra=None):
    """An option row stepping through its values: back, the value, forward."""
    p = f"{menu}/{name}"
    sel = {"type": "uiStringSelect", "m_type": kind, "m_string": {"ref": f"{p}/Value/Label", "component": "Text"},
           "m_buttons": [{"ref": f"{p}/{n}"} for n in ("Back", "Value", "Next")]}
    if kind == "display":
        sel["m_colorUnapplied"] = UNAPPLIED
    if kind == "invalidHighlight":
        sel["m_colorSelect"] = {"ref": f"{p}/Value/Swatch", "component": "Image"}
    sel.update(extra or {})
    row = row_base(name, key, y, [{"type": "Text", "text": "", "font": FONT, "raycastTarget": False}, sel])
    buttons = stepper_buttons(p)
    if kind == "invalidHighlight":
        buttons[1]["children"].append({"name": "Swatch", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [20, 8]), {"type": "Image", "raycastTarget": False}]})
    row["children"] += buttons
    return row


def toggle_row(menu, name, key, y, kind=None, component=None, nav=None):
    """A row with a toggle box in the middle of the controls column, where every row's control sits, so
    the pad's up and down moves keep to the column. `nav` gives the box explicit moves (explicit())."""
    p = f"{menu}/{name}"
    comps = []
    toggle = {"type": "Toggle", "targetGraphic": {"ref": f"{p}/Box", "component": "Image"}, "colors": ROW_COLOURS,
              "isOn": False, "graphic": {"ref": f"{p}/Box/Check", "component": "Image"}}
    toggle["navigation"] = nav or {"mode": "Vertical"}
    if kind:
        comps.append({"type": "uiStringSelect", "m_type": kind, "m_toggles": [{"ref": f"{p}/Box"}]})
    if component:
        comps.append(dict(component, m_toggle={"ref": f"{p}/Box"}))
        toggle["onValueChanged"] = [call("OnValueChanged", component["type"], p)]
    row = row_base(name, key, y, comps)
    row["children"].append({"name": "Box", "components": [
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [COLUMN_X + COLUMN_W / 2, 0], [16, 16]),
        {"type": "Image", "color": [1, 1, 1, 1]}, toggle],
        "children": [{"name": "Check", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [10, 10]),
            {"type": "Image", "color": list(INK_UI), "raycastTarget": False}]}]})
    return row


def explicit(up=None, down=None, kind="Toggle"):
    """Explicit up and down moves to the named controls (paths, `kind` their selectable's type), for a
    control whose neighbours do not stand in its column; no sideways moves."""
    nav = {"mode": "Explicit"}
    for field, target in (("selectOnUp", up), ("selectOnDown", down)):
        if target:
            nav[field] = {"ref": target[0], "component": target[1]} if isinstance(target, tuple) \
                else {"ref": target, "component": kind}
    return nav


def slider_row(menu, name, key, y, row_component, maximum, on_change):
    """A row with a slider whose track, fill and handle tint together."""
    p = f"{menu}/{name}"
    s = f"{p}/Slider"
    row = row_base(name, key, y, [row_component] if row_component else [])
    row["children"].append({"name": "Slider", "components": [
        rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [COLUMN_X + COLUMN_W / 2, 0], [COLUMN_W - 8, 8]),
        {"type": "Image", "color": [0.8, 0.74, 0.66, 1]},
        {"type": "MultiImageSlider", "targetGraphic": {"ref": s, "component": "Image"}, "colors": ROW_COLOURS,
         "minValue": 0, "maxValue": maximum, "wholeNumbers": True, "value": maximum,
         "fillRect": {"ref": f"{s}/Fill Area/Fill", "component": "RectTransform"},
         "handleRect": {"ref": f"{s}/Handle Area/Handle", "component": "RectTransform"},
         "onValueChanged": [on_change]}],
        "children": [{"name": "Fill Area", "components": [full()], "children": [
                          {"name": "Fill", "components": [full(), {"type": "Image", "color": [0.86, 0.42, 0.3, 1],
                                                                   "raycastTarget": False}]}]},
                     {"name": "Handle Area", "components": [full()], "children": [
                         {"name": "Handle", "components": [rect([0, 0], [0, 1], [0.5, 0.5], [0, 0], [6, 4]),
                                                           {"type": "Image", "color": [1, 1, 1, 1]}]}]}]})
    return row


def audio_rows(menu, hud):
    rows = []
    for i, (key, pref) in enumerate((("menu_volume_master", "volume_master"), ("menu_volume_music", "volume_music"),
                                     ("menu_volume_sfx", "volume_sfx"))):
        p = f"{menu}/Volume{i}"
        rows.append(slider_row(menu, f"Volume{i}", key, -28 - 22 * i,
                               {"type": "uiSlider", "m_type": pref, "m_uiScript": {"ref": hud}}, 10,
                               call("Set", "uiSlider", p)))
    return rows, []


def video_rows(menu, hud):
    res = f"{menu}/Resolution"
    resolution = row_base("Resolution", "menu_resolution", -28, [
        {"type": "Text", "text": "", "font": FONT, "raycastTarget": False},
        {"type": "uiResolutionSelect", "m_resolution": {"ref": f"{res}/Value/Label", "component": "Text"},
         "m_colorUnapplied": UNAPPLIED, "m_buttons": [{"ref": f"{res}/{n}"} for n in ("Back", "Value", "Next")]}])
    change = call("Change", "gameUIScript", hud)
    resolution["children"] += stepper_buttons(res, (
        [change, call("SetResolution", "uiResolutionSelect", res, -1)],
        [change, call("SetResolution", "uiResolutionSelect", res, 1)],
        [change, call("SetResolution", "uiResolutionSelect", res, 1)]), "uiResolutionSelect")
    display = stepper_row(menu, "Display", "menu_display", "display", -50)
    apply_btn = button(menu, "Apply", [0.5, 1], [PAGE_X - 84, -80], [160, 18], "", [])
    apply_btn["components"].append({"type": "uiApply"})
    apply_btn["children"] = [{"name": "Label", "components": [full()] + words("menu_apply")}]
    reset = button(menu, "Reset", [0.5, 1], [PAGE_X + 84, -80], [160, 18], "",
                   [call("ResetToDefault", "gameUIScript", hud),
                    call("ResetToDefault", "uiMenuConnector", f"{hud}/MenuOptions")])
    reset["children"] = [{"name": "Label", "components": [full()] + words("menu_reset")}]
    apply_set = {"m_apply": {"ref": f"{menu}/Apply"}, "m_stringSelects": [{"ref": f"{menu}/Display"}],
                 "m_resolutionSelects": [{"ref": res}]}
    return [resolution, display, apply_btn, reset], [f"{menu}/Display"], [apply_set]


def pad_style():
    """The look the shared settings parts take on the notepad."""
    return {"font": FONT, "ink": INK_UI, "colors": ROW_COLOURS, "row_colour": (0.98, 0.96, 0.9, 1)}


def access_rows(menu, hud):
    # The folder rows span the page, off the controls column: the moves between them and the last
    # toggle are explicit.
    rows = [stepper_row(menu, "ZoneChange", "menu_zonechange", "zoneChange", -28),
            stepper_row(menu, "IconSize", "menu_iconsize", "iconSize", -48),
            stepper_row(menu, "Hints", "menu_placementhints", "placementHints", -68),
            toggle_row(menu, "Anywhere", "menu_itemsanywhere", -88, kind="itemsAnywhere"),
            stepper_row(menu, "Cooldown", "menu_inputcooldown", "inputCooldown", -108),
            stepper_row(menu, "Highlight", "menu_invalidhighlight", "invalidHighlight", -128),
            toggle_row(menu, "Shuffle", "menu_musicshuffle", -148, kind="musicShuffle"),
            toggle_row(menu, "Confine", "menu_constraincursor", -168, kind="constrainCursor",
                       nav=explicit(f"{menu}/Shuffle/Box", (f"{menu}/Screenshots", "Button")))]
    selects = [f"{menu}/{r['name']}" for r in rows]
    # Where photos, animated pictures and videos are written, as on the title's accessibility screen.
    for i, (name, key, kind) in enumerate((("Screenshots", "menu_path_screenshots", "image"),
                                           ("Gifs", "menu_path_gifs", "gif"),
                                           ("Videos", "menu_path_videos", "video"))):
        row = settings_lists.folder_row(pad_style(), f"{menu}/{name}", key, kind,
                                        rect([0.5, 1], [0.5, 1], [0.5, 1], [PAGE_X, -190 - 20 * i], [ROW_W, ROW_H]))
        if i == 0:
            next(c for c in row["components"] if c["type"] == "Button")["navigation"] = explicit(
                f"{menu}/Confine/Box", (f"{menu}/Gifs", "Button"))
        rows.append(row)
    return rows, selects


def controls_rows(menu, hud):
    sens = slider_row(menu, "Sensitivity", "menu_sensitivity", -28, None, 9,
                      call("OnValueChanged", "uiJoystickSensitivity", f"{menu}/Sensitivity"))
    sens["components"].append({"type": "uiJoystickSensitivity",
                               "m_slider": {"ref": f"{menu}/Sensitivity/Slider", "component": "MultiImageSlider"},
                               "m_gameUi": {"ref": hud, "component": "gameUIScript"}})
    game_ui = {"ref": hud, "component": "gameUIScript"}
    # The rebinding list below the rows, down to the back entry (the menu's only entry). The list links
    # the control above it over its first row: here the last toggle, so the pad goes from the rows
    # into the list (the back entry lies below the list, and a capture takes no other input anyway).
    top, bottom = -94, BACK_Y + 4  # below the last row (at -72, 18 high)
    keys = settings_lists.controls_list(pad_style(), f"{menu}/Keys",
                                        rect([0.5, 1], [0.5, 1], [0.5, 1], [PAGE_X, top], [ROW_W, top - bottom]),
                                        (f"{menu}/Reverse/Box", "Toggle"))
    return [sens,
            toggle_row(menu, "Vibration", "menu_vibration", -50,
                       component={"type": "uiGamepadVibrationToggle", "m_gameUi": game_ui}),
            toggle_row(menu, "Reverse", "menu_reverse_sticks", -72,
                       component={"type": "uiAnalogSticksReverseToggle", "m_gameUi": game_ui},
                       nav=explicit(f"{menu}/Vibration/Box")),
            keys], []


def settings_rows(index, menu, hud):
    """The rows of settings sub-page `index` (2 audio, 3 video, 4 accessibility, 5 controls), the option
    rows the connector wires to the HUD and the apply sets."""
    if index == 2:
        rows, selects = audio_rows(menu, hud)
        return rows, selects, []
    if index == 3:
        return video_rows(menu, hud)
    if index == 4:
        rows, selects = access_rows(menu, hud)
        return rows, selects, []
    if index == 5:
        rows, selects = controls_rows(menu, hud)
        return rows, selects, []
    return [], [], []


def notepad_screen(hud):
    p = f"{hud}/MenuOptions"
    root = f"{p}/Root"
    pad = f"{root}/Notepad"
    w, h = NOTEPAD_SIZE
    menus = []
    option_rows, apply_sets = [], []
    for i, (title, entries) in enumerate(MENUS):
        page = 0 if i == 0 else (1 if i == 1 else 2)
        mp = f"{pad}/Page{page}/Menu{i}"
        rows, selects, sets = settings_rows(i, mp, hud)
        option_rows += selects
        apply_sets += sets
        kids = list(rows)
        for k, (key, method) in enumerate(entries):
            target = ("gameUIScript", hud) if method in ("Resume", "ShowStartOverPrompt", "Album", "MainMenu") \
                else ("uiGameMenuScript", p)
            # A sub-page's back entry sits at the foot of the page, below its rows.
            y = BACK_Y if rows else -30 - 24 * k
            entry = button(mp, f"Entry{k}", [0.5, 1], [PAGE_X, y], [ENTRY_W, 20], "",
                           [call(method, target[0], target[1])])
            entry["children"] = [{"name": "Label", "components": [full()] + words(key)}]
            kids.append(entry)
        kids.append({"name": "Title", "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [PAGE_X, -6], [300, 16])] +
                     words(title)})
        kids.append({"name": "Mouse", "components": [rect([1, 0], [1, 0], [1, 0], [-8, 8], [12, 16]),
                                                     {"type": "Image", "color": [0.8, 0.8, 0.8, 1],
                                                      "raycastTarget": False}]})
        # Each menu's own group: shown, it selects its first control for the gamepad.
        menus.append((page, navigable({"name": f"Menu{i}", "active": i == 0,
                                       "components": [full(), {"type": "uiGamepadNavigationGroup"}],
                                       "children": kids})))
    pages = []
    for page in range(3):
        pages.append({"name": f"Page{page}", "active": page == 0,
                      "components": [full(), {"type": "Image", "color": [0.98, 0.96, 0.9, 1]}],
                      "children": [m for pg, m in menus if pg == page]})
    # The turning page narrows over five frames; the sixth, the page come to rest, shows nothing more.
    frames = [panel(f"Flip{f}", [0, 0], [round(w * (1 - 0.15 * f)), h], (0.9, 0.88, 0.8, 1), active=False)
              for f in range(5)]
    answers = []
    for name, key, x, method in (("Yes", "menu_yes", 0.25, "ConfirmYes"), ("No", "menu_no", 0.75, "ConfirmNo")):
        b = button(f"{pad}/ConfirmBox", name, [x, 0], [0, 8], [110, 18], "", [call(method, "uiGameMenuScript", p)])
        b["children"] = [{"name": "Label", "components": [full()] + words(key)}]
        answers.append(b)
    # Four lines of the small font: the longest question of every language wraps into them.
    question = {"name": "Question", "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -6], [360, 68])] +
                words("menu_allowanywhere_prompt")}
    # The box takes input while the notepad under it does not; Back answers it no.
    confirm = navigable(panel("ConfirmBox", [0, 0], [380, 110], (1, 1, 1, 1), [question] + answers, active=False,
                              extra=[{"type": "CanvasGroup", "ignoreParentGroups": True},
                                     {"type": "uiGamepadNavigationGroup", "m_priority": 1},
                                     prompts([("Menu_Back", f"{pad}/ConfirmBox/No")])]))
    notepad = panel("Notepad", [NOTEPAD_X, 0], [w, h], (0.95, 0.93, 0.85, 1), pages + frames + [
        {"name": "Shadow", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [w, h]),
                                          {"type": "Image", "color": [0, 0, 0, 0.25], "enabled": False,
                                           "raycastTarget": False}]}, confirm])
    pencil = panel("Pencil", [-145, 115], [10, 60], (0.95, 0.75, 0.2, 1))
    pencil_shadow = panel("PencilShadow", [-151, 105], [10, 60], (0, 0, 0, 0.3))
    root_obj = {"name": "Root", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [400, 300])],
                "children": [pencil_shadow, notepad, pencil]}
    menu_script = {"type": "uiGameMenuScript", "m_ui": {"ref": hud, "component": "gameUIScript"},
                   "m_pages": [{"ref": f"{pad}/Page{i}"} for i in range(3)],
                   "m_pageShadow": {"ref": f"{pad}/Shadow", "component": "Image"},
                   "m_frames": [{"parts": [{"ref": f"{pad}/Flip{f}"}] if f < 5 else []} for f in range(6)],
                   "m_menus": [{"ref": f"{pad}/Page{pg}/Menu{i}"} for i, (pg, _) in enumerate(menus)],
                   "m_menusOverlapText": [{"ref": f"{pad}/Page{pg}/Menu{i}/Title", "component": "Text"}
                                          for i, (pg, _) in enumerate(menus)],
                   "m_menusMouse": [{"ref": f"{pad}/Page{pg}/Menu{i}/Mouse", "component": "Image"}
                                    for i, (pg, _) in enumerate(menus)],
                   "m_notepad": {"ref": pad, "component": "RectTransform"},
                   "m_root": {"ref": root, "component": "RectTransform"},
                   "m_flipForward": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}, {"time": 1, "value": 0}]},
                   "m_flipBackward": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}, {"time": 1, "value": 0}]},
                   "m_pencil": {"ref": f"{root}/Pencil", "component": "RectTransform"},
                   "m_pencilShadow": {"ref": f"{root}/PencilShadow", "component": "RectTransform"},
                   "m_confirmBox": {"ref": f"{pad}/ConfirmBox"}}
    # The hand-placed settings rows report to the HUD's sound hooks; the video page's apply set.
    connector = {"type": "uiMenuConnector", "m_gameUI": {"ref": hud, "component": "gameUIScript"},
                 "m_stringSelects": [{"ref": r} for r in option_rows], "m_applySets": apply_sets}
    # Back turns back a page, and on the first page resumes play (a listener only: no prompt drawn).
    back = {"type": "uiInputActionIcons", "m_iconUIBindings": [
        {"inputAction": "Menu_Back", "uiElement": {"ref": pad, "component": "RectTransform"}, "injectInputIcon": False,
         "copyEventsFromButton": False, "OnInputActionPressed": [call("BackOut", "uiGameMenuScript", p)]}]}
    return screen("MenuOptions", False, [root_obj], [menu_script, connector, back])


def prompt_screen(hud, name, question, answers, back):
    """A question (string id) and its answers (string id, operation of the HUD); Back fires answer `back`."""
    p = f"{hud}/{name}"
    buttons = []
    for i, (key, method) in enumerate(answers):
        b = button(f"{p}/Box", f"Answer{i}", [(i + 1) / (len(answers) + 1), 0], [0, 10], [60, 18], "", [call(method)])
        b["children"] = [{"name": "Label", "components": [full()] + words(key)}]
        buttons.append(b)
    box = navigable(panel("Box", [0, 0], [220, 90], (1, 1, 1, 1), [
        {"name": "Question", "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -8], [200, 30])] + words(question)}]
        + buttons, extra=[{"type": "uiGamepadNavigationGroup"}, prompts([("Menu_Back", f"{p}/Box/Answer{back}")])]))
    return screen(name, False, [box], [{"type": "uiTransitionScript", "m_slide": {"ref": f"{p}/Box",
                                                                               "component": "RectTransform"}}])


def floorplan_screen(hud, rooms, floors):
    p = f"{hud}/Flooplan"
    root = f"{p}/Root"
    floor_objs = []
    for f in range(2):
        fp = f"{root}/Floor{f}"
        floor_objs.append({"name": f"Floor{f}", "active": f == 0, "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [260, 140]), {"type": "CanvasGroup"}],
            "children": [
                {"name": "Fill", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [240, 120]),
                                                {"type": "Image", "color": [0.9, 0.9, 0.85, 1]}]},
                {"name": "Walls", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [0, 0]),
                                                 {"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": False}]}]})
        _ = fp
    highlights = [{"name": f"Highlight{i}", "active": False, "components": [
        rect([0.5, 0.5], [0.5, 0.5], [0, 1], [0, 0], [10, 10]), {"type": "Image", "raycastTarget": False}]}
        for i in range(2)]
    templates = [
        {"name": "ZoneButton", "active": False, "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [20, 20]), {"type": "Image"},
            {"type": "Button", "targetGraphic": {"ref": f"{root}/ZoneButton", "component": "Image"}}]},
        {"name": "Hitbox", "active": False, "components": [rect([0.5, 0.5], [0.5, 0.5], [0, 0], [0, 0], [10, 10]),
                                                             {"type": "Image", "color": [1, 1, 1, 0]}]}]
    floor_buttons = {"name": "FloorButtons", "active": False,
                     "components": [rect([1, 0.5], [1, 0.5], [1, 0.5], [-10, 0], [24, 60])],
                     "children": [button(f"{root}/FloorButtons", "Up", [0.5, 1], [0, 0], [24, 24], "^",
                                         [call("ChangeFloor", "floorplanScript", p, 1)]),
                                  button(f"{root}/FloorButtons", "Down", [0.5, 0], [0, 0], [24, 24], "^",
                                         [call("ChangeFloor", "floorplanScript", p, -1)])]}
    close = button(root, "Close", [1, 1], [-6, -6], [22, 22], "x", [call("ResumeFloorplan")])
    root_obj = {"name": "Root", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [300, 180]),
                                               {"type": "Image", "color": [0.98, 0.97, 0.93, 1]}],
                "children": floor_objs + highlights + templates + [floor_buttons, close]}
    script = {"type": "floorplanScript", "m_uiScript": {"ref": hud, "component": "gameUIScript"},
              "m_base": {"ref": p, "component": "CanvasGroup"}, "m_root": {"ref": root, "component": "RectTransform"},
              "m_floorButtonsRoot": {"ref": f"{root}/FloorButtons"},
              "m_floorButtons": [{"ref": f"{root}/FloorButtons/{n}", "component": "Button"} for n in ("Up", "Down")],
              "m_floor": [{"ref": f"{root}/Floor{f}", "component": "RectTransform"} for f in range(2)],
              "m_floorplan": [{"ref": f"{root}/Floor{f}/Walls", "component": "Image"} for f in range(2)],
              "m_floorplanFill": [{"ref": f"{root}/Floor{f}/Fill", "component": "Image"} for f in range(2)],
              "m_hitboxTemplate": {"ref": f"{root}/Hitbox"},
              "m_highlights": [{"ref": f"{root}/Highlight{i}", "component": "RectTransform"} for i in range(2)],
              "m_zoneButtonTemplate": {"ref": f"{root}/ZoneButton"},
              "m_zoneIcons": [asset(f"icon_{t}_0") for t in ROOM_TYPES]}
    floor_prompts = prompts([("Floorplan_Up", f"{root}/FloorButtons/Up"), ("Floorplan_Down", f"{root}/FloorButtons/Down"),
                             ("Menu_Back", f"{root}/Close")])
    return screen("Flooplan", False, [root_obj], [script, floor_prompts])


# ---- photo mode (its art and data come from tools/make-photo-art) ---------------------------------------------

PHOTO_SHEET = "sprites/photo/photo.png"
PHOTO_TAB_WIDTH = 187


def photo_asset(name):
    return {"asset": f"{PHOTO_SHEET}#{name}"}


def photo_call(p, method, argument=None):
    return call(method, "photoModeScript", p, argument)


def photo_button(path, name, anchor, pos, icon, calls, size=(24, 24), pivot=None, extra=()):
    b = button(path, name, anchor, pos, list(size), "", calls)
    b["components"][0]["pivot"] = pivot or anchor
    b["components"][1]["sprite"] = photo_asset(icon)
    b["components"] += list(extra)
    return b


def group(name, children, blocks=True, active=True, rect_=None):
    return {"name": name, "active": active, "components": [
        rect_ or full(), {"type": "CanvasGroup", "blocksRaycasts": blocks}], "children": children}


def photo_tab(p):
    """The option tab: a panel sliding out from the left edge with the sticker sheet, the border grid or
    the filter grid and slider; its three tab buttons stick out of its right edge."""
    tab = f"{p}/Hud/Tab"
    tab_buttons = []
    for i, (name, icon, method) in enumerate([("TabStickers", "tab_stickers", "ClickSticker"),
                                              ("TabBorders", "tab_borders", "ClickBorder"),
                                              ("TabFilters", "tab_filters", "ClickFilter")]):
        b = photo_button(f"{tab}/Under", name, [1, 0.75 - 0.25 * i], [0, 0], icon, [photo_call(p, method)],
                         size=(26, 26), pivot=[0, 0.5])
        if i == 0:
            b["components"].append({"type": "uiStickerTabHover"})
        tab_buttons.append(b)
    sheet = f"{tab}/Stickers"
    stickers = {"name": "Stickers", "active": False, "components": [
        full(), {"type": "CanvasGroup"}, {"type": "uiGamepadNavigationGroup"}], "children": [
        photo_button(sheet, "Prev", [0, 0], [6, 6], "prev", [photo_call(p, "AdvanceStickerPage", -1)], pivot=[0, 0]),
        photo_button(sheet, "Next", [1, 0], [-6, 6], "next", [photo_call(p, "AdvanceStickerPage", 1)], pivot=[1, 0]),
        {"name": "Slide", "active": False, "components": [full()], "children": [
            {"name": "Shadow", "components": [full(), {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False}]}]},
        {"name": "SheetButton", "active": False, "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [24, 24]), {"type": "Image"},
            {"type": "Button", "targetGraphic": {"ref": f"{sheet}/SheetButton", "component": "Image"},
             "colors": {"normalColor": [1, 1, 1, 1], "highlightedColor": [1.15, 1.15, 1.15, 1],
                        "pressedColor": [0.8, 0.8, 0.8, 1], "selectedColor": [1.1, 1.1, 1.1, 1],
                        "disabledColor": [1, 1, 1, 1], "colorMultiplier": 1, "fadeDuration": 0.05}}]}]}
    option = {"name": "Option", "active": False, "components": [
        rect([0, 1], [0, 1], [-0.25, 1], [0, 0], [48, 48]), {"type": "Image"},
        {"type": "Button", "targetGraphic": {"ref": f"{tab}/Option", "component": "Image"}}]}
    slider_row = {"name": "Intensity", "components": [
        rect([0, 0], [1, 0], [0.5, 0], [0, 8], [-24, 14]),
        {"type": "uiSliderGeneric", "m_iconNodes": [{"ref": f"{tab}/Filters/Intensity/Icon"}]}], "children": [
        {"name": "Icon", "components": [rect([0, 0.5], [0, 0.5], [1, 0.5], [-2, 0], [10, 10]),
                                        {"type": "Image", "color": [1, 0.8, 0.3, 1], "raycastTarget": False}]},
        {"name": "Control", "components": [
            full(), {"type": "Image", "color": [0.8, 0.78, 0.72, 1]},
            {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": True, "value": 10,
             "fillRect": {"ref": f"{tab}/Filters/Intensity/Control/Fill", "component": "RectTransform"},
             "handleRect": {"ref": f"{tab}/Filters/Intensity/Control/Handle", "component": "RectTransform"}}],
         "children": [
             {"name": "Fill", "components": [full(), {"type": "Image", "color": [0.95, 0.7, 0.3, 1],
                                                      "raycastTarget": False}]},
             {"name": "Handle", "components": [rect([0, 0], [0, 1], [0.5, 0.5], [0, 0], [6, 4]),
                                               {"type": "Image", "color": [0.25, 0.25, 0.3, 1]}]}]}]}
    panels = [stickers,
              {"name": "Borders", "active": False, "components": [full(), {"type": "uiGamepadNavigationGroup"}]},
              {"name": "Filters", "active": False, "components": [full(), {"type": "uiGamepadNavigationGroup"}],
               "children": [slider_row]}]
    marker = {"name": "Select", "active": False, "components": [
        rect([0, 1], [0, 1], [0, 1], [0, 0], [50, 50]),
        {"type": "Image", "sprite": photo_asset("marker"), "raycastTarget": False}]}
    return {"name": "Tab", "components": [
        rect([0, 0], [0, 1], [1, 0.5], [0, 0], [PHOTO_TAB_WIDTH, -40]),
        {"type": "Image", "color": [0.98, 0.96, 0.9, 1]}], "children": [
        {"name": "Under", "components": [full()], "children": tab_buttons},
        {"name": "Over", "components": [full()]}] + panels + [marker, option]}


def photo_screen(hud):
    """Photo mode: the border and sticker layers over the view, the controls (capture, hide, zoom, leave,
    the sticker modifiers), the option tab, the note of a saved screenshot, the flash, the leave question
    and the filter volume; the screen's own rect slides the edge-anchored controls in."""
    p = f"{hud}/PhotoMode"
    h = f"{p}/Hud"
    controls = group("Controls", [
        photo_button(f"{h}/Controls", "Capture", [1, 0], [-8, 8], "capture", [photo_call(p, "TakeScreenshot")],
                     size=(28, 28)),
        photo_button(f"{h}/Controls", "Hide", [1, 0], [-42, 8], "hide", [photo_call(p, "ToggleMenuVisibility")]),
        photo_button(f"{h}/Controls", "ZoomIn", [1, 1], [-8, -8], "zoom_in", [photo_call(p, "Zoom", 1)]),
        photo_button(f"{h}/Controls", "ZoomOut", [1, 1], [-38, -8], "zoom_out", [photo_call(p, "Zoom", -1)]),
        photo_pan_buttons(p, f"{h}/Controls")])
    back = group("Back", [photo_button(f"{h}/Back", "Exit", [0.5, 1], [0, -8], "back", [photo_call(p, "ExitMode")])])
    modifier = lambda name, anchor, pos, icon, calls, action: photo_button(  # noqa: E731
        f"{h}/Place", name, anchor, pos, icon, calls,
        extra=[{"type": "uiStickerModifierHover", "m_script": {"ref": p, "component": "photoModeScript"},
                "m_action": action}])
    place = group("Place", [
        modifier("Larger", [1, 1], [-8, -8], "larger", [photo_call(p, "StickerScale", True)], 0),
        modifier("Smaller", [1, 1], [-38, -8], "smaller", [photo_call(p, "StickerScale", False)], 1),
        modifier("Rotate", [1, 0], [-8, 8], "rotate", [photo_call(p, "StickerRotate")], 2),
        modifier("Flip", [1, 0], [-38, 8], "flip", [photo_call(p, "StickerFlip")], 3),
        photo_button(f"{h}/Place", "Delete", [1, 0], [-68, 8], "delete", [photo_call(p, "DestroySticker")])],
        blocks=False)
    place["components"][0]["sizeDelta"] = [160, 160]  # slid out until a sticker is in hand
    note = {"name": "Note", "active": False, "components": [
        rect([0, 1], [1, 1], [0.5, 1], [0, 0], [-120, 36]), {"type": "Image", "color": [1, 0.98, 0.9, 0.95],
                                                           "raycastTarget": False}],
        "children": [{"name": "Text", "components": [
            rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-12, -6]),
            {"type": "Text", "text": "", "font": {"asset": "fonts/ui.json"}, "alignment": "MiddleCenter",
             "color": [0.15, 0.15, 0.2, 1], "raycastTarget": False}]}]}
    hud_group = {"name": "Hud", "components": [full(), {"type": "CanvasGroup"}],
                 "children": [controls, back, place, photo_tab(p), note]}
    confirm = prompt_screen(p, "Confirm", "photo_leave_prompt",
                            [("photo_leave", "ExitConfirm"), ("photo_stay", "ExitConfirm")], 1)
    answers = confirm["children"][0]["children"]
    answers[1]["components"][2]["onClick"] = [photo_call(p, "ExitConfirm", True)]
    answers[2]["components"][2]["onClick"] = [photo_call(p, "ExitConfirm", False)]
    confirm["children"][0]["components"][0]["sizeDelta"] = [300, 90]
    flash = {"name": "Flash", "components": [full(), {"type": "Image", "color": [1, 1, 1, 0], "raycastTarget": False}]}
    templates = {"name": "Templates", "active": False, "components": [full()], "children": [
        {"name": "Sticker", "active": False, "components": [
            rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [24, 24]), {"type": "Image"},
            {"type": "Button", "transition": "None"}]}]}
    volume = {"name": "Filter", "components": [{"type": "PostProcessVolume", "isGlobal": True, "weight": 1,
                                                "priority": 100}]}
    mesh = {"name": "PixelMesh", "layer": 0, "position": [0, 0, -5], "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": "sprites/photo/mesh.png#mesh"}, "sortingOrder": 900,
         "enabled": False}]}
    children = [group("Border", []), group("Placed", []), {"name": "Hand", "components": [full()]},
                hud_group, flash, confirm, templates, volume, mesh]
    tab = f"{h}/Tab"
    script = {"type": "photoModeScript",
              "m_uiScript": {"ref": hud, "component": "gameUIScript"},
              "m_hud": {"ref": h, "component": "CanvasGroup"},
              "m_controls": {"ref": f"{h}/Controls", "component": "RectTransform"},
              "m_tabStickersPlace": {"ref": f"{h}/Place", "component": "RectTransform"},
              "m_controlsBack": {"ref": f"{h}/Back", "component": "RectTransform"},
              "m_controlsZoom": [{"ref": f"{h}/{g}/{n}", "component": "Button"}
                                 for g, n in (("Controls", "ZoomIn"), ("Controls", "ZoomOut"), ("Place", "Larger"),
                                              ("Place", "Smaller"))],
              "m_tab": {"ref": tab, "component": "RectTransform"},
              "m_tabs": [{"ref": f"{tab}/Under/{n}", "component": "RectTransform"}
                         for n in ("TabStickers", "TabBorders", "TabFilters")],
              "m_tabOver": {"ref": f"{tab}/Over", "component": "RectTransform"},
              "m_tabUnder": {"ref": f"{tab}/Under", "component": "RectTransform"},
              "m_tabStickers": {"ref": f"{tab}/Stickers"},
              "m_tabBorders": {"ref": f"{tab}/Borders"},
              "m_tabFilters": {"ref": f"{tab}/Filters"},
              "m_tabSelect": {"ref": f"{tab}/Select", "component": "RectTransform"},
              "m_tabAnimOut": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
                                        {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]},
              "m_tabAnimIn": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                                       {"time": 1, "value": 1, "inTangent": 2, "outTangent": 0}]},
              "m_exitConfirm": {"ref": f"{p}/Confirm"},
              "m_stickerData": {"asset": "stickers/stickerData.json"},
              "m_stickerMats": [{"asset": f"materials/photo/sticker_{n}.mat.json"} for n in ("normal", "locked", "held")],
              "m_tabStickerTemplate": {"ref": f"{tab}/Stickers/SheetButton"},
              "m_stickerTemplate": {"ref": f"{p}/Templates/Sticker"},
              "m_tabStickersMode": {"ref": f"{tab}/Stickers", "component": "CanvasGroup"},
              "m_tabStickersSheet": {"ref": f"{tab}/Stickers/Slide", "component": "RectTransform"},
              "m_tabStickersSheetShadow": {"ref": f"{tab}/Stickers/Slide/Shadow", "component": "Image"},
              "m_tabStickersSheetAnim": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                                                  {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]},
              "m_tabStickersPageChange": [{"ref": f"{tab}/Stickers/{n}", "component": "Button"} for n in ("Prev", "Next")],
              "m_tabStickerLayer": {"ref": f"{p}/Hand", "component": "RectTransform"},
              "m_stickers": {"ref": f"{p}/Placed", "component": "CanvasGroup"},
              "m_data": {"asset": "photo/photoModeData.json"},
              "m_tabOptionTemplate": {"ref": f"{tab}/Option"},
              "m_border": {"ref": f"{p}/Border", "component": "CanvasGroup"},
              "m_filter": {"ref": f"{p}/Filter", "component": "PostProcessVolume"},
              "m_pixelMesh": {"ref": f"{p}/PixelMesh", "component": "SpriteRenderer"},
              "m_sliderFilter": {"ref": f"{tab}/Filters/Intensity", "component": "uiSliderGeneric"},
              "m_screenshotTextHolder": {"ref": f"{h}/Note", "component": "RectTransform"},
              "m_screenshotText": {"ref": f"{h}/Note/Text", "component": "Text"},
              "m_flash": {"ref": f"{p}/Flash", "component": "Image"}}
    navigable(hud_group)
    return screen("PhotoMode", False, children, [script, photo_prompts(h)])


def photo_pan_buttons(p, parent):
    """Hold-to-pan buttons in the bottom-left corner, a cross of four: held down, the view pans that way."""
    base = f"{parent}/Pan"
    buttons = []
    for name, pos, text, horizontal, direction in (("Left", [8, 22], "<", True, -1), ("Right", [44, 22], ">", True, 1),
                                                    ("Up", [26, 40], "^", False, 1), ("Down", [26, 4], "v", False, -1)):
        b = button(base, name, [0, 0], pos, [16, 16], "", [])
        b["children"] = [glyph(text)]
        b["components"].append({"type": "uiPhotoPanButton", "m_script": {"ref": p, "component": "photoModeScript"},
                                "m_horizontal": horizontal, "m_direction": direction})
        buttons.append(b)
    return {"name": "Pan", "components": [rect([0, 0], [0, 0], [0, 0], [0, 0], [64, 60])], "children": buttons}


def photo_prompts(h):
    """The keys and buttons that press photo mode's controls: capture, hide, zoom and, while a sticker is in
    hand, its modifiers (a prompt acts only while its control's group takes the pointer)."""
    return prompts([("Photo_Capture", f"{h}/Controls/Capture"), ("Photo_HideUI", f"{h}/Controls/Hide"),
                    ("Gameplay_ZoomIn", f"{h}/Controls/ZoomIn"), ("Gameplay_ZoomOut", f"{h}/Controls/ZoomOut"),
                    ("Sticker_ScaleInc", f"{h}/Place/Larger"), ("Sticker_ScaleDec", f"{h}/Place/Smaller"),
                    ("Sticker_Rotate", f"{h}/Place/Rotate"), ("Sticker_Flip", f"{h}/Place/Flip")])


def grad_overlay(scene=None):
    """The stage's gradient overlay "grad": a soft wash over the rooms, under the screens, in the stage's
    own colours (tools/make-photo-art writes a material per stage; the plain one is clear); photo mode's
    filters fade it through its material's "_Amount"."""
    material = f"materials/photo/grad_{scene}.mat.json" if scene else "materials/photo/grad.mat.json"
    return {"name": "grad", "components": [
        full(), {"type": "QuadRenderer", "raycastTarget": False, "material": {"asset": material}}]}


def screens_hud(hud, rooms, floors, children):
    """The screen host's components for the HUD canvas object, the six screens to put under it (after the
    given other children) and the stage controller's fields they set."""
    zone_change, fields = zone_change_element(hud, rooms)
    gameplay, more = gameplay_screen(hud, zone_change)
    fields.update(more)
    screens = [gameplay, notepad_screen(hud),
               prompt_screen(hud, "MenuConfirm", "level_startover_prompt",
                             [("menu_yes", "StartOverYes"), ("menu_no", "StartOverNo")], 1),
               photo_screen(hud),
               prompt_screen(hud, "MenuSaveConfirm", "level_save_prompt",
                             [("level_save_replace", "SaveReplace"), ("level_save_abandon", "SaveAbandon"),
                              ("level_cancel", "SaveCancel")], 2),
               floorplan_screen(hud, rooms, floors)]
    names = ["Gameplay", "MenuOptions", "MenuConfirm", "PhotoMode", "MenuSaveConfirm", "Flooplan"]
    host = [{"type": "CanvasGroup"},
            {"type": "gameUIScript", "m_game": {"ref": "Game", "component": "gameScript"},
             "m_canvasGroup": {"ref": hud, "component": "CanvasGroup"},
             "m_screens": [{"ref": f"{hud}/{n}"} for n in names]}]
    fields["m_uiScript"] = {"ref": hud}
    fields["m_dateNodeTemplate"] = {"asset": COUNTER}
    fields["m_encodeTemplate"] = {"asset": ENCODE}
    fields["m_yearPos"] = [-0.27, -0.09, 0.09, 0.27]
    fields["m_yearRootPos"] = 0
    fields["m_dateNodeCurve"] = {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                                          {"time": 1, "value": 1, "inTangent": 2, "outTangent": 0}]}
    fields["m_photoModeAppearEffect"] = {"colorKeys": [{"color": [1, 1, 1, 1], "time": 0}, {"color": [1, 1, 1, 1], "time": 1}],
                                         "alphaKeys": [{"alpha": 0, "time": 0}, {"alpha": 1, "time": 1}]}
    return host, children + screens, fields


def counter_template():
    """The year counter: a camera far from the rooms drawing over the stage, its "date" with four digits."""
    digits = [{"name": f"Digit{i}", "layer": 5, "position": [0, 0, 0], "components": [
        {"type": "SpriteRenderer", "sprite": asset("digit_0_14"), "sortingOrder": 200}]} for i in range(4)]
    books = [{"frame": [asset(f"digit_{d}_{f}") for f in range(DIGIT_FRAMES)]} for d in range(10)]
    return {"name": "DateCounter", "position": [500, 0, -10], "components": [
        {"type": "Camera", "orthographicSize": 2.0, "clearFlags": "Depth", "depth": 1, "cullingMask": 32}],
        "children": [{"name": "date", "layer": 5, "position": [0, 0.005, 10], "scale": [2, 2, 1], "components": [
            {"type": "dateAnimateScript", "m_renderers": [{"ref": f"DateCounter/date/Digit{i}", "component": "SpriteRenderer"}
                                                          for i in range(4)],
             "m_numbers": books}], "children": digits}]}


# ---- the encode screen ----------------------------------------------------------------------------------

def encode_text(name, pos, size, string_id="", style="small", text=""):
    comps = [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], pos, size),
             {"type": "Text", "text": text, "font": {"asset": "fonts/ui.json"}, "alignment": "MiddleCenter",
              "color": [0.15, 0.15, 0.2, 1], "raycastTarget": False}]
    if string_id:
        comps.append({"type": "stringIdScript", "m_stringID": string_id, "m_style": style})
    return {"name": name, "components": comps}


def encode_screen_template():
    """The screen a GIF or video replay ends on, put under the HUD canvas by the stage: a dimming layer, the
    progress panel while the file is written, then the result panel with the file's path and the button
    back to the album. Both panels start below the screen; the screen takes no input until the result is in."""
    root = "EncodeScreen"
    progress = panel("Progress", [0, -600], [220, 50], [c / 255 for c in PAPER], [
        encode_text("Text", [0, 0], [200, 30], "playback_encoding")])
    result = panel("Result", [0, -600], [360, 120], [c / 255 for c in PAPER], [
        encode_text("Title", [0, 36], [340, 30]),
        encode_text("Path", [0, 2], [340, 36]),
        button(f"{root}/Result", "Continue", [0.5, 0], [0, 10], [90, 20], "OK",
               [call("Continue", "encodeScreenScript", root)])], active=False)
    dim = {"name": "Dim", "components": [full(), {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False}]}
    script = {"type": "encodeScreenScript", "m_dim": {"ref": f"{root}/Dim", "component": "Image"},
              "m_dimColor": [0, 0, 0, 0.6],
              "m_nodes": [{"ref": f"{root}/Progress", "component": "RectTransform"},
                          {"ref": f"{root}/Result", "component": "RectTransform"}],
              "m_title": {"ref": f"{root}/Result/Title", "component": "Text"},
              "m_text": {"ref": f"{root}/Result/Path", "component": "Text"}}
    # Its own group: the replay leaves the HUD's group without input, and the result's button needs it.
    return {"name": root, "components": [full(), {"type": "CanvasGroup", "interactable": False,
                                                  "blocksRaycasts": False, "ignoreParentGroups": True}, script],
            "children": [dim, progress, result]}


def write_art(out, outliner=None):
    art_sheet().write(out / ART, outliner)
    artlib.write_json(out / COUNTER, counter_template())
    artlib.write_json(out / ENCODE, encode_screen_template())


def apply(canvas, fields, hud="Game/HUD", scene=None):
    """Turns the plain HUD canvas into the screen host: its room and zoom buttons move onto the HUD screen,
    what other parts put on the canvas (the dip's black, the touch widget) stays, and the six screens join;
    the gradient overlay takes the named stage's colours."""
    kept = [c for c in canvas["children"] if c["name"] not in ("ZoneChange", "ZoomIn", "ZoomOut")]
    host, children, more = screens_hud(hud, [], [], [])
    canvas["components"] += host
    # The screens draw under what the other parts put on top (the dip's black stays last); the
    # gradient overlay lies under the screens.
    canvas["children"] = [grad_overlay(scene)] + children + kept
    for key in ("m_buttons", "m_zoneChangeDisable"):
        fields.pop(key, None)
    fields.update(more)
    fields["m_buttonsZoom"] = [{"ref": f"{hud}/Gameplay/{n}", "component": "Button"} for n in ("ZoomIn", "ZoomOut")]
    return canvas, fields
