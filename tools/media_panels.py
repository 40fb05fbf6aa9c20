"""Pieces of the album's replay dialog that belong to the replay exports, for the album's scene tool to put
into its replay panel: the speed slider (uiSliderSpeed, the setting "playback_speed", 1 to 4, with step
buttons) and the dialog's button rects (uiPlaybackSetup). Plain scene objects drawn without sprites; the
caller gives the paths. Loaded as a module; it writes nothing on its own."""


def _rect(pos, size, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5],
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def _stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def _call(target, component, method, argument=None):
    c = {"target": {"ref": target}, "component": component, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def speed_slider(path, album, pos=(0, 0), name="Speed", colour=(0.85, 0.78, 0.68, 1), accent=(0.35, 0.55, 0.8, 1)):
    """The slider object at `path` (its parent's path + "/" + name) whose "Slide" hook goes to the album
    controller's object at `album`. Children: the slider control and the two step buttons."""
    me = path

    def step(n, x, d, text):
        return {"name": n, "components": [
            _rect((x, 0), (16, 16)), {"type": "Image", "color": list(colour)},
            {"type": "Button", "targetGraphic": {"ref": f"{me}/{n}", "component": "Image"},
             "onClick": [_call(me, "uiSliderSpeed", "Slide", d)]}],
            "children": [{"name": "Label", "components": [
                _stretch(), {"type": "Text", "text": text, "alignment": "MiddleCenter", "font": {"asset": "fonts/ui.json"},
                             "color": [0.15, 0.15, 0.2, 1], "raycastTarget": False}]}]}

    slider = {"name": "Slider", "components": [
        _rect((0, 0), (96, 8)), {"type": "Image", "color": list(colour)},
        {"type": "Slider", "minValue": 1, "maxValue": 4, "wholeNumbers": True, "value": 2,
         "targetGraphic": {"ref": f"{me}/Slider/Handle Area/Handle", "component": "Image"},
         "fillRect": {"ref": f"{me}/Slider/Fill Area/Fill", "component": "RectTransform"},
         "handleRect": {"ref": f"{me}/Slider/Handle Area/Handle", "component": "RectTransform"},
         "onValueChanged": [_call(me, "uiSliderSpeed", "Set")]}],
        "children": [
            {"name": "Fill Area", "components": [_stretch()], "children": [
                {"name": "Fill", "components": [_stretch(), {"type": "Image", "color": list(accent), "raycastTarget": False}]}]},
            {"name": "Handle Area", "components": [_stretch()], "children": [
                {"name": "Handle", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
                                                   "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [8, 4]},
                                                  {"type": "Image", "color": [1, 1, 1, 1]}]}]}]}
    return {"name": name, "components": [_rect(pos, (140, 18)),
                                         {"type": "uiSliderSpeed", "m_albumManager": {"ref": album}}],
            "children": [step("Slower", -62, -1, "-"), slider, step("Faster", 62, 1, "+")]}


def playback_setup(play, video, gif):
    """The component naming the dialog's watch, video and GIF buttons (paths of their objects)."""
    return {"type": "uiPlaybackSetup", "m_buttonPlay": {"ref": play, "component": "RectTransform"},
            "m_buttonVideo": {"ref": video, "component": "RectTransform"},
            "m_buttonGif": {"ref": gif, "component": "RectTransform"}}
