"""The in-level screens of a stage, for tools/make-stage: the screen host on the HUD canvas with its six
screens (the HUD, the pause notepad, the start-over prompt, photo mode, the save prompt, the floor plan),
the completion star with its sparkles, the turn hint, the year counter's template and the art they use,
all drawn by code. Loaded by tools/make-stage as a module; it writes nothing on its own."""

import artlib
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
                    "pressedColor": [0.75, 0.75, 0.75, 1], "selectedColor": [1, 1, 1, 1],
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
                 "children": [{"name": "Keys", "components": [full(), {"type": "Text", "text": "R: turn",
                                                                        "font": {"asset": "fonts/ui.json"},
                                                                        "alignment": "MiddleCenter",
                                                                        "raycastTarget": False}]},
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
    return screen("Gameplay", True, children, [{"type": "uiTransitionScript"}]), fields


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
    plan = button(p, "Floorplan", [0.5, 1], [0, -6], [36, 18], "map", [call("ShowFloorplan")])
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


MENUS = [("Main", ["Resume:Resume", "Settings:ShowSettings", "Start over:ShowStartOverPrompt", "Album:Album",
                   "Title:MainMenu"]),
         ("Settings", ["Audio:ShowSettingsAudio", "Video:ShowSettingsVideo", "Access:ShowSettingsAccess",
                       "Controls:ShowSettingsControls", "Back:ShowMain"]),
         ("Audio", ["Back:ShowSettings"]), ("Video", ["Back:ShowSettings"]), ("Access", ["Back:ShowSettings"]),
         ("Controls", ["Back:ShowSettings"])]


def notepad_screen(hud):
    p = f"{hud}/MenuOptions"
    root = f"{p}/Root"
    pad = f"{root}/Notepad"
    menus = []
    for i, (name, entries) in enumerate(MENUS):
        page = 0 if i == 0 else (1 if i == 1 else 2)
        mp = f"{pad}/Page{page}/Menu{i}"
        kids = []
        for k, entry in enumerate(entries):
            text, method = entry.split(":")
            target = ("gameUIScript", hud) if method in ("Resume", "ShowStartOverPrompt", "Album", "MainMenu") \
                else ("uiGameMenuScript", p)
            kids.append(button(mp, f"Entry{k}", [0.5, 1], [0, -30 - 24 * k], [120, 20], text,
                               [call(method, target[0], target[1])]))
        kids.append({"name": "Title", "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -6], [140, 16]),
                                                     {"type": "Text", "text": name, "font": {"asset": "fonts/ui.json"},
                                                      "alignment": "MiddleCenter", "raycastTarget": False}]})
        kids.append({"name": "Mouse", "components": [rect([1, 0], [1, 0], [1, 0], [-8, 8], [12, 16]),
                                                     {"type": "Image", "color": [0.8, 0.8, 0.8, 1],
                                                      "raycastTarget": False}]})
        menus.append((page, {"name": f"Menu{i}", "active": i == 0,
                             "components": [full()], "children": kids}))
    pages = []
    for page in range(3):
        pages.append({"name": f"Page{page}", "active": page == 0,
                      "components": [full(), {"type": "Image", "color": [0.98, 0.96, 0.9, 1]}],
                      "children": [m for pg, m in menus if pg == page]})
    frames = [panel(f"Flip{f}", [0, 0], [200 - 30 * f, 260], (0.9, 0.88, 0.8, 1), active=False)
              for f in range(6)]
    confirm = panel("ConfirmBox", [0, 0], [180, 80], (1, 1, 1, 1), [
        button(f"{pad}/ConfirmBox", "Yes", [0.25, 0], [0, 8], [60, 18], "Yes", [call("ConfirmYes", "uiGameMenuScript", p)]),
        button(f"{pad}/ConfirmBox", "No", [0.75, 0], [0, 8], [60, 18], "No", [call("ConfirmNo", "uiGameMenuScript", p)])],
        active=False)
    notepad = panel("Notepad", [0, 0], [200, 260], (0.95, 0.93, 0.85, 1), pages + frames + [
        {"name": "Shadow", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [200, 260]),
                                          {"type": "Image", "color": [0, 0, 0, 0.25], "enabled": False,
                                           "raycastTarget": False}]}, confirm])
    pencil = panel("Pencil", [-145, 115], [10, 60], (0.95, 0.75, 0.2, 1))
    pencil_shadow = panel("PencilShadow", [-151, 105], [10, 60], (0, 0, 0, 0.3))
    root_obj = {"name": "Root", "components": [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], [400, 300])],
                "children": [pencil_shadow, notepad, pencil]}
    menu_script = {"type": "uiGameMenuScript", "m_ui": {"ref": hud, "component": "gameUIScript"},
                   "m_pages": [{"ref": f"{pad}/Page{i}"} for i in range(3)],
                   "m_pageShadow": {"ref": f"{pad}/Shadow", "component": "Image"},
                   "m_frames": [{"parts": [{"ref": f"{pad}/Flip{f}"}]} for f in range(6)],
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
    return screen("MenuOptions", False, [root_obj], [menu_script])


def prompt_screen(hud, name, question, answers):
    p = f"{hud}/{name}"
    box = panel("Box", [0, 0], [220, 90], (1, 1, 1, 1), [
        {"name": "Question", "components": [rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -8], [200, 30]),
                                            {"type": "Text", "text": question, "font": {"asset": "fonts/ui.json"},
                                             "alignment": "MiddleCenter", "raycastTarget": False}]}] + [
        button(f"{p}/Box", f"Answer{i}", [(i + 1) / (len(answers) + 1), 0], [0, 10], [60, 18], text, [call(method)])
        for i, (text, method) in enumerate(answers)])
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
    return screen("Flooplan", False, [root_obj], [script])


def photo_screen(hud):
    # LATER: photo mode itself; until then its screen hands straight back to the stage.
    return screen("PhotoMode", False, [], [{"type": "uiPhotoModeStandIn", "m_ui": {"ref": hud, "component": "gameUIScript"}}])


def screens_hud(hud, rooms, floors, children):
    """The screen host's components for the HUD canvas object, the six screens to put under it (after the
    given other children) and the stage controller's fields they set."""
    zone_change, fields = zone_change_element(hud, rooms)
    gameplay, more = gameplay_screen(hud, zone_change)
    fields.update(more)
    screens = [gameplay, notepad_screen(hud),
               prompt_screen(hud, "MenuConfirm", "Start over?", [("Yes", "StartOverYes"), ("No", "StartOverNo")]),
               photo_screen(hud),
               prompt_screen(hud, "MenuSaveConfirm", "Keep the changes?",
                             [("Replace", "SaveReplace"), ("Abandon", "SaveAbandon"), ("Cancel", "SaveCancel")]),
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


def apply(canvas, fields, hud="Game/HUD"):
    """Turns the plain HUD canvas into the screen host: its room and zoom buttons move onto the HUD screen,
    what other parts put on the canvas (the dip's black, the touch widget) stays, and the six screens join."""
    kept = [c for c in canvas["children"] if c["name"] not in ("ZoneChange", "ZoomIn", "ZoomOut")]
    host, children, more = screens_hud(hud, [], [], [])
    canvas["components"] += host
    # The screens draw under what the other parts put on top (the dip's black stays last).
    canvas["children"] = children + kept
    for key in ("m_buttons", "m_zoneChangeDisable"):
        fields.pop(key, None)
    fields.update(more)
    fields["m_buttonsZoom"] = [{"ref": f"{hud}/Gameplay/{n}", "component": "Button"} for n in ("ZoomIn", "ZoomOut")]
    return canvas, fields
