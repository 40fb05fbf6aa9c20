"""The last homes, as descriptions for tools/make-stage: "6_soloApt" (a flat of one's own),
"7_partnerApt" (the same five kinds of room, moved in together) and "8_house", with the room remap
tables that carry the sixth stage's arrangement into the seventh and the fixtures these homes add to
the builder's rooms (`finish_zone`).

Data plus the remap-table builder and the fixtures: make-stage owns the room builder and hands it in
(and its own namespace to `finish_zone`), so this module never imports the tool. Rooms follow
make-stage's room format (see STUDIO_ROOMS).
"""
from artlib import Canvas, shade


def coat_art(colour, flipped=False):
    """A coat hanging from a hook 50 pixels above its pivot, by the loop in its collar."""
    dark = shade(colour, 0.45)
    c = Canvas(-14, -4, 28, 58)
    c.polygon([(-1, 50), (1, 50), (1, 46), (-1, 46)], dark)
    c.polygon([(-6, 46), (6, 46), (11, 40), (12, 8), (-12, 8), (-11, 40)], colour)
    c.polygon([(0, 46), (6, 46), (11, 40), (12, 8), (0, 8)], shade(colour, 0.88))
    c.polygon([(-1, 44), (1, 44), (1, 8), (-1, 8)], dark)
    c.rim(dark)
    return c.mirrored() if flipped else c


def peg_art():
    """A coat peg: a round knob on a short arm from the wall."""
    c = Canvas(-4, -3, 8, 8)
    c.ellipse(0, 1, 2.5, 2.5, (120, 85, 60, 255))
    c.ellipse(0, 2, 1.5, 1.5, (160, 120, 85, 255))
    c.rim((70, 50, 35, 255))
    return c

# Surfaces of the office, as the node type bits the code names (a bit per flag, in flag order).
OFFICE_BITS = {"floor": "zone1", "shelf": "zone2", "cabinet": "zone3", "desk": "zone4", "drawer": "zone5",
               "underdesk": "zone6", "deskAlt": "zone7"}
NURSERY_BITS = {"floor": "zone1", "shelf": "zone2", "bed": "zone3", "chair": "zone4", "drawer": "zone5",
                "changeMat": "zone6", "storageShelf": "zone7", "endTable": "zone8"}
MASK_FIELDS = {"office": ("m_zonesOffice", OFFICE_BITS), "nursery": ("m_zonesNursery", NURSERY_BITS)}
# Rooms that read another kind's surfaces: a closet is a bedroom's, a toilet a bathroom's, a foyer a
# living room's.
MASK_KIND = {"closet": "bedroom", "toilet": "bathroom", "foyer": "livingroom"}


def mask_kind(kind):
    return MASK_KIND.get(kind, kind)


def _it(name, w, d, size, flip, masks, art, **extra):
    item = {"name": name, "w": w, "d": d, "size": size, "flip": flip, "art": art}
    if len(masks) == 1:
        (kind, zones), = masks.items()
        item.update(kind=kind, zones=zones)
    else:
        item.update(masks=masks, zones=[])
    item.update(extra)
    return item


# ---- the flat of one's own --------------------------------------------------------------------------
# The desktop of the last three homes: the same parts boot it in each (a part set per stage); the
# speakers join it when they stand in the room, and light up with it.
DESKTOP_STAGES = (5, 6, 7)
DESKTOP_PARTS = [{"m_stage": stage, "m_itemsRequired": ["itemMonitor", "itemComputerTower", "itemKeyboard"],
                  "m_itemsStartup": ["itemMouse"], "m_itemsOptional": ["itemSpeakers"]} for stage in DESKTOP_STAGES]
# The stages whose offices hang the first home's whiteboard: each draws on it with the same strokes.
WHITEBOARD_STAGES = DESKTOP_STAGES

# The speakers' power light: on the face the pose turns to the room, pulsing while the desktop runs.
SPEAKER_ANIMATOR = "animations/speaker_light.json"
SPEAKER_HEIGHT = 12
SPEAKER_LIGHT = {pose: [round((14 * u - 14 * v) / 100, 4), round((7 * u + 7 * v + 2) / 100, 4)]
                 for pose, (u, v) in (("normal", (0.2, -0.31)), ("flipped", (-0.31, 0.2)))}


def speaker_parts(item, sheet):
    """The speakers' screen part: the light object with its animator and sound anchor."""
    path = f"{item}/sound/Light"
    fields = {"m_animator": {"ref": path, "component": "Animator"}, "m_anim": "speakers_on",
              "m_animFlipped": "speakers_on_flipped", "m_animOff": "speakers_off", "m_displayFlicker": [],
              "m_timeCap": 1, "m_timeSync": False}
    light = {"name": "Light", "position": SPEAKER_LIGHT["normal"] + [-0.001], "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": f"{sheet}#routerLight"}, "sortingOrder": 1,
         "color": [1, 1, 1, 0.15]},
        {"type": "Animator", "m_controller": {"asset": SPEAKER_ANIMATOR}}, {"type": "itemAnimAudioScript"}]}
    return fields, [light]


def speaker_animations():
    """Off, the light is dim; on, it pulses with the music at the face of the pose."""
    def state(name, pose, keys, loop):
        x, y = SPEAKER_LIGHT[pose]
        return {"name": name, "clip": {"length": 0.8, "loop": loop, "tracks": [
            {"path": "", "property": "localPosition.x", "keys": [{"t": 0, "v": x}]},
            {"path": "", "property": "localPosition.y", "keys": [{"t": 0, "v": y}]},
            {"path": "", "property": "color.a", "keys": keys}]}}
    pulse = [{"t": 0, "v": 1}, {"t": 0.4, "v": 0.55}, {"t": 0.8, "v": 1}]
    return {"defaultState": "speakers_off", "states": [
        state("speakers_off", "normal", [{"t": 0, "v": 0.15}], False),
        state("speakers_on", "normal", pulse, True), state("speakers_on_flipped", "flipped", pulse, True)]}


_SPEAKER_FIELDS, _SPEAKER_CHILDREN = speaker_parts("itemSpeakers", "sprites/stage6/items.png")


def item_art(tool):
    """The art kinds these homes add to the builder's, drawn with its own helpers (`tool`)."""
    def speakers(xs, ys, h, colour, side, back):
        """A speaker cabinet: a cone and a tweeter on the face the pose turns to the room."""
        c = tool.block_canvas(xs, ys, h + 3)
        top, left, right = tool.faces(colour)
        tool.prism(c, xs, ys, 0, h, top, left, right, 0.2)
        face = (lambda t, z: tool.P(t, -0.31, z)) if side > 0 else (lambda t, z: tool.P(-0.31, t, z))
        cx, cy = face(0, h * 0.42)
        c.ellipse(cx, cy, 3.2, 3.4, shade(colour, 0.55))
        c.ellipse(cx, cy, 1.2, 1.3, shade(colour, 1.5))
        tx, ty = face(0, h * 0.8)
        c.ellipse(tx, ty, 1.4, 1.4, shade(colour, 0.6))
        return c
    return {"speakers": speakers}

SOLO_ITEMS = [
    _it("itemMonitor", 1, 1, 2, "twoWay", {"office": ["desk", "deskAlt"]}, ("monitor", None, 8),
        variants=[("Old", (200, 195, 180, 255)), ("New", (40, 40, 48, 255))], fields={"m_eletrical": True},
        plugin=("screen", "computerDisplayScript", {}), pluginParts="monitor"),
    _it("itemComputerTower", 1, 2, 3, "twoWay", {"office": ["underdesk", "desk"]}, ("slab", (70, 70, 78, 255), 30),
        fields={"m_heavy": True, "m_eletrical": True},
        plugin=("desktop", "computerDesktopScript", {"m_audioStart": "Play_computer_boot", "m_parts": DESKTOP_PARTS})),
    _it("itemKeyboard", 2, 1, 1, "twoWay", {"office": ["desk", "deskAlt"]}, ("slab", (220, 220, 225, 255), 2)),
    _it("itemSpeakers", 1, 1, 1, "twoWay", {"office": ["desk", "deskAlt", "shelf", "cabinet"]},
        ("speakers", (45, 45, 52, 255), SPEAKER_HEIGHT), fields={"m_eletrical": True},
        plugin=("sound", "computerDisplayScript", _SPEAKER_FIELDS), pluginChildren=_SPEAKER_CHILDREN),
    # The mouse may sit on its pad.
    _it("itemMouse", 1, 1, 1, "twoWay", {"office": ["desk", "deskAlt"]}, ("slab", (200, 200, 205, 255), 2),
        fields={"m_stackAllowed": ["mousepad"]}),
    _it("itemMousepad", 1, 1, 1, "none", {"office": ["desk", "deskAlt"]}, ("slab", (60, 80, 130, 255), 1),
        stack="mousepad", stackPixels=1),
    _it("itemMiniDrawers", 1, 1, 1, "twoWay", {"office": ["desk", "shelf", "cabinet"]},
        ("slab", (230, 225, 210, 255), 9), stack="miniDrawers", stackPixels=9),
    _it("itemPlantPot", 1, 1, 1, "none", {"livingroom": ["floor", "shelf"], "kitchen": ["windowsill"]},
        ("jar", (190, 110, 70, 255), 8), stack="plantPot", stackPixels=4),
    _it("itemPaperStack", 1, 1, 1, "twoWay", {"office": ["desk", "cabinet", "drawer"]},
        ("slab", (245, 245, 238, 255), 3), stack="paper", stackPixels=3),
    _it("itemCactus", 1, 1, 1, "none", {"office": ["desk", "shelf"]}, ("plant", (90, 160, 90, 255), 10),
        fields={"m_plant": True}),
    _it("itemPottedPlant", 1, 1, 2, "none",
        {"livingroom": ["floor", "shelf", "endtable"], "kitchen": ["windowsill"]}, ("plant", None, 18),
        variants=[("Small", (190, 110, 70, 255)), ("Large", (160, 90, 60, 255))], fields={"m_plant": True}),
]

SOLO_ROOMS = [
    {"name": "LivingRoom", "kind": "livingroom", "size": (16, 12), "floor": ("wood", (170, 130, 95, 255)),
     "audio": "woodfloor", "colour": [0.6, 0.58, 0.72, 1], "plan": (-30, 0), "highlight": (-50, -20, 40, 40),
     "furniture": [
         {"name": "Couch", "look": "Couch", "i": (13, 15), "j": (3, 9), "height": 2, "top": "zone6", "audio": "bed",
          "under": ("zone1", 0), "colour": (150, 90, 80, 255)},
         {"name": "CoffeeTable", "look": "Desk", "i": (9, 11), "j": (5, 7), "height": 2, "top": "zone3",
          "audio": "shelf", "under": ("zone10", 1), "colour": (90, 70, 55, 255)},
         {"name": "EndTable", "i": (14, 15), "j": (10, 11), "height": 3, "top": "zone7", "audio": "shelf",
          "under": ("zone1", 0), "colour": (120, 90, 65, 255)},
         {"name": "TvStand", "look": "TvStand", "i": (4, 8), "j": (10, 11), "height": 3, "shelves": [1],
          "top": lambda i, j: "none" if j == 11 else "zone9", "levels": {1: "zone4"}, "audio": "shelf",
          "under": ("zone1", 0), "colour": (45, 45, 50, 255)},
         {"name": "Bookcase", "i": (10, 12), "j": (10, 11), "height": 6, "top": "zone2", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [3], "colour": (150, 110, 75, 255)},
     ],
     "walls": {"right": [("door", (1, 2), (0, 4))], "left": [("window", (2.5, 6.5), (2.6, 4.8))]},
     # Cars pass in the street behind the window; the television stays dark (no console here).
     "street": "left",
     "television": {"of": "TvStand", "consoles": 0},
     # Books stand on the bookcase's shelf from both ends, the two rows meeting in the middle.
     "stands": [("ShelfLeft", ("floor", 12, 10, 3), "xAxis", 2, 0), ("ShelfRight", ("floor", 10, 10, 3), "xAxisNeg", 2, 0)],
     "standPairs": [("ShelfLeft", "ShelfRight")],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemLaptop", ("floor", 10, 6, 2), "normal", 0, 0),
         ("itemPottedPlant|Small", ("floor", 14, 10, 3), "normal", 0, 0),
         ("itemPottedPlant|Small", ("floor", 11, 10, 3), "normal", 0, 0),
         ("itemPottedPlant|Large", ("floor", 8, 1, 0), "normal", 0, 0),
         ("itemPlantPot", ("floor", 12, 11, 6), "normal", 0, 0),
         ("itemPlantPot", ("floor", 12, 11, 6), "normal", 1, 0),
     ]},
    {"name": "Bathroom", "kind": "bathroom", "size": (9, 8), "floor": ("tile", (215, 230, 235, 255)),
     "audio": "tile", "colour": [0.55, 0.76, 0.76, 1], "plan": (0, 10), "highlight": (-10, 0, 20, 20),
     "furniture": [
         {"name": "SinkCabinet", "i": (6, 8), "j": (4, 6), "height": 3, "top": "zone3", "audio": "sink",
          "under": ("zone4", 2), "inside": "CabinetDoor", "colour": (245, 245, 240, 255)},
         {"name": "BathShelf", "i": (0, 1), "j": (6, 7), "height": 5, "top": "zone7", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [2], "colour": (130, 165, 185, 255)},
     ],
     "walls": {"right": [("door", (3, 4), (0, 4))], "left": [("mirror", (4.3, 6.7), (3.6, 5.4))]},
     "doors": [{"name": "CabinetDoor", "of": "SinkCabinet"}],
     "toilet": {"at": (8, 1), "id": "toilet_soloApt", "cooldown": 4},
     # The roll holder by the door, facing the way the next home's does, and a towel bar along the
     # back wall past the sink.
     "holders": [{"name": "RollHolder", "side": "right", "at": (5.4, 2.1), "type": "holderFlipped", "node": "zone9"}],
     "bars": [{"name": "TowelBar", "from": (6, 7), "segments": 2, "height": 3, "node": "zone7"}],
     "boxes": [((0, 0), False, "BoxSmall")],
     "records": [
         ("itemTowel", ("floor", 0, 6, 5), "normal", 0, 0),
         ("itemTowel", ("floor", 0, 6, 5), "normal", 1, 0),
         ("itemToothbrushCup", ("floor", 7, 5, 3), "normal", 0, 0),
         ("itemToiletRoll", ("floor", 6, 4, 0), "normal", 0, 0),
         ("itemToiletRoll", ("floor", 6, 4, 0), "normal", 1, 0),
         ("itemBathMat", ("floor", 4, 1, 0), "normal", 0, "unmovable"),
     ]},
    {"name": "Bedroom", "kind": "bedroom", "size": (12, 10), "floor": ("carpet", (175, 150, 185, 255)),
     "audio": "carpet", "colour": [0.56, 0.62, 0.8, 1], "plan": (10, 0), "highlight": (-10, -20, 40, 40),
     "furniture": [
         {"name": "Bed", "i": (7, 11), "j": (4, 7), "height": 2, "audio": "bed",
          "top": lambda i, j: "zone7" if i == 11 else "zone3", "under": ("zone10", 1),
          "colour": (120, 160, 200, 255)},
         {"name": "BedsideTable", "i": (10, 11), "j": (8, 9), "height": 3, "top": "zone13", "audio": "shelf",
          "under": ("zone1", 0), "colour": (190, 150, 105, 255)},
         {"name": "Desk", "i": (1, 3), "j": (8, 9), "height": 4, "top": "zone4", "audio": "benchtop",
          "under": ("zone9", 2), "colour": (150, 115, 80, 255)},
         # Under the window, in the front corner: its drawers open the way the next home's wardrobe
         # drawers do, so what lies in one fits the other as it lay.
         {"name": "Dresser", "look": "Dresser", "i": (10, 11), "j": (0, 2), "height": 3, "top": "zone2",
          "audio": "shelf", "under": ("zone1", 0), "colour": (200, 165, 125, 255)},
         # A wardrobe against the door wall, between the desk and the doorway: a clothes rail behind
         # a folding door.
         {"name": "Wardrobe", "look": "Closet", "i": (4, 6), "j": (8, 9), "height": 5, "top": "zone15",
          "audio": "shelf", "under": ("zone1", 0), "colour": (195, 175, 155, 255)},
     ],
     # The rail's first node would stand half out past the door's edge: it starts one in.
     "folding": [{"name": "WardrobeDoor", "of": "Wardrobe", "frames": 4,
                  "rack": {"segments": 2, "height": 4, "node": "zone8", "size": 4, "from": 1}}],
     # Three drawers come out of the dresser's front; the top one's inside sits on a height level of
     # its own, apart from the lower two's.
     "drawers": [{"name": "DresserDrawers", "of": "Dresser", "bands": [(3, 16), (19, 32), (35, 48)],
                  "ground": 1, "front": 1, "boost": [2]}],
     "walls": {"right": [("door", (8, 9), (0, 4))], "left": [("window", (1.5, 3.5), (3.4, 5.0))]},
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemPillow", ("floor", 11, 5, 2), "flipped", 0, "unmovable"),
         ("itemLavaLamp", ("floor", 10, 8, 3), "normal", 0, 0),
         ("itemBook|Red", ("floor", 1, 8, 4), "normal", 0, 0),
         ("itemBook|Blue", ("floor", 1, 8, 4), "normal", 1, 0),
         ("itemBook|Green", ("floor", 1, 8, 4), "normal", 2, 0),
         ("itemBook|Yellow", ("floor", 1, 8, 4), "normal", 3, 0),
         ("itemPlushBear", ("floor", 9, 5, 2), "normal", 0, 0),
         ("itemShoes", ("floor", 0, 7, 0), "normal", 0, "movable"),
         ("itemClothesHanger", ("rack", 0, 0, 0), "rack", 0, 0),
         ("itemShirt|Blue", ("rack", 0, 0, 0), "hanger", 0, 0),
         ("itemClothesHanger", ("rack", 0, 1, 0), "rack", 0, 0),
         ("itemShirt|Green", ("rack", 0, 1, 0), "hanger", 0, 0),
     ],
     "movable": {"itemShoes": ("floor", 7, 1, 0)}},
    {"name": "Office", "kind": "office", "size": (10, 9), "floor": ("wood", (180, 140, 100, 255)),
     "audio": "woodfloor", "colour": [0.62, 0.7, 0.6, 1], "plan": (40, 10), "highlight": (30, 0, 20, 20),
     "furniture": [
         {"name": "Desk", "i": (5, 9), "j": (7, 8), "height": 4, "top": "zone4", "audio": "benchtop",
          "under": ("zone6", 3), "colour": (160, 120, 85, 255)},
         {"name": "Cabinet", "i": (0, 1), "j": (7, 8), "height": 4, "top": "zone3", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [2], "colour": (110, 110, 120, 255)},
     ],
     # Cork over the desk, for pinning notes and drawings; the whiteboard hangs on the other wall.
     "walls": {"right": [("pinboard", (6, 8), (4, 5))], "left": [("door", (1, 2), (0, 4))]},
     # A drawer under the desk's end; paper lying flat in it is always in its place.
     "drawers": [{"name": "DeskDrawers", "of": "Desk", "bands": [(50, 64)], "ground": 1, "front": 1}],
     "drawerAreas": [{"name": "PaperDrawer", "on": "DeskDrawers/Drawer0/Inside", "valid": True,
                      "items": ["PaperStack"], "pose": "normal"}],
     # Anything electrical put on the desk lights the bulb.
     "floorAreas": [{"name": "DeskPower", "sticker": "sticker_lightbulb", "type": "eletrical", "area": "polygon",
                "cells": ((5, 9), (7, 8), 4)}],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemMonitor|Old", ("floor", 6, 8, 4), "normal", 0, 0),
         ("itemKeyboard", ("floor", 6, 7, 4), "normal", 0, 0),
         ("itemMouse", ("floor", 8, 7, 4), "normal", 0, 0),
         ("itemMousepad", ("floor", 7, 8, 4), "normal", 0, 0),
         ("itemComputerTower", ("floor", 9, 7, 0), "normal", 0, 0),
         ("itemPaperStack", ("floor", 0, 7, 4), "normal", 0, 0),
         ("itemPaperStack", ("floor", 0, 7, 4), "normal", 1, 0),
         ("itemMiniDrawers", ("floor", 1, 8, 4), "normal", 0, 0),
         ("itemMiniDrawers", ("floor", 1, 8, 4), "normal", 1, 0),
         ("itemCactus", ("floor", 9, 8, 4), "normal", 0, 0),
         ("itemSpeakers", ("floor", 9, 7, 4), "normal", 0, 0),
         ("itemDrawing", ("right", 7, 5, 0), "wallRight", 0, 0),
         ("itemWhiteboard|Clean", ("left", 3, 3, 0), "wallLeft", 0, 0),
     ]},
    {"name": "Kitchen", "kind": "kitchen", "size": (12, 9), "floor": ("linoleum", (225, 210, 170, 255)),
     "audio": "linoleum", "colour": [0.84, 0.7, 0.52, 1], "plan": (40, -10), "highlight": (30, -20, 20, 20),
     "furniture": [
         {"name": "Counter", "look": "Counter", "i": (4, 9), "j": (8, 8), "height": 4, "audio": "benchtop",
          "top": lambda i, j: "zone3" if i in (6, 7) else "zone12",
          "marks": [((6, 7), (8, 8), "sink")], "under": ("zone1", 0), "colour": (110, 150, 120, 255)},
         {"name": "Cupboard", "i": (0, 2), "j": (8, 8), "height": 4, "top": "zone12", "audio": "benchtop",
          "under": ("zone14", 3), "inside": "CupboardDoor", "colour": (110, 150, 120, 255)},
     ],
     "walls": {"right": [], "left": [("fridge", (0, 4), (1, 3)), ("door", (6, 7), (0, 4))]},
     "doors": [{"name": "CupboardDoor", "of": "Cupboard"}],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemMug|Blue", ("floor", 4, 8, 4), "normal", 0, 0),
         ("itemRouter", ("floor", 9, 8, 4), "normal", 0, 0),
         ("itemMugTree", ("floor", 8, 8, 4), "normal", 0, 0),
         ("itemPlateLarge", ("floor", 1, 8, 0), "normal", 0, 0),
         ("itemPlateLarge", ("floor", 1, 8, 0), "normal", 1, 0),
         ("itemPlateLarge", ("floor", 1, 8, 0), "normal", 2, 0),
         ("itemPlateSmall", ("floor", 0, 8, 0), "normal", 0, 0),
         ("itemPlateSmall", ("floor", 0, 8, 0), "normal", 1, 0),
         ("itemPlateSmall", ("floor", 0, 8, 0), "normal", 2, 0),
         ("itemBowl", ("floor", 2, 8, 0), "normal", 0, 0),
         ("itemBowl", ("floor", 2, 8, 0), "normal", 1, 0),
         ("itemFridgeMagnet|Two", ("left", 0, 2, 0), "wallLeft", 0, 0),
         ("itemFridgeMagnet|Plus", ("left", 1, 2, 0), "wallLeft", 0, 0),
         ("itemFridgeMagnet|Two", ("left", 2, 2, 0), "wallLeft", 0, 0),
         ("itemFridgeMagnet|Equals", ("left", 3, 2, 0), "wallLeft", 0, 0),
         ("itemFridgeMagnet|Four", ("left", 4, 2, 0), "wallLeft", 0, 0),
     ]},
]

SOLO_APT = {
    "scene": "6_soloApt", "sprites": "sprites/stage6", "index": 5, "year": 2016, "clock": (9, 19),
    "lighting": [("Morning", 9, 0), ("Noon", 13, 1), ("Evening", 18, 2)],
    "rooms": SOLO_ROOMS, "items": SOLO_ITEMS,
    "carried": ["itemLaptop", "itemBook", "itemPillow", "itemPlushBear", "itemShoes", "itemLavaLamp", "itemTowel",
                "itemToothbrushCup", "itemBathMat", "itemMug", "itemPlateSmall", "itemBowl", "itemFridgeMagnet",
                "itemRouter", "itemDrawing", "itemMugTree", "itemPlateLarge", "itemWhiteboard", "itemToiletRoll",
                "itemClothesHanger", "itemShirt"],
    "boxes": ["Box", "BoxSmall"],
    "plan": [{"hitbox": [{"x": -140, "y": -70, "width": 280, "height": 140}]}],
    "sticker": "none",
    # The monitor's screen and the other appliance parts, on this stage's own sheet.
    "applianceSprites": True,
}


# ---- the flat shared with a partner -----------------------------------------------------------------
# The same five kinds of room in the same order, furnished another way. Every belonging the player
# brings is authored as placed (somewhere sensible on its own, for an album without the sixth home):
# the carry-over then moves it to where the player left it. The partner's new things come in boxes.
PARTNER_ITEMS = [
    _it("itemCoffeeMachine", 1, 1, 2, "twoWay", {"kitchen": ["counter"]}, ("kettle", (60, 60, 66, 255), 22),
        fields={"m_heavy": True}),
    _it("itemCoffeeBeans", 1, 1, 1, "twoWay", {"kitchen": ["cupboard", "counter"]}, ("jar", (120, 80, 50, 255), 12)),
    _it("itemCookbook", 2, 1, 1, "twoWay", {"kitchen": ["shelf", "counter", "cupboard"]},
        ("book", (200, 120, 60, 255), 7), stack="book", stackPixels=7),
    _it("itemTamponBox", 1, 1, 1, "twoWay", {"bathroom": ["underSink", "shelf", "bathShelf"]},
        ("slab", (230, 150, 200, 255), 6), stack="tampons", stackPixels=6),
    _it("itemScarf", 2, 1, 1, "twoWay", {"bedroom": ["bed", "desk"]}, ("slab", (190, 60, 70, 255), 2),
        stack="clothing", stackPixels=2),
    _it("itemPhotoFrame", 1, 1, 1, "twoWay", {"office": ["desk", "cabinet"]}, ("slab", (90, 70, 60, 255), 10)),
]

PARTNER_ROOMS = [
    {"name": "LivingRoom", "kind": "livingroom", "size": (16, 12), "floor": ("wood", (150, 115, 85, 255)),
     "audio": "woodfloor", "colour": [0.66, 0.56, 0.7, 1], "plan": (-30, 0), "highlight": (-50, -20, 40, 40),
     "furniture": [
         {"name": "Couch", "look": "Couch", "i": (13, 15), "j": (2, 8), "height": 2, "top": "zone6", "audio": "bed",
          "under": ("zone1", 0), "colour": (80, 110, 120, 255)},
         {"name": "CoffeeTable", "look": "Desk", "i": (8, 10), "j": (4, 6), "height": 2, "top": "zone3",
          "audio": "shelf", "under": ("zone10", 1), "colour": (200, 190, 170, 255)},
         {"name": "EndTable", "i": (14, 15), "j": (10, 11), "height": 3, "top": "zone7", "audio": "shelf",
          "under": ("zone1", 0), "colour": (200, 190, 170, 255)},
         {"name": "TvStand", "look": "TvStand", "i": (3, 7), "j": (10, 11), "height": 3, "shelves": [1],
          "top": lambda i, j: "none" if j == 11 else "zone9", "levels": {1: "zone4"}, "audio": "shelf",
          "under": ("zone1", 0), "colour": (60, 55, 55, 255)},
         {"name": "Bookcase", "i": (9, 11), "j": (10, 11), "height": 6, "top": "zone2", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [3], "colour": (200, 190, 170, 255)},
     ],
     "walls": {"right": [("door", (1, 2), (0, 4))], "left": [("window", (3.5, 7.5), (2.6, 4.8))]},
     # The town's roofs behind the window slide as the view pans.
     "parallax": "left",
     # The partner's console plays on the television once a controller is in the room.
     "television": {"of": "TvStand", "consoles": 1},
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemGameConsole", ("floor", 4, 10, 3), "normal", 0, 0),
         ("itemGameController|Blue", ("floor", 13, 4, 2), "normal", 0, 0),
         ("itemLaptop", ("floor", 9, 5, 2), "normal", 0, "unmovable"),
         ("itemPottedPlant|Large", ("floor", 14, 10, 3), "normal", 0, "unmovable"),
         ("itemPottedPlant|Large", ("floor", 10, 10, 3), "normal", 0, "unmovable"),
         ("itemPottedPlant|Large", ("floor", 12, 0, 0), "normal", 0, "unmovable"),
     ],},
    {"name": "Bathroom", "kind": "bathroom", "size": (9, 8), "floor": ("tile", (235, 225, 215, 255)),
     "audio": "tile", "colour": [0.6, 0.74, 0.78, 1], "plan": (0, 10), "highlight": (-10, 0, 20, 20),
     "furniture": [
         {"name": "SinkCabinet", "i": (6, 8), "j": (5, 7), "height": 3, "top": "zone3", "audio": "sink",
          "under": ("zone4", 2), "inside": "CabinetDoor", "colour": (230, 225, 215, 255)},
         {"name": "BathShelf", "i": (0, 1), "j": (6, 7), "height": 5, "top": "zone7", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [2], "colour": (160, 140, 130, 255)},
     ],
     "walls": {"right": [("door", (3, 4), (0, 4))], "left": [("mirror", (5.3, 7.7), (3.6, 5.4))]},
     "doors": [{"name": "CabinetDoor", "of": "SinkCabinet"}],
     # No cooldown name: this flat's toilet counts for nothing.
     "toilet": {"at": (8, 1), "id": None, "cooldown": 4},
     # The roll holder on the back wall faces the other way.
     "holders": [{"name": "RollHolder", "side": "right", "at": (5.4, 2.1), "type": "holderFlipped", "node": "zone9"}],
     "boxes": [((0, 0), False, "BoxSmall")],
     "records": [
         ("itemTowel", ("floor", 0, 6, 5), "normal", 0, "unmovable"),
         ("itemTowel", ("floor", 0, 6, 5), "normal", 1, "unmovable"),
         ("itemToothbrushCup", ("floor", 7, 6, 3), "normal", 0, "unmovable"),
         ("itemBathMat", ("floor", 4, 1, 0), "normal", 0, "unmovable"),
         ("itemTamponBox", ("floor", 1, 7, 2), "normal", 0, 0),
         ("itemTamponBox", ("floor", 1, 7, 2), "normal", 1, 0),
         ("itemToiletRoll", ("floor", 6, 5, 0), "normal", 0, "unmovable"),
         ("itemToiletRoll", ("floor", 6, 5, 0), "normal", 1, "unmovable"),
     ],},
    {"name": "Bedroom", "kind": "bedroom", "size": (12, 10), "floor": ("carpet", (160, 170, 190, 255)),
     "audio": "carpet", "colour": [0.6, 0.6, 0.8, 1], "plan": (10, 0), "highlight": (-10, -20, 40, 40),
     "furniture": [
         {"name": "Bed", "i": (7, 11), "j": (3, 6), "height": 2, "audio": "bed",
          "top": lambda i, j: "zone7" if i == 11 else "zone3", "under": ("zone10", 1),
          "colour": (200, 150, 160, 255)},
         {"name": "BedsideTable", "i": (10, 11), "j": (8, 9), "height": 3, "top": "zone13", "audio": "shelf",
          "under": ("zone1", 0), "colour": (170, 140, 110, 255)},
         {"name": "Desk", "i": (2, 4), "j": (8, 9), "height": 4, "top": "zone4", "audio": "benchtop",
          "under": ("zone9", 2), "colour": (170, 140, 110, 255)},
         # The wardrobe in the window wall's front corner, a shelf inside over two drawers.
         {"name": "Wardrobe", "look": "Closet", "i": (10, 11), "j": (0, 2), "height": 5, "top": "zone15",
          "audio": "shelf", "under": ("zone1", 0), "shelves": [3], "colour": (190, 170, 150, 255)},
     ],
     "walls": {"right": [("door", (8, 9), (0, 4))], "left": [("window", (4.5, 6.5), (3.4, 5.0))]},
     # Its folding door opens on the shelf; while a drawer stands out the door stays open.
     "drawers": [{"name": "WardrobeDrawers", "of": "Wardrobe", "bands": [(3, 22), (26, 45)], "ground": 1, "front": 2}],
     # A rail over the shelf takes the shirts brought along on their hangers.
     "folding": [{"name": "WardrobeDoor", "of": "Wardrobe", "frames": 4, "drawers": "WardrobeDrawers",
                  "inside": [("floor", i, j, 3) for i in (10, 11) for j in (0, 1, 2)],
                  "rack": {"segments": 2, "height": 4, "node": "zone8", "size": 4, "from": 1}}],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemPillow", ("floor", 11, 4, 2), "flipped", 0, "unmovable"),
         ("itemLavaLamp", ("floor", 10, 9, 3), "normal", 0, "unmovable"),
         ("itemPlushBear", ("floor", 8, 5, 2), "normal", 0, "unmovable"),
         ("itemShoes", ("floor", 0, 7, 0), "normal", 0, "movable"),
         ("itemBook|Red", ("floor", 2, 8, 4), "normal", 0, "unmovable"),
         ("itemBook|Blue", ("floor", 2, 8, 4), "normal", 1, "unmovable"),
         ("itemBook|Green", ("floor", 2, 9, 4), "normal", 0, "unmovable"),
         ("itemBook|Yellow", ("floor", 2, 9, 4), "normal", 1, "unmovable"),
         ("itemScarf", ("floor", 8, 3, 2), "normal", 0, 0),
         ("itemClothesHanger", ("rack", 0, 0, 0), "rackFlipped", 0, "unmovable"),
         ("itemShirt|Blue", ("rack", 0, 0, 0), "hangerFlipped", 0, "unmovable"),
         ("itemClothesHanger", ("rack", 0, 1, 0), "rackFlipped", 0, "unmovable"),
         ("itemShirt|Green", ("rack", 0, 1, 0), "hangerFlipped", 0, "unmovable"),
     ],
     "movable": {"itemShoes": ("floor", 7, 1, 0)}},
    {"name": "Office", "kind": "office", "size": (10, 9), "floor": ("wood", (165, 130, 95, 255)),
     "audio": "woodfloor", "colour": [0.6, 0.68, 0.66, 1], "plan": (40, 10), "highlight": (30, 0, 20, 20),
     "furniture": [
         {"name": "Desk", "i": (4, 8), "j": (7, 8), "height": 4, "top": "zone4", "audio": "benchtop",
          "under": ("zone6", 3), "colour": (120, 95, 75, 255)},
         {"name": "Cabinet", "i": (0, 1), "j": (7, 8), "height": 4, "top": "zone3", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [2], "colour": (150, 150, 160, 255)},
     ],
     "walls": {"right": [], "left": [("door", (1, 2), (0, 4))]},
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemMonitor|New", ("floor", 5, 8, 4), "normal", 0, "unmovable"),
         ("itemKeyboard", ("floor", 5, 7, 4), "normal", 0, "unmovable"),
         ("itemMouse", ("floor", 7, 7, 4), "normal", 0, "unmovable"),
         ("itemComputerTower", ("floor", 8, 7, 0), "normal", 0, "unmovable"),
         ("itemPaperStack", ("floor", 0, 7, 4), "normal", 0, "unmovable"),
         ("itemPaperStack", ("floor", 0, 7, 4), "normal", 1, "unmovable"),
         ("itemCactus", ("floor", 8, 8, 4), "normal", 0, "unmovable"),
         ("itemSpeakers", ("floor", 4, 8, 4), "normal", 0, "unmovable"),
         ("itemWhiteboard", ("right", 1, 4, 0), "wallRight", 0, "movable"),
         ("itemPhotoFrame", ("floor", 1, 8, 4), "normal", 0, 0),
     ],
     # The whiteboard leans by the door, waiting to be hung (the carry-over leaves it there when
     # the last home ended all in place): hung, it draws with this stage's set.
     "movable": {"itemWhiteboard": ("floor", 8, 0, 0)}},
    {"name": "Kitchen", "kind": "kitchen", "size": (12, 9), "floor": ("linoleum", (205, 215, 200, 255)),
     "audio": "linoleum", "colour": [0.8, 0.72, 0.56, 1], "plan": (40, -10), "highlight": (30, -20, 20, 20),
     "furniture": [
         {"name": "Counter", "look": "Counter", "i": (10, 11), "j": (0, 7), "height": 4, "audio": "benchtop",
          "top": lambda i, j: "zone3" if j in (2, 3) else "zone12",
          "marks": [((10, 11), (2, 3), "sink")], "under": ("zone1", 0), "colour": (200, 200, 190, 255)},
         {"name": "Cupboard", "i": (0, 2), "j": (8, 8), "height": 4, "top": "zone12", "audio": "benchtop",
          "under": ("zone14", 3), "inside": "CupboardDoor", "colour": (200, 200, 190, 255)},
     ],
     "walls": {"right": [("door", (1, 2), (0, 4))], "left": [("fridge", (1, 5), (1, 3))]},
     # The cupboard's door keeps its own nodes and depths, and masks what it swings in front of.
     "maskDoors": ["CupboardDoor"],
     # The coffee machine, the beans and a mug together on the counter make a coffee.
     "floorAreas": [{"name": "CoffeeCorner", "sticker": "sticker_coffee", "type": "all", "area": "floodfill",
                "at": (10, 6, 4), "items": ["CoffeeMachine", "Mug", "CoffeeBeans"]}],
     # The old flat's counter runs along the other wall: its tops land on this counter's, by the
     # coffee corner, rather than on the nearest cupboard.
     "remap": {("floor", 4 + k, 8, 4): ("floor", 10 + k % 2, 5 - k // 2, 4) for k in range(6)},
     "doors": [{"name": "CupboardDoor", "of": "Cupboard"}],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemMug|Blue", ("floor", 10, 5, 4), "normal", 0, "unmovable"),
         ("itemMug|Red", ("floor", 11, 5, 4), "normal", 0, "unmovable"),
         ("itemPlateSmall", ("floor", 0, 8, 0), "normal", 0, "unmovable"),
         ("itemPlateSmall", ("floor", 0, 8, 0), "normal", 1, "unmovable"),
         ("itemPlateSmall", ("floor", 0, 8, 0), "normal", 2, "unmovable"),
         ("itemBowl", ("floor", 2, 8, 0), "normal", 0, "unmovable"),
         ("itemBowl", ("floor", 2, 8, 0), "normal", 1, "unmovable"),
         ("itemFridgeMagnet|Two", ("left", 1, 2, 0), "wallLeft", 0, "unmovable"),
         ("itemFridgeMagnet|Plus", ("left", 2, 2, 0), "wallLeft", 0, "unmovable"),
         ("itemFridgeMagnet|Two", ("left", 3, 2, 0), "wallLeft", 0, "unmovable"),
         ("itemFridgeMagnet|Equals", ("left", 4, 2, 0), "wallLeft", 0, "unmovable"),
         ("itemFridgeMagnet|Four", ("left", 5, 2, 0), "wallLeft", 0, "unmovable"),
         ("itemCoffeeMachine", ("floor", 10, 7, 4), "normal", 0, 0),
         ("itemCoffeeBeans", ("floor", 11, 7, 4), "normal", 0, 0),
         ("itemCookbook", ("floor", 10, 0, 4), "normal", 0, 0),
         ("itemCookbook", ("floor", 10, 0, 4), "normal", 1, 0),
     ],},
]

PARTNER_APT = {
    "scene": "7_partnerApt", "sprites": "sprites/stage7", "index": 6, "year": 2018, "clock": (11, 21),
    "lighting": [("Morning", 11, 0), ("Noon", 14, 1), ("Evening", 19, 2)],
    "rooms": PARTNER_ROOMS, "items": PARTNER_ITEMS,
    "carried": SOLO_APT["carried"] + [it["name"] for it in SOLO_ITEMS] + ["itemGameConsole", "itemGameController"],
    "boxes": ["Box", "BoxSmall"],
    "plan": [{"hitbox": [{"x": -140, "y": -70, "width": 280, "height": 140}]}],
    "sticker": "sticker_love",
    # The carry-over's tables: ignored types keep the new home's places, replaced ones take the
    # saved thing's place as a newer variant, mimicking ones borrow the place of another variant.
    "gameFields": {
        "m_stageMatchIgnoreItems": ["itemWhiteboard", "itemBathMat"],
        "m_stageMatchReplace": [
            {"m_sourceName": "itemMonitor", "m_sourceVariant": 0, "m_replaceName": "itemMonitor", "m_replaceVariant": 1},
            {"m_sourceName": "itemPottedPlant", "m_sourceVariant": 0,
             "m_replaceName": "itemPottedPlant", "m_replaceVariant": 1}],
        "m_stageMatchMimic": [
            {"m_sourceName": "itemMug", "m_sourceVariant": 0, "m_replaceName": "itemMug", "m_replaceVariant": 1}],
    },
    # Each room's nodes are paired with those of the same room of this home; "remap" entries name
    # pairs the nearest-node rule would get wrong (old key -> new key).
    "remapFrom": SOLO_APT,
}


# ---- the house --------------------------------------------------------------------------------------
# Ten rooms on two floors: the ground floor's foyer, toilet, dining room, kitchen and living room, the
# upper floor's bathroom, closet, bedroom, nursery and office. Everything comes in boxes again.
HOUSE_ITEMS = [
    # The umbrellas drop into the stand, the red one in front, the navy one behind it.
    _it("itemUmbrellaStand", 1, 1, 2, "none", {"livingroom": ["floor"]}, ("jar", (70, 90, 120, 255), 20),
        fields={"m_combineType": "umbrellaStand"},
        variantFields={"": {"combineMaskOffsets": [[0.0, 0.12], [0.03, 0.16], [-0.03, 0.16]]}}),
    # Coats hang on the foyer's pegs (or lie folded on the shoe shelf).
    _it("itemCoat", 1, 1, 2, "twoWay", {"livingroom": ["shelf"]}, ("slab", None, 6), fields={"m_usesHook": True},
        variants=[("Green", (80, 120, 90, 255)), ("Camel", (190, 150, 100, 255))],
        extraArt={"hook": lambda colour: coat_art(colour), "hookFlipped": lambda colour: coat_art(colour, True)}),
    _it("itemUmbrella", 1, 1, 1, "twoWay", {"livingroom": ["floor"]}, ("stand", None, 24),
        variants=[("Red", (200, 60, 60, 255)), ("Navy", (50, 60, 110, 255))],
        fields={"m_combineType": "umbrellaStand", "m_usesCombine": True, "m_sizeCombine": 2},
        variantFields={"Red": {"combineDepth": 1}, "Navy": {"combineDepth": 2}}),
    # Five blocks in one tower earn the blocks sticker.
    _it("itemBabyBlock", 1, 1, 1, "none", {"nursery": ["floor", "storageShelf"]}, ("dice", (240, 180, 60, 255), 8),
        stack="babyBlocks", stackPixels=8,
        plugin=("count", "stackCountScript", {"m_stackThreshold": 4, "m_stickerUnlock": "sticker_blocks"})),
    # Only the blue elephant counts as a plush friend beside another.
    _it("itemPlushElephant", 1, 1, 2, "twoWay", {"nursery": ["bed", "storageShelf", "chair"]}, ("bunny", None, 16),
        plugin=("proximity", "proximityScript", {"m_variantName": "Blue"}),
        variants=[("Blue", (120, 160, 220, 255)), ("Yellow", (240, 210, 100, 255))]),
    _it("itemUnderwear", 1, 1, 1, "none", {"bedroom": ["drawer", "closetShelf"]}, ("slab", None, 2),
        variants=[("Briefs", (90, 120, 200, 255)), ("Socks", (230, 230, 230, 255))]),
    _it("itemDogBed", 2, 2, 1, "none", {"livingroom": ["floor"]}, ("cushion", (160, 110, 80, 255), 8)),
    _it("itemDogToy", 1, 1, 1, "none", {"livingroom": ["floor", "coffeetableunder"]}, ("duck", (230, 70, 70, 255), 6),
        plugin=("squeak", "audioInteractScript", {"m_audio": "Play_dog_toy_squeak"})),
    # The music it plays follows its finish: the third plays the third tune.
    _it("itemRecordPlayer", 2, 1, 1, "twoWay", {"livingroom": ["tvstand", "shelf", "endtable"]},
        ("radio", None, 10), fields={"m_eletrical": True},
        variants=[("Walnut", (130, 90, 60, 255)), ("Black", (50, 50, 55, 255)), ("Red", (180, 60, 55, 255))],
        plugin=("player", "radioToggleScript", {
            "m_playerIdByVariant": True, "m_rotateAudio": True,
            # Playing, its dial lights and a sound wave rises: frames the stage tool draws by these names
            # (four, as the kitchen radio's), in its first finish.
            "m_activeArt": [{"m_state": pose, "m_anim": [
                {"asset": f"sprites/stage8/items.png#itemRecordPlayer_play_{pose}_{k}"} for k in range(4)]}
                for pose in ("normal", "flipped")]})),
    # The old console plays on the living room's television beside the newer one.
    _it("itemRetroConsole", 2, 1, 1, "twoWay", {"livingroom": ["tvstand", "tvstandtop"]},
        ("console", (200, 195, 185, 255), 7), fields={"m_eletrical": True},
        plugin=("console", "computerConsoleScript", {"m_televisionId": 1, "m_itemController": "itemRetroController",
                                                     "m_itemControllerVariant": []})),
    _it("itemRetroController", 1, 1, 1, "twoWay", {"livingroom": ["coffeetable", "couch", "tvstand"]},
        ("controller", (120, 115, 110, 255), 4)),
    _it("itemHandTowel", 1, 1, 1, "twoWay", {"bathroom": ["shelf", "bathShelf", "sink"]},
        ("slab", (150, 200, 170, 255), 3), stack="towel", stackPixels=3),
]


def _bath(name, size, colour, toilet, plan, floor, shelf_j=None):
    fx, fy = size
    return {"name": name, "kind": "bathroom", "size": size, "floor": ("tile", colour), "audio": "tile",
            "colour": [0.56, 0.74, 0.76, 1], "plan": plan, "highlight": (plan[0] - 10, plan[1] - 10, 20, 20),
            "planFloor": floor,
            "furniture": [
                {"name": "SinkCabinet", "i": (fx - 3, fx - 1), "j": (4, 6), "height": 3, "top": "zone3",
                 "audio": "sink", "under": ("zone4", 2), "inside": "CabinetDoor", "colour": (240, 240, 235, 255)},
                {"name": "BathShelf", "i": (0, 1), "j": shelf_j, "height": 5, "top": "zone7", "audio": "shelf",
                 "under": ("zone1", 0), "shelves": [2], "colour": (120, 160, 180, 255)},
            ][:2 if shelf_j else 1],
            "walls": {"right": [("door", (3, 4), (0, 4))], "left": [("mirror", (4.3, 6.7), (3.6, 5.4))]},
            "doors": [{"name": "CabinetDoor", "of": "SinkCabinet"}],
            "toilet": {"at": (fx - 1, 1), "id": toilet, "cooldown": 4},
            # The roll holder on the wall beside the toilet.
            "holders": [{"name": "RollHolder", "side": "left", "at": (2.4, 2.1), "type": "holder", "node": "zone9"}],
            "boxes": [((0, 0), False, "BoxSmall")]}


HOUSE_BATH = _bath("Bathroom", (10, 8), (220, 230, 235, 255), "toilet_house1", (20, 30), 1, (6, 7))
# The towel bar along the back wall, past the door.
HOUSE_BATH["bars"] = [{"name": "TowelBar", "from": (5, 7), "segments": 2, "height": 3, "node": "zone7"}]
HOUSE_BATH["records"] = [
    ("itemToiletRoll", ("floor", 7, 4, 0), "normal", 0, 0),
    ("itemToiletRoll", ("floor", 7, 4, 0), "normal", 1, 0),
    ("itemTowel", ("floor", 0, 6, 5), "normal", 0, 0),
    ("itemTowel", ("floor", 0, 6, 5), "normal", 1, 0),
    ("itemToothbrushCup", ("floor", 8, 5, 3), "normal", 0, 0),
    ("itemHandTowel", ("floor", 1, 6, 2), "normal", 0, 0),
    ("itemBathMat", ("floor", 4, 1, 0), "normal", 0, "unmovable"),
]

HOUSE_ROOMS = [
    {"name": "Foyer", "kind": "foyer", "size": (10, 8), "floor": ("wood", (165, 125, 90, 255)),
     "audio": "woodfloor", "colour": [0.7, 0.62, 0.56, 1], "plan": (0, -30), "highlight": (-10, -40, 20, 20),
     "planFloor": 0,
     "furniture": [
         {"name": "ShoeShelf", "i": (0, 2), "j": (6, 7), "height": 3, "top": "zone2", "audio": "shelf",
          "under": ("zone1", 0), "colour": (140, 100, 70, 255)},
     ],
     "walls": {"right": [("door", (6, 7), (0, 4))], "left": [("door", (2, 3), (0, 4))]},
     # Coat pegs: two on the back wall by the shoe shelf, one facing them by the other door.
     "holders": [{"name": "CoatPeg0", "side": "right", "at": (3.3, 3.4), "type": "hook", "node": "zone2"},
                 {"name": "CoatPeg1", "side": "right", "at": (4.6, 3.4), "type": "hook", "node": "zone2"},
                 {"name": "CoatPeg2", "side": "left", "at": (5.2, 3.4), "type": "hookFlipped", "node": "zone2"}],
     "pegs": ["CoatPeg0", "CoatPeg1", "CoatPeg2"],
     # The hall light hangs over the middle of the floor, switched by its cord.
     "lamp": {"at": (14, 170)},
     "boxes": [((0, 0), False, "BoxSmall")],
     "records": [
         ("itemCoat|Green", ("floor", 0, 6, 3), "normal", 0, 0),
         ("itemCoat|Camel", ("floor", 1, 6, 3), "normal", 0, 0),
         ("itemUmbrellaStand", ("floor", 8, 6, 0), "normal", 0, 0),
         ("itemUmbrella|Red", ("floor", 7, 6, 0), "normal", 0, 0),
         ("itemUmbrella|Navy", ("floor", 7, 5, 0), "normal", 0, 0),
         ("itemPottedPlant|Large", ("floor", 9, 0, 0), "normal", 0, "unmovable"),
     ]},
    HOUSE_BATH,
    {"name": "Closet", "kind": "closet", "size": (8, 6), "floor": ("carpet", (190, 170, 150, 255)),
     "audio": "carpet", "colour": [0.62, 0.6, 0.72, 1], "plan": (-20, 30), "highlight": (-30, 20, 20, 20),
     "planFloor": 1,
     "furniture": [
         # The walk-in's wardrobe: a rail behind two sliding doors on one track.
         {"name": "Wardrobe", "look": "Closet", "i": (2, 5), "j": (4, 5), "height": 5, "top": "zone15",
          "audio": "shelf", "under": ("zone1", 0), "colour": (200, 190, 175, 255)},
         {"name": "Drawers", "look": "Dresser", "i": (0, 1), "j": (4, 5), "height": 3, "top": "zone5",
          "audio": "shelf", "under": ("zone1", 0), "colour": (180, 160, 140, 255)},
     ],
     "walls": {"right": [("door", (6, 7), (0, 4))], "left": []},
     # The left door slides behind the right one and shuts it first when used while that one is open;
     # the panel between them goes along with the right door.
     "sliding": [{"name": "Walkin", "of": "Wardrobe", "threshold": 4,
                  "doors": [{"name": "WalkinDoorLeft", "cols": (0, 1), "toward": 1, "connected": "WalkinDoorRight"},
                            {"name": "WalkinDoorRight", "cols": (2, 3), "toward": -1}],
                  "panel": {"name": "WalkinPanel", "at": 2, "left": "WalkinDoorRight", "right": "WalkinDoorLeft"},
                  "rack": {"segments": 4, "height": 4, "node": "zone8", "size": 4}}],
     "drawers": [{"name": "ClosetDrawers", "of": "Drawers", "bands": [(3, 22), (26, 45)], "ground": 1, "front": 1}],
     # The briefs put away in the drawers earn a sticker (the socks do not).
     "floorAreas": [{"name": "UnderwearDrawer", "sticker": "sticker_undies", "type": "any", "area": "polygon",
                "cells": ((0, 1), (4, 5), 3), "items": ["Underwear|Briefs"], "variants": True}],
     "boxes": [((0, 0), False, "BoxSmall")],
     "records": [
         ("itemUnderwear|Briefs", ("floor", 0, 4, 3), "normal", 0, 0),
         ("itemUnderwear|Socks", ("floor", 1, 4, 3), "normal", 0, 0),
         ("itemShoes", ("floor", 6, 2, 0), "normal", 0, 0),
         ("itemClothesHanger", ("rack", 0, 0, 0), "rack", 0, 0),
         ("itemShirt|Blue", ("rack", 0, 0, 0), "hanger", 0, 0),
         ("itemClothesHanger", ("rack", 0, 1, 0), "rack", 0, 0),
         ("itemShirt|Green", ("rack", 0, 1, 0), "hanger", 0, 0),
     ]},
    {"name": "Bedroom", "kind": "bedroom", "size": (14, 12), "floor": ("carpet", (170, 150, 180, 255)),
     "audio": "carpet", "colour": [0.56, 0.62, 0.8, 1], "plan": (-40, 10), "highlight": (-60, 0, 40, 40),
     "planFloor": 1,
     "furniture": [
         {"name": "Bed", "i": (9, 13), "j": (5, 8), "height": 2, "audio": "bed",
          "top": lambda i, j: "zone7" if i == 13 else "zone3", "under": ("zone10", 1),
          "colour": (130, 160, 200, 255)},
         {"name": "BedsideTable", "i": (12, 13), "j": (10, 11), "height": 3, "top": "zone13", "audio": "shelf",
          "under": ("zone1", 0), "colour": (190, 150, 105, 255)},
         {"name": "Desk", "i": (1, 3), "j": (10, 11), "height": 4, "top": "zone4", "audio": "benchtop",
          "under": ("zone9", 2), "colour": (150, 115, 80, 255)},
     ],
     "walls": {"right": [("door", (10, 11), (0, 4))], "left": [("window", (1.5, 3.5), (3.4, 5.0))]},
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemPillow", ("floor", 13, 6, 2), "flipped", 0, "unmovable"),
         ("itemLavaLamp", ("floor", 12, 10, 3), "normal", 0, 0),
         ("itemPlushBear", ("floor", 11, 6, 2), "normal", 0, 0),
         ("itemLaptop", ("floor", 2, 10, 4), "normal", 0, 0),
         ("itemBook|Red", ("floor", 12, 11, 3), "normal", 0, 0),
         ("itemBook|Blue", ("floor", 12, 11, 3), "normal", 1, 0),
         ("itemScarf", ("floor", 9, 6, 2), "normal", 0, "movable"),
     ],
     "movable": {"itemScarf": ("floor", 8, 1, 0)}},
    {"name": "Nursery", "kind": "nursery", "size": (12, 10), "floor": ("carpet", (200, 215, 180, 255)),
     "audio": "carpet", "colour": [0.7, 0.78, 0.6, 1], "plan": (0, 30), "highlight": (-10, 20, 20, 20),
     "planFloor": 1,
     "furniture": [
         {"name": "Crib", "i": (8, 11), "j": (5, 7), "height": 2, "top": "zone3", "audio": "bed",
          "under": ("zone1", 0), "colour": (235, 225, 200, 255)},
         {"name": "StorageShelf", "i": (1, 4), "j": (8, 9), "height": 4, "top": "zone7", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [2], "colour": (230, 170, 120, 255)},
         {"name": "ChangeTable", "i": (6, 7), "j": (8, 9), "height": 4, "top": "zone6", "audio": "shelf",
          "under": ("zone1", 0), "colour": (240, 240, 240, 255)},
     ],
     "walls": {"right": [("door", (9, 10), (0, 4))], "left": [("window", (1.5, 3.5), (3.4, 5.0))]},
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemBabyBlock", ("floor", 1, 8, 4), "normal", 0, 0),
         ("itemBabyBlock", ("floor", 1, 8, 4), "normal", 1, 0),
         ("itemBabyBlock", ("floor", 1, 8, 4), "normal", 2, 0),
         ("itemBabyBlock", ("floor", 1, 8, 4), "normal", 3, 0),
         ("itemBabyBlock", ("floor", 1, 8, 4), "normal", 4, 0),
         ("itemPlushElephant|Blue", ("floor", 9, 6, 2), "normal", 0, 0),
         ("itemPlushElephant|Yellow", ("floor", 3, 9, 4), "normal", 0, 0),
     ]},
    dict(_bath("Toilet", (6, 7), (230, 225, 215, 255), "toilet_house2", (30, -30), 0), kind="toilet",
         furniture=[{"name": "Shelf", "i": (0, 1), "j": (5, 6), "height": 4, "top": "zone2", "audio": "shelf",
                     "under": ("zone1", 0), "colour": (170, 150, 130, 255)}], doors=[],
         boxes=[((0, 0), True, "BoxSmall")], records=[("itemHandTowel", ("floor", 0, 5, 4), "normal", 0, 0)]),
    {"name": "Office", "kind": "office", "size": (10, 9), "floor": ("wood", (180, 140, 100, 255)),
     "audio": "woodfloor", "colour": [0.62, 0.7, 0.6, 1], "plan": (40, 10), "highlight": (30, 0, 20, 20),
     "planFloor": 1,
     "furniture": [
         {"name": "Desk", "i": (5, 9), "j": (7, 8), "height": 4, "top": "zone4", "audio": "benchtop",
          "under": ("zone6", 3), "colour": (160, 120, 85, 255)},
         {"name": "Cabinet", "i": (0, 1), "j": (7, 8), "height": 4, "top": "zone3", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [2], "colour": (110, 110, 120, 255)},
     ],
     "walls": {"right": [("pinboard", (6, 8), (4, 5))], "left": [("door", (1, 2), (0, 4))]},
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemMonitor|New", ("floor", 6, 8, 4), "normal", 0, 0),
         ("itemKeyboard", ("floor", 6, 7, 4), "normal", 0, 0),
         ("itemMouse", ("floor", 8, 7, 4), "normal", 0, 0),
         ("itemComputerTower", ("floor", 9, 7, 0), "normal", 0, 0),
         ("itemPaperStack", ("floor", 0, 7, 4), "normal", 0, 0),
         ("itemPaperStack", ("floor", 0, 7, 4), "normal", 1, 0),
         ("itemCactus", ("floor", 9, 8, 4), "normal", 0, 0),
         ("itemPhotoFrame", ("floor", 1, 8, 4), "normal", 0, 0),
         ("itemSpeakers", ("floor", 5, 8, 4), "normal", 0, 0),
         ("itemDrawing", ("right", 7, 5, 0), "wallRight", 0, 0),
         ("itemWhiteboard|Clean", ("left", 3, 3, 0), "wallLeft", 0, 0),
     ]},
    {"name": "DiningRoom", "kind": "diningroom", "size": (12, 10), "floor": ("wood", (175, 135, 100, 255)),
     "audio": "woodfloor", "colour": [0.72, 0.64, 0.55, 1], "plan": (-30, -10), "highlight": (-40, -20, 20, 20),
     "planFloor": 0,
     "furniture": [
         {"name": "Table", "look": "Desk", "i": (6, 9), "j": (5, 7), "height": 3, "top": "zone3", "audio": "shelf",
          "under": ("zone1", 2), "colour": (130, 90, 60, 255)},
         {"name": "Sideboard", "i": (1, 4), "j": (8, 9), "height": 3, "top": "zone2", "audio": "shelf",
          "under": ("zone1", 0), "colour": (120, 85, 60, 255)},
     ],
     "walls": {"right": [("door", (9, 10), (0, 4))], "left": [("window", (2.5, 5.5), (2.6, 4.8))]},
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemTeaCandle", ("floor", 7, 6, 3), "normal", 0, 0),
         ("itemTeaCandle", ("floor", 8, 6, 3), "normal", 0, 0),
         ("itemPlacemat", ("floor", 6, 5, 3), "normal", 0, 0),
         ("itemPlacemat", ("floor", 9, 7, 3), "normal", 0, 0),
     ]},
    {"name": "Kitchen", "kind": "kitchen", "size": (14, 10), "floor": ("linoleum", (225, 210, 170, 255)),
     "audio": "linoleum", "colour": [0.84, 0.7, 0.52, 1], "plan": (-10, -20), "highlight": (-20, -30, 20, 20),
     "planFloor": 0,
     "furniture": [
         {"name": "Counter", "look": "Counter", "i": (4, 11), "j": (9, 9), "height": 4, "audio": "benchtop",
          "top": lambda i, j: "zone3" if i in (6, 7) else "zone12",
          "marks": [((6, 7), (9, 9), "sink")], "under": ("zone1", 0), "colour": (110, 150, 120, 255)},
         {"name": "Island", "i": (7, 9), "j": (3, 4), "height": 4, "top": "zone13", "audio": "benchtop",
          "under": ("zone1", 0), "colour": (200, 200, 195, 255)},
         {"name": "Cupboard", "i": (0, 2), "j": (9, 9), "height": 4, "top": "zone12", "audio": "benchtop",
          "under": ("zone14", 3), "inside": "CupboardDoor", "colour": (110, 150, 120, 255)},
     ],
     "walls": {"right": [], "left": [("fridge", (0, 4), (1, 3)), ("door", (6, 7), (0, 4))]},
     "doors": [{"name": "CupboardDoor", "of": "Cupboard"}],
     # Things stand in front of and behind the island: its picture is cut into a slice a column.
     "split": "Island",
     # Two drawers in the counter's front by the cupboard; what stands just in front of them is masked
     # as they come out.
     "drawers": [{"name": "CounterDrawers", "of": "Counter", "bands": [(3, 31), (35, 63)], "ground": 1, "front": 2,
                  "cols": (4, 5)}],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemMug|Blue", ("floor", 4, 9, 4), "normal", 0, 0),
         ("itemMug|Red", ("floor", 5, 9, 4), "normal", 0, 0),
         ("itemCoffeeMachine", ("floor", 8, 9, 4), "normal", 0, 0),
         ("itemCoffeeBeans", ("floor", 9, 9, 4), "normal", 0, 0),
         ("itemCookbook", ("floor", 10, 9, 4), "normal", 0, 0),
         ("itemPlateSmall", ("floor", 0, 9, 0), "normal", 0, 0),
         ("itemPlateSmall", ("floor", 0, 9, 0), "normal", 1, 0),
         ("itemPlateSmall", ("floor", 0, 9, 0), "normal", 2, 0),
         ("itemBowl", ("floor", 2, 9, 0), "normal", 0, 0),
         ("itemBowl", ("floor", 2, 9, 0), "normal", 1, 0),
         ("itemFridgeMagnet|Two", ("left", 0, 2, 0), "wallLeft", 0, 0),
         ("itemFridgeMagnet|Plus", ("left", 1, 2, 0), "wallLeft", 0, 0),
         ("itemFridgeMagnet|Two", ("left", 2, 2, 0), "wallLeft", 0, 0),
         ("itemFridgeMagnet|Equals", ("left", 3, 2, 0), "wallLeft", 0, 0),
         ("itemFridgeMagnet|Four", ("left", 4, 2, 0), "wallLeft", 0, 0),
     ]},
    {"name": "LivingRoom", "kind": "livingroom", "size": (16, 14), "floor": ("wood", (160, 120, 90, 255)),
     "audio": "woodfloor", "colour": [0.6, 0.56, 0.72, 1], "plan": (-50, 0), "highlight": (-70, -20, 40, 40),
     "planFloor": 0,
     "furniture": [
         {"name": "Couch", "look": "Couch", "i": (13, 15), "j": (3, 9), "height": 2, "top": "zone6", "audio": "bed",
          "under": ("zone1", 0), "colour": (90, 110, 90, 255)},
         {"name": "CoffeeTable", "look": "Desk", "i": (9, 11), "j": (5, 7), "height": 2, "top": "zone3",
          "audio": "shelf", "under": ("zone10", 1), "colour": (90, 70, 55, 255)},
         {"name": "TvStand", "look": "TvStand", "i": (4, 8), "j": (12, 13), "height": 3, "shelves": [1],
          "top": lambda i, j: "none" if j == 13 else "zone9", "levels": {1: "zone4"}, "audio": "shelf",
          "under": ("zone1", 0), "colour": (45, 45, 50, 255)},
         {"name": "EndTable", "i": (14, 15), "j": (12, 13), "height": 3, "top": "zone7", "audio": "shelf",
          "under": ("zone1", 0), "colour": (120, 90, 65, 255)},
     ],
     "walls": {"right": [("door", (1, 2), (0, 4))], "left": [("window", (3.5, 7.5), (2.6, 4.8))]},
     # The doorway's floor belongs to no surface: a rug or a dog bed may reach onto it.
     "overflow": [(i, j) for i in (1, 2) for j in (12, 13)],
     # Two consoles share the television, each with a game of its own.
     "television": {"of": "TvStand", "consoles": 2},
     # The dog's bed down on the living room's floor earns the dog sticker.
     "floorAreas": [{"name": "DogCorner", "sticker": "sticker_dog", "type": "any", "area": "floodfill",
                "at": (11, 11, 0), "items": ["DogBed"]}],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemGameConsole", ("floor", 5, 12, 3), "normal", 0, 0),
         ("itemRetroConsole", ("floor", 7, 12, 3), "normal", 0, 0),
         ("itemGameController|Blue", ("floor", 9, 5, 2), "normal", 0, 0),
         ("itemGameController|Red", ("floor", 10, 5, 2), "normal", 0, 0),
         ("itemRetroController", ("floor", 11, 5, 2), "normal", 0, 0),
         ("itemRecordPlayer|Red", ("floor", 14, 12, 3), "normal", 0, 0),
         ("itemDogBed", ("floor", 11, 11, 0), "normal", 0, 0),
         ("itemDogToy", ("floor", 10, 11, 0), "normal", 0, 0),
         ("itemPottedPlant|Large", ("floor", 12, 13, 0), "normal", 0, "unmovable"),
     ]},
]

HOUSE = {
    "scene": "8_house", "sprites": "sprites/stage8", "index": 7, "year": 2020, "clock": (7, 21),
    "lighting": [("Morning", 7, 0), ("Noon", 12, 1), ("Evening", 18, 2)],
    "rooms": HOUSE_ROOMS, "items": HOUSE_ITEMS,
    "carried": ["itemLaptop", "itemBook", "itemPillow", "itemPlushBear", "itemShoes", "itemLavaLamp", "itemTowel",
                "itemToothbrushCup", "itemBathMat", "itemMug", "itemPlateSmall", "itemBowl", "itemFridgeMagnet",
                "itemDress", "itemGameConsole", "itemGameController", "itemTeaCandle", "itemPlacemat",
                "itemMonitor", "itemKeyboard", "itemMouse", "itemComputerTower", "itemSpeakers", "itemWhiteboard",
                "itemPaperStack", "itemCactus",
                "itemPottedPlant", "itemPhotoFrame", "itemCoffeeMachine", "itemCoffeeBeans", "itemCookbook",
                "itemScarf", "itemDrawing", "itemToiletRoll", "itemClothesHanger", "itemShirt"],
    "boxes": ["Box", "BoxSmall"],
    "plan": [{"hitbox": [{"x": -140, "y": -70, "width": 280, "height": 140}]},
             {"hitbox": [{"x": -140, "y": -70, "width": 280, "height": 140}]}],
    "sticker": "sticker_house",
}


# ---- what the rooms of these homes add to the shared builder's zone -----------------------------

def _node(where, key, room):
    if key not in where:
        raise SystemExit(f"make-stage: {room['stage']['scene']}: {room['name']}: no node {key}")
    return where[key][2]


def _top_outline(where, room, cells, node_world):
    """The floor outline of a block of nodes of one level (columns i0..i1, rows j0..j1), half a node
    step outside the outer ones: only that block's nodes fall inside."""
    (i0, i1), (j0, j1), level = cells
    corners = [((i0, j0), (-0.5, -0.5)), ((i1, j0), (0.5, -0.5)), ((i1, j1), (0.5, 0.5)), ((i0, j1), (-0.5, 0.5))]
    out = []
    for (i, j), (di, dj) in corners:
        x, y = node_world(_node(where, ("floor", i, j, level), room))
        out.append([round(x + 0.14 * (di - dj), 4), round(y + 0.07 * (di + dj), 4)])
    return out


def sticker_areas(room, where, node_world):
    """The room's floor sticker areas ("floorAreas"): over a block of nodes ("polygon"), or every node
    joined to the one it stands on ("floodfill")."""
    out = []
    for area in room.get("floorAreas", []):
        script = {"type": "stickerUnlockAreaScript", "m_stickerUnlock": area["sticker"], "m_type": area["type"],
                  "m_areaType": area["area"], "m_items": area.get("items", []),
                  "m_useVariants": area.get("variants", False)}
        obj = {"name": area["name"], "components": [script]}
        if area["area"] == "polygon":
            obj["components"].insert(0, {"type": "PolygonCollider2D",
                                         "paths": [_top_outline(where, room, area["cells"], node_world)]})
        else:
            x, y = node_world(_node(where, ("floor",) + tuple(area["at"]), room))
            obj["position"] = [x, y, 0]
        out.append(obj)
    return out


def pair_stands(room, zone):
    """Shelf stands that fill one strip from its two ends know each other."""
    stands = {c["name"]: c for c in zone["children"] if c.get("tag") == "shelfStand"}
    for a, b in room.get("standPairs", []):
        for me, other in ((a, b), (b, a)):
            script = next(c for c in stands[me]["components"] if c["type"] == "shelfStandScript")
            script["m_pair"] = {"ref": f"{room['name']}/{other}", "component": "shelfStandScript"}


PARALLAX_FACTOR = [0.3, 0.1]


def extra_sheet_path(room):
    """The sheet of the art these homes add to a room, beside the builder's room sheet."""
    return f"{room['stage']['sprites']}/{room['name'].lower()}_extra.png"


def window_view(room, zone, tool, sheet):
    """A skyline behind the room's window that slides against the camera as it pans: the window's
    mask and the skyline."""
    side = room.get("parallax")
    if not side:
        return []
    glass_room = dict(room, street=side)
    mask, _ = tool.street_art(glass_room)
    sheet.add("viewMask", mask, outline=False)
    for name, canvas in tool.props_art.parallax():
        sheet.add(name, canvas, outline=False)
    path = extra_sheet_path(room)
    glass = tool.street_glass(glass_room)
    wx = sum(p[0] for p in glass) / len(glass) / 100
    wy = sum(p[1] for p in glass) / len(glass) / 100
    # The layer's place is the camera's times the factor (scaled by the zoom): set off so that it
    # centres on the window while the camera looks at the room's centre.
    centre = zone["components"][0]["m_zoneBounds"]["center"]
    k = 2.0 / 2.7
    at = [round(wx - centre[0] * k * PARALLAX_FACTOR[0], 4), round(wy - centre[1] * k * PARALLAX_FACTOR[1], 4), 0.01]
    layer = tool.STREET_LAYER
    return [{"name": "WindowView", "position": [0, 0, 19], "components": [
        {"type": "SpriteMask", "sprite": {"asset": f"{path}#viewMask"}, "isCustomRangeActive": True,
         "frontSortingOrder": layer + 2, "backSortingOrder": layer - 1}], "children": [
        {"name": "Skyline", "position": at, "children": [
            {"name": "Layer", "components": [
                {"type": "SpriteRenderer", "sprite": {"asset": f"{path}#parallax_city"}, "sortingOrder": layer,
                 "maskInteraction": "VisibleInsideMask"},
                {"type": "parallaxScript", "m_factor": PARALLAX_FACTOR}]}]}]}]


PINBOARD_ORDER = -29  # over the wall pictures (-30), under the furniture


def pinboard(room, tool, sheet):
    """The cork of a wall's pinboard patch (the builder makes its wall nodes take pins)."""
    boards = [(side, cols, rows) for side, features in room["walls"].items()
              for kind, cols, rows in features if kind == "pinboard"]
    if not boards:
        return []
    side, (k0, k1), (r0, r1) = boards[0]
    pts = [tool.wall_point(room, side, k, r) for k, r in
           ((k0, r0), (k1 + 1, r0), (k1 + 1, r1 + 1), (k0, r1 + 1))]
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    c = tool.Canvas(int(min(xs)) - 1, int(min(ys)) - 1, int(max(xs) - min(xs)) + 3, int(max(ys) - min(ys)) + 3)
    c.polygon(pts, (190, 150, 100, 255), lambda x, y: (175, 135, 90, 255) if (int(x) * 7 + int(y) * 3) % 5 == 0
              else (195, 155, 105, 255))
    c.rim((120, 90, 60, 255))
    sheet.add("pinboard", c, outline=False)
    return [{"name": "Pinboard", "position": [0, 0, 19.5], "components": [
        {"type": "SpriteRenderer", "sprite": {"asset": f"{extra_sheet_path(room)}#pinboard"},
         "sortingOrder": PINBOARD_ORDER}]}]


def mask_doors(room, zone, where, tool):
    """Hinged doors of the mask kind: every frame keeps the floor nodes it covers by index and its
    depth as written here, and a sprite mask follows the door once it stands fully open."""
    names = room.get("maskDoors", [])
    if not names:
        return
    index = {tool.node_world(node): i for lst, i, node in where.values() if lst == "floor"}
    for f in room["furniture"]:
        if f.get("inside") not in names:
            continue
        art = next(c for c in zone["children"] if c["name"] == "art")
        holder = next(c for c in art["children"] if c["name"] == f["name"])
        door = next(c for c in holder["children"] if c["name"] == f["inside"])
        script = next(c for c in door["components"] if c["type"] == "doorScript")
        script["m_type"] = "mask"
        for frame in script["m_frames"]:
            frame["m_nodeIndexes"] = [index[tuple(p)] for p in frame["m_nodePositions"]]
            frame["m_depth"] = round(door["position"][2] + frame.pop("m_depthOverride", 0), 4)
        door.setdefault("children", []).append({"name": "Mask", "components": [
            {"type": "SpriteMask", "isCustomRangeActive": True, "frontSortingOrder": 0, "backSortingOrder": -2}]})
        script["m_mask"] = {"ref": f"{room['name']}/art/{f['name']}/{f['inside']}/Mask", "component": "SpriteMask"}
        script["m_maskOpenOnly"] = True


def overflow_strip(room, where):
    """Floor nodes of no surface of their own: a thing reaching onto them takes its validity from the
    rest of its footprint."""
    for i, j in room.get("overflow", []):
        _node(where, ("floor", i, j, 0), room)["m_type"] = "overflow"


def coat_pegs(room, zone, sheet):
    """Hook points of the builder's holder kind drawn as coat pegs."""
    pegs = set(room.get("pegs", []))
    if not pegs:
        return
    sheet.add("peg", peg_art(), outline=False)
    sprite = {"asset": f"{extra_sheet_path(room)}#peg"}
    for obj in zone["children"]:
        if obj["name"] not in pegs:
            continue
        for c in obj["components"]:
            if c["type"] == "SpriteRenderer":
                c["sprite"] = sprite
            elif c["type"] == "hookScript":
                c["m_states"] = [sprite, sprite]


def drawer_areas(room, zone, tool):
    """Valid areas over a drawer's inside ("drawerAreas"): the area goes onto the inside's node block,
    and may judge only things in one pose."""
    for area in room.get("drawerAreas", []):
        target = tool.stages_mid.find_child(zone, area["on"])
        if target is None or not any(c["type"] == "extraNodesScript" for c in target.get("components", [])):
            raise SystemExit(f"make-stage: {room['stage']['scene']}: {room['name']}: area {area['name']}: "
                             f"no node block at {area['on']}")
        script = {"type": "validAreaScript", "m_areaType": "extraGrid", "m_forceValid": area["valid"],
                  "m_items": area["items"]}
        if area.get("pose"):
            script.update(m_useState=True, m_state=area["pose"])
        target["components"].append(script)


_WRITTEN = set()


def finish_zone(room, zone, where, tool, outliner):
    """Called by the builder (`tool`, the stage tool's own namespace) for every room it writes: the
    parts the last homes add, with their art on a sheet of the room's own."""
    sheet = tool.artlib.Sheet(width=256)
    zone["children"] += sticker_areas(room, where, tool.node_world)
    zone["children"] += window_view(room, zone, tool, sheet)
    zone["children"] += pinboard(room, tool, sheet)
    pair_stands(room, zone)
    coat_pegs(room, zone, sheet)
    mask_doors(room, zone, where, tool)
    overflow_strip(room, where)
    drawer_areas(room, zone, tool)
    # The speakers' animator, once a run whichever of these homes is written.
    if any(r[0] == "itemSpeakers" for r in room.get("records", [])) and SPEAKER_ANIMATOR not in _WRITTEN:
        _WRITTEN.add(SPEAKER_ANIMATOR)
        tool.artlib.write_json(tool.OUT / SPEAKER_ANIMATOR, speaker_animations())
    if sheet.entries:
        sheet.write(tool.OUT / extra_sheet_path(room), outliner)


# ---- the remap tables ---------------------------------------------------------------------------

STYLES = ("flat", "vertical", "verticalFlipped")


def _pixel(wx, wy):
    """The node pixel of a zone-local world point, as the zone rounds it."""
    return round(wx * 100 - 1), round(wy * 100 - 0.5)


def setup_nodes(room, tool):
    """The nodes a room's zone adds to its grid at set-up, in the order it adds them (after the
    authored lists): hook points, then rack and bar strips, then every drawer's inside. Each is
    (key, style, node); a node's "at" is the pixel its place is looked for by, which for a hook point
    (whose node keeps no pixel of its own) is its hanging place."""
    out = []
    for n, hook in enumerate(room.get("hooks", []) + room.get("holders", [])):
        x, y = tool.wall_point(room, hook["side"], *hook["at"])
        hangs = hook["type"] in ("hook", "hookFlipped")
        at = _pixel(round(x) / 100, round(y) / 100 - (0.5 if hangs else 0))
        out.append((("hook", n, 0, 0), hook["type"], {"m_x": 0, "m_y": 0, "m_type": hook["node"], "at": at}))
    # Rails lie in the furniture's pictures (in furniture order), towel bars on the zone after them.
    racks = tool.rack_nodes(room)
    closets = room.get("sliding", []) + room.get("folding", [])
    order = [f["name"] for f in room["furniture"]]
    for n in sorted(range(len(closets)), key=lambda n: order.index(closets[n]["of"])):
        for a in range(closets[n].get("rack", {}).get("segments", 0)):
            node = dict(racks[("rack", n, a, 0)])
            node["at"] = (node["m_x"], node["m_y"])
            out.append((("rack", n, a, 0), "rackFlipped" if node.pop("alongJ") else "rack", node))
    for b, bar in enumerate(room.get("bars", [])):
        x, y = tool.floor_px(*bar["from"], bar["height"])
        for a in range(bar["segments"]):
            node = {"m_x": x + 14 * a, "m_y": y + 7 * a, "m_type": bar["node"]}
            node["at"] = (node["m_x"], node["m_y"])
            out.append((("bar", b, a, 0), "barFlipped", node))
    for s, stack in enumerate(room.get("drawers", [])):
        out += [(("drawer", s, k, c), "flat", node) for k, c, node in drawer_insides(room, stack, tool)]
    return out


def drawer_insides(room, stack, tool):
    """Each drawer's inside nodes of a stack: (drawer, cell, node), at the drawer's fully-out place,
    as the zone makes them from the scene the builder writes (`drawer_stack_objects`)."""
    f = tool.furniture_named(room, stack["of"])
    along_j = tool.opens_along_j(room, f)
    first = f["j"][0] if along_j else f["i"][0]
    cols = stack.get("cols", (first, first + tool.face_width(room, f) - 1))
    width = cols[1] - cols[0] + 1
    rng = stack.get("range", tool.DRAWER_RANGE)
    ax, ay = tool.node_point(f["i"][0], f["j"][0])
    out_x, out_y = round((-0.02 if along_j else 0.02) * rng, 4), round(-0.01 * rng, 4)
    xs, ys = (1, width) if along_j else (width, 1)
    nodes = []
    for k, (h0, h1) in enumerate(stack["bands"]):
        inside = tool.face_point(room, f, cols[0] - first + 0.5, -0.5, h1 - h0 - 3)
        sx, sy = _pixel(round(ax / 100, 4) + round(inside[0] / 100, 4) + out_x,
                        round(ay / 100, 4) + round(h0 / 100, 4) + round(inside[1] / 100, 4) + out_y)
        height = (100 if k in stack.get("boost", []) else 0) + 15 * (h0 // tool.STEP)
        for i in range(xs):
            for j in range(ys):
                node = {"m_x": sx + 14 * i - 14 * j, "m_y": sy + 7 * i + 7 * j, "m_height": height,
                        "m_type": stack.get("node", "zone5")}
                node["at"] = (node["m_x"], node["m_y"])
                nodes.append((k, i * ys + j, node))
    return nodes


def remap_table(old_nodes, new_nodes, overrides=(), where="", old_setup=(), new_setup=()):
    """One entry per node index of the old room as built: the old node's pixel, and the pixel, style
    and type of the node it lands on here. An authored node keeps its key (list, column, row, level)
    where this room has it, else lands on the nearest node of the same list and level, else of the
    same list. A node the old zone added at set-up (`setup_nodes`) lands on the one of the same key
    here, else on the nearest of its kind and style (a drawer's inside on another drawer's, a rail's
    node on a rail's whichever way each rail runs), else on the authored floor node nearest its pixel. An override naming a node either room lacks stops the
    tool."""
    _, _, _, old_where = old_nodes
    _, _, _, new_where = new_nodes
    new_added = {key: (style, node) for key, style, node in new_setup}
    old_keys = set(old_where) | {key for key, _, _ in old_setup}
    chosen = {}
    for old_key, new_key in dict(overrides).items():
        if old_key not in old_keys:
            raise SystemExit(f"make-stage: {where}: remap entry {old_key} names no node of the old room")
        if new_key not in new_where and new_key not in new_added:
            raise SystemExit(f"make-stage: {where}: remap entry {old_key} -> {new_key} names no node of this room")
        chosen[old_key] = new_key
    by_list = {}
    for key in new_where:
        by_list.setdefault(key[0], []).append(key)
    entries = []

    def entry(style, x1, y1, new_key):
        if new_key in new_added:
            style, target = new_added[new_key]
            x2, y2 = target["at"]
        else:
            target = new_where[new_key][2]
            x2, y2 = target["m_x"], target["m_y"]
        entries.append({"style": style, "type": target["m_type"], "x1": x1, "y1": y1, "x2": x2, "y2": y2})

    for style, lst in zip(STYLES, old_nodes[:3]):
        for node in lst:
            old_key = next(k for k, v in old_where.items() if v[2] is node)
            new_key = chosen.get(old_key)
            if new_key is None:
                new_key = old_key if old_key in new_where else nearest(old_key, by_list.get(old_key[0], []))
            entry(style, node["m_x"], node["m_y"], new_key)
    floor = [k for k in by_list.get("floor", []) if new_where[k][2]["m_type"] not in ("none", "overflow")]
    # A hanger goes from rail to rail whichever way each runs (it takes the new rail's pose); a
    # holder keeps its facing.
    alike = lambda a, b: a == b or {a, b} == {"rack", "rackFlipped"}  # noqa: E731
    for old_key, style, node in old_setup:
        new_key = chosen.get(old_key)
        if new_key is None and old_key in new_added and alike(new_added[old_key][0], style):
            new_key = old_key
        if new_key is None:
            like = [k for k, (st, _) in new_added.items() if k[0] == old_key[0] and alike(st, style)]
            if like:
                new_key = nearest(old_key, like)
        if new_key is None:
            ax, ay = node["at"]
            new_key = min(floor, key=lambda k: ((new_where[k][2]["m_x"] - ax) ** 2 + (new_where[k][2]["m_y"] - ay) ** 2, k))
        entry(style, node["m_x"], node["m_y"], new_key)
    return {"type": "zoneRemapScript", "m_nodes": entries}


def nearest(key, keys):
    """The key of the same list nearest to `key`: the same level first, then by column and row."""
    return min(keys, key=lambda k: (k[3] != key[3], abs(k[3] - key[3]), (k[1] - key[1]) ** 2 + (k[2] - key[2]) ** 2, k))


def remap_components(stage, index, room, tool):
    """The remap table of a room of a carry-over target, from the same room of the stage it takes
    over from; none for a stage without one or a room that home lacks."""
    source = stage.get("remapFrom")
    if not source or index >= len(source["rooms"]):
        return []
    old_room = source["rooms"][index]
    if old_room["kind"] != room["kind"]:
        raise SystemExit(f"make-stage: {stage['scene']}: room {index} is a {room['kind']}, "
                         f"{source['scene']}'s is a {old_room['kind']}: the carry-over pairs like rooms")
    return [remap_table(tool.studio_nodes(old_room), tool.studio_nodes(room), room.get("remap", {}),
                        f"{stage['scene']}: {room['name']}", setup_nodes(old_room, tool), setup_nodes(room, tool))]


ROOM_STAGES = [SOLO_APT, PARTNER_APT, HOUSE]
STAGE_NAMES = [stage["scene"] for stage in ROOM_STAGES]
