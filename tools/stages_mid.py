"""The middle homes, as descriptions for tools/make-stage: "3_shareHouse" (a house shared with
housemates), "4_boyfriendApt" (the boyfriend's flat) and "5_parentHouse" (back at the parents').

Pure data: make-stage owns the room builder. Rooms follow make-stage's room format (see STUDIO_ROOMS).
"""

from artlib import Canvas, shade
from stages_late import _it  # one item constructor for every stage's descriptions

STAGE_NAMES = ["3_shareHouse", "4_boyfriendApt", "5_parentHouse"]
# The kitchen radio's playing frames (the stage tool draws as many as its art names).
RADIO_PLAY_FRAMES = 4


def dress_hung(colour, flipped):
    """A dress on a hanger, seen across the rail: straps, a fitted top with a sash at the waist, and
    the skirt flaring out below it; the pivot is the rail."""
    c = Canvas(-14, -44, 28, 48)
    sx, sy = (1.0, 0.5) if flipped else (-1.0, 0.5)
    p = lambda u, z: (u * 14 * sx, u * 14 * sy + z)  # noqa: E731
    skirt = shade(colour, 0.9)
    c.polygon([p(-0.28, -16), p(0.28, -16), p(0.55, -40), p(-0.55, -40)], skirt)
    c.polygon([p(0.05, -16), p(0.28, -16), p(0.55, -40), p(0.2, -40)], shade(colour, 0.78))
    c.polygon([p(-0.26, -6), p(0.26, -6), p(0.24, -16), p(-0.24, -16)], colour)
    c.polygon([p(-0.27, -14), p(0.27, -14), p(0.27, -17), p(-0.27, -17)], shade(colour, 0.55))
    for u in (-0.18, 0.18):
        c.polygon([p(u - 0.04, -2), p(u + 0.04, -2), p(u + 0.04, -6), p(u - 0.04, -6)], shade(colour, 0.7))
    c.rim(shade(colour, 0.45))
    return c


def ukulele_upright(colour):
    """The ukulele stood up in its stand's cradle: the waisted body at the foot, the neck leaning
    back up to the head; the pivot is the cradle it rests in."""
    c = Canvas(-9, -4, 18, 34)
    neck = (120, 80, 50, 255)
    c.polygon([(-0.6, 8), (1.4, 8), (3.4, 26), (1.8, 26)], neck)
    c.ellipse(3, 27.5, 1.6, 2.2, (90, 60, 40, 255))
    c.ellipse(0, 2, 6, 5, shade(colour, 0.75))
    c.ellipse(0, 2.5, 5.5, 4.5, colour)
    c.ellipse(0.6, 8, 4, 3.5, colour)
    c.ellipse(0.4, 5, 1.4, 1.4, (50, 30, 20, 255))
    c.polygon([(-2, -0.5), (2, -0.5), (2, 0.5), (-2, 0.5)], shade(colour, 0.5))
    c.rim(shade(colour, 0.45))
    return c


# ---- the share house --------------------------------------------------------------------------------
# Five rooms of a shared house: living room, kitchen, bathroom, bedroom and dining room, with the
# studio's belongings and the housemates' things. Room layout as the studio's.

SHARE_ITEMS = [
    _it("itemMannequin", 1, 1, 3, "FourWay", {"bedroom": ["floor", "closet"]}, ("figure", (225, 205, 180, 255), 40)),
    # A hat put on the foam head earns the fashion sticker, and belongs wherever the head does.
    _it("itemFoamHead", 1, 1, 2, "twoWay", {"bedroom": ["desk", "shelf", "bedsideTable"]},
        ("head", (235, 232, 225, 255), 20), fields={"m_stackID": "foamHead"}),
    _it("itemHat", 1, 1, 1, "twoWay", {"bedroom": ["closetShelf", "shelf"]}, ("hat", (90, 70, 120, 255), 8),
        fields={"m_stackAllowed": ["foamHead"], "m_stackInheritValid": True}),
    _it("itemSkeletonModel", 1, 1, 2, "twoWay", {"bedroom": ["desk", "shelf"]},
        ("skeleton", (240, 235, 220, 255), 30),
        plugin=("unlock", "unlockOnAppearScript", {"m_stickerUnlock": "sticker_skeleton"})),
    _it("itemCookieJar", 1, 1, 2, "none", {"kitchen": ["counter", "shelf"]}, ("jar", (200, 225, 235, 255), 14)),
    # The kitchen radio: the house's second music player, playing only where it belongs; while it
    # plays its dial lights and a little sound wave rises (frames the stage tool draws by these names).
    _it("itemRadio", 2, 1, 1, "twoWay", {"kitchen": ["windowsill", "counter", "shelf"]},
        ("radio", (200, 80, 70, 255), 12), fields={"m_eletrical": True},
        plugin=("player", "radioToggleScript", {
            "m_playerId": "player1", "m_playWhenValidOnly": True, "m_rotateAudio": True,
            "m_activeArt": [{"m_state": pose, "m_anim": [{"asset": f"sprites/stage3/items.png#itemRadio_play_{pose}_{k}"}
                                                         for k in range(RADIO_PLAY_FRAMES)]}
                            for pose in ("normal", "flipped")]})),
    _it("itemTray", 2, 1, 1, "twoWay", {"kitchen": ["counter", "islandCounter", "cupboard"], "diningroom": ["table"]},
        ("tray", (170, 120, 80, 255), 2), stack="tray", stackPixels=2,
        # Trays stack only squared up with the one below.
        fields={"m_stackStateMatch": True}),
    _it("itemSaucer", 1, 1, 1, "none", {"diningroom": ["table", "shelf"], "kitchen": ["cupboard"]},
        ("saucer", (240, 240, 250, 255), 2), stack="saucer", stackPixels=2),
    # A teacup sits on a saucer, one to a saucer and never on a pile of them, and belongs wherever
    # its saucer does.
    _it("itemTeacup", 1, 1, 1, "twoWay", {"diningroom": ["table", "shelf"], "kitchen": ["cupboard"]},
        ("teacup", (250, 225, 230, 255), 7),
        fields={"m_stackAllowed": ["saucer"], "m_stackOneOnly": True, "m_stackInheritValid": True}),
    _it("itemBambooSteamer", 1, 1, 1, "none", {"kitchen": ["cupboard", "stovetop"]},
        ("steamer", (210, 180, 120, 255), 8), stack="bambooSteamer", stackPixels=7),
    _it("itemPlacemat", 1, 1, 1, "none", {"diningroom": ["table"]}, ("placemat", (120, 170, 150, 255), 1),
        stack="placemat", stackPixels=1, fields={"m_stackAllowLarger": True}),
    _it("itemCoaster", 1, 1, 1, "none", {"livingroom": ["coffeetable", "endtable"], "diningroom": ["table"]},
        ("coaster", (170, 110, 80, 255), 2), stack="coasters", stackPixels=2),
    _it("itemTeaCandle", 1, 1, 1, "none", {"diningroom": ["table", "shelf"]}, ("candle", (250, 250, 240, 255), 4),
        stack="teaCandles", stackPixels=4),
    # The oil dish sits in the burner's seat, on top of its tower.
    _it("itemOilBurner", 1, 1, 2, "none", {"diningroom": ["table", "shelf"], "livingroom": ["shelf"]},
        ("burner", (230, 200, 170, 255), 12), fields={"m_combineType": "oilBurner"},
        variantFields={"": {"combineMaskOffsets": [[0, 0.12]]}}),
    _it("itemOilDish", 1, 1, 1, "none", {"diningroom": ["table", "shelf"], "livingroom": ["shelf"]},
        ("dish", (200, 170, 200, 255), 3),
        fields={"m_combineType": "oilBurner", "m_usesCombine": True, "m_sizeCombine": 1},
        variantFields={"": {"combineDepth": 1}}),
    _it("itemDVD", 1, 1, 1, "twoWay", {"livingroom": ["tvstand", "shelf", "coffeetableunder"]},
        ("case", (70, 90, 170, 255), 3), stack="dvd", stackPixels=3, stand=(1, 1, 1, 3)),
    _it("itemCushion", 1, 1, 1, "twoWay", {"livingroom": ["couch"]}, ("cushion", (220, 120, 90, 255), 5)),
    _it("itemRemote", 1, 1, 1, "twoWay", {"livingroom": ["coffeetable", "couchArm"]}, ("remote", (50, 50, 60, 255), 3)),
    _it("itemDiningChair", 2, 2, 3, "twoWay", {"diningroom": ["floor"]}, ("chair", (150, 100, 60, 255), 40)),
]

SHARE_ROOMS = [
    {"name": "LivingRoom", "kind": "livingroom", "size": (16, 12), "floor": ("wood", (190, 145, 100, 255)),
     "audio": "woodfloor", "colour": [0.78, 0.66, 0.5, 1], "plan": (-40, 0), "highlight": (-60, -20, 40, 40),
     "furniture": [
         {"name": "Couch", "look": "Couch", "i": (13, 15), "j": (3, 9), "height": 2, "top": "zone6", "audio": "bed",
          "under": ("zone1", 0), "colour": (110, 140, 125, 255)},
         {"name": "CoffeeTable", "look": "Desk", "i": (9, 11), "j": (5, 7), "height": 2, "top": "zone3",
          "audio": "shelf", "under": ("zone10", 1), "colour": (150, 100, 65, 255)},
         {"name": "TvStand", "look": "TvStand", "i": (4, 8), "j": (10, 11), "height": 3, "shelves": [1],
          "top": lambda i, j: "none" if j == 11 else "zone9", "levels": {1: "zone4"}, "audio": "shelf",
          "under": ("zone1", 0), "colour": (90, 85, 95, 255)},
         {"name": "EndTable", "look": "BedsideTable", "i": (14, 15), "j": (10, 11), "height": 3, "top": "zone7",
          "audio": "shelf", "under": ("zone1", 0), "colour": (180, 135, 90, 255)},
     ],
     "walls": {"right": [("door", (1, 2), (0, 4))], "left": [("window", (4.5, 8.5), (2.6, 4.8))]},
     # The television on the stand: off, no console comes into this house.
     "television": {"of": "TvStand", "consoles": 0},
     # DVDs stand in a row on the stand's open shelf, from its far end.
     "stands": [("DvdStand", ("floor", 8, 10, 1), "xAxis", 1, 0)],
     "boxes": [((0, 0), False, "Box"), ((7, 0), False, "BoxSmall")],
     "records": [
         ("itemDVD", ("floor", 5, 10, 1), "normal", 0, 0),
         ("itemDVD", ("floor", 5, 10, 1), "normal", 1, 0),
         ("itemDVD", ("floor", 5, 10, 1), "normal", 2, 0),
         ("itemRemote", ("floor", 9, 5, 2), "normal", 0, 1),
         ("itemCoaster", ("floor", 10, 6, 2), "normal", 0, 1),
         ("itemCoaster", ("floor", 10, 6, 2), "normal", 1, 1),
         ("itemCoaster", ("floor", 10, 6, 2), "normal", 2, 1),
         ("itemCoaster", ("floor", 10, 6, 2), "normal", 3, 1),
         ("itemCushion", ("floor", 14, 4, 2), "normal", 0, "movable"),
         ("itemCushion", ("floor", 14, 8, 2), "normal", 0, 0),
     ],
     "movable": {"itemCushion": ("floor", 12, 4, 0)},
     # The kettle travels in the living room's box and belongs in the kitchen.
     "zonePacked": [("itemKettle", 0)]},
    {"name": "Kitchen", "kind": "kitchen", "size": (12, 10), "floor": ("linoleum", (215, 220, 170, 255)),
     "audio": "linoleum", "colour": [0.86, 0.72, 0.5, 1], "plan": (0, 20), "highlight": (-20, 0, 40, 40),
     "furniture": [
         {"name": "Counter", "look": "Counter", "i": (10, 11), "j": (1, 9), "height": 4, "audio": "benchtop",
          "top": lambda i, j: "zone3" if j in (4, 5) else "zone8" if j in (7, 8) else "zone12",
          "marks": [((10, 11), (4, 5), "sink"), ((10, 11), (7, 8), "hob")],
          "under": ("zone1", 0), "colour": (120, 150, 175, 255)},
         {"name": "Island", "look": "Counter", "i": (5, 7), "j": (6, 7), "height": 4, "top": "zone13",
          "audio": "benchtop", "under": ("zone1", 0), "colour": (120, 150, 175, 255)},
         {"name": "WallShelf", "i": (1, 3), "j": (9, 9), "height": 5, "shelves": [3], "top": "zone2",
          "audio": "shelf", "under": ("zone1", 0), "colour": (160, 120, 80, 255)},
     ],
     "walls": {"right": [("door", (6, 7), (0, 4))], "left": [("window", (2.5, 6.5), (4.2, 5.6))]},
     # Two drawers in the counter's front, near its end.
     "drawers": [{"name": "CounterDrawers", "of": "Counter", "cols": (1, 2), "bands": [(3, 31), (35, 63)]}],
     # The cookie jar put anywhere along the counter earns the cookie sticker.
     "areas": [{"name": "CookieCounter", "sticker": "sticker_cookie", "type": "any", "items": ["CookieJar"],
                "at": ("floor", 10, 2, 4)}],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemCookieJar", ("floor", 10, 2, 4), "normal", 0, 0),
         ("itemRadio", ("floor", 10, 3, 4), "normal", 0, 0),
         ("itemTray", ("floor", 5, 6, 4), "normal", 0, 0),
         ("itemBambooSteamer", ("floor", 10, 7, 4), "normal", 0, 0),
         ("itemBambooSteamer", ("floor", 10, 7, 4), "normal", 1, 0),
         ("itemMug|Blue", ("floor", 11, 2, 4), "normal", 0, 0),
         ("itemMug|Red", ("floor", 11, 1, 4), "normal", 0, 0),
         ("itemPlateSmall", ("floor", 1, 9, 3), "normal", 0, 0),
         ("itemPlateSmall", ("floor", 1, 9, 3), "normal", 1, 0),
         ("itemPlateSmall", ("floor", 1, 9, 3), "normal", 2, 0),
         ("itemBowl", ("floor", 2, 9, 3), "normal", 0, 0),
         ("itemBowl", ("floor", 2, 9, 3), "normal", 1, 0),
         ("itemPlateLarge", ("floor", 3, 9, 3), "normal", 0, 0),
         ("itemPlateLarge", ("floor", 3, 9, 3), "normal", 1, 0),
         ("itemPlateLarge", ("floor", 3, 9, 3), "normal", 2, 0),
         ("itemMugTree", ("floor", 10, 6, 4), "normal", 0, 0),
         ("itemKettle", ("floor", 10, 9, 4), "normal", 0, "zone"),
     ]},
    {"name": "Bathroom", "kind": "bathroom", "size": (9, 8), "floor": ("tile", (215, 215, 235, 255)),
     "audio": "tile", "colour": [0.55, 0.75, 0.8, 1], "plan": (30, 20), "highlight": (20, 0, 20, 40),
     "furniture": [
         {"name": "Bath", "look": "Bath", "i": (0, 3), "j": (6, 7), "height": 2, "top": "zone10", "audio": "ceramic",
          "under": ("zone1", 0), "colour": (245, 245, 245, 255)},
         {"name": "SinkCabinet", "i": (7, 8), "j": (4, 6), "height": 3, "top": "zone3", "audio": "sink",
          "under": ("zone4", 2), "inside": "CabinetDoor", "colour": (235, 235, 225, 255)},
         {"name": "BathShelf", "i": (5, 6), "j": (7, 7), "height": 5, "top": "zone7", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [2], "colour": (120, 170, 190, 255)},
     ],
     "walls": {"right": [("door", (7, 8), (0, 4))], "left": [("mirror", (4.3, 6.7), (3.6, 5.4))]},
     "doors": [{"name": "CabinetDoor", "of": "SinkCabinet"}],
     "toilet": {"at": (8, 1), "id": "toilet_sharehouse", "cooldown": 4},
     # The roll holder on the back wall between the bath and the shelf, its arm the other way round.
     "holders": [{"name": "RollHolder", "side": "right", "at": (4.4, 2.1), "type": "holderFlipped",
                  "node": "zone9"}],
     "boxes": [((0, 0), False, "BoxSmall")],
     "records": [
         ("itemToiletRoll", ("floor", 8, 4, 0), "normal", 0, 0),
         ("itemToiletRoll", ("floor", 8, 5, 0), "normal", 0, 0),
         ("itemTowel", ("floor", 5, 7, 5), "normal", 0, 0),
         ("itemTowel", ("floor", 5, 7, 5), "normal", 1, 0),
         ("itemToothbrushCup", ("floor", 7, 5, 3), "normal", 0, 0),
         ("itemShampoo", ("floor", 1, 6, 2), "normal", 0, 0),
         ("itemBathMat", ("floor", 3, 3, 0), "normal", 0, "unmovable"),
     ]},
    {"name": "Bedroom", "kind": "bedroom", "size": (12, 10), "floor": ("carpet", (150, 160, 200, 255)),
     "audio": "carpet", "colour": [0.62, 0.6, 0.82, 1], "plan": (30, -20), "highlight": (20, -40, 20, 40),
     "furniture": [
         {"name": "Bed", "i": (7, 11), "j": (4, 7), "height": 2, "audio": "bed",
          "top": lambda i, j: "zone7" if i == 11 else "zone3", "under": ("zone10", 1),
          "colour": (120, 170, 150, 255)},
         {"name": "BedsideTable", "i": (10, 11), "j": (8, 9), "height": 3, "top": "zone13", "audio": "shelf",
          "under": ("zone1", 0), "colour": (196, 150, 100, 255)},
         {"name": "Desk", "i": (1, 4), "j": (8, 9), "height": 4, "top": "zone4", "audio": "benchtop",
          "under": ("zone9", 2), "colour": (170, 125, 85, 255)},
         # The wardrobe: a rail behind two narrow sliding doors, a shelf on top for the hat.
         {"name": "Wardrobe", "look": "Closet", "i": (5, 6), "j": (8, 9), "height": 6, "top": "zone15",
          "audio": "shelf", "under": ("zone1", 0), "colour": (140, 100, 70, 255)},
     ],
     "walls": {"right": [("door", (7, 8), (0, 4))], "left": [("window", (1.5, 3.5), (3.4, 5.0))]},
     "sliding": [{"name": "Wardrobe", "of": "Wardrobe", "threshold": 4,
                  "doors": [{"name": "WardrobeDoorLeft", "cols": (0, 0), "toward": 1, "connected": "WardrobeDoorRight"},
                            {"name": "WardrobeDoorRight", "cols": (1, 1), "toward": -1}],
                  "rack": {"segments": 2, "height": 4, "node": "zone8", "size": 4}}],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemMannequin", ("floor", 9, 1, 0), "normal", 0, 0),
         ("itemFoamHead", ("floor", 1, 8, 4), "normal", 0, 0),
         ("itemHat", ("floor", 5, 8, 6), "normal", 0, 0),
         # One shirt hangs on the rail; the other lies folded on the wardrobe's top with its hanger.
         ("itemClothesHanger", ("rack", 0, 0, 0), "rack", 0, 0),
         ("itemShirt|Blue", ("rack", 0, 0, 0), "hanger", 0, 0),
         ("itemClothesHanger", ("floor", 6, 9, 6), "normal", 0, 0),
         ("itemShirt|Green", ("floor", 6, 8, 6), "normal", 0, 0),
         ("itemSkeletonModel", ("floor", 4, 8, 4), "normal", 0, 0),
         ("itemBook|Red", ("floor", 2, 9, 4), "normal", 0, 0),
         ("itemBook|Blue", ("floor", 2, 9, 4), "normal", 1, 0),
         ("itemBook|Green", ("floor", 2, 9, 4), "normal", 2, 0),
         ("itemBook|Yellow", ("floor", 2, 9, 4), "normal", 3, 0),
         ("itemLavaLamp", ("floor", 10, 8, 3), "normal", 0, 0),
         ("itemPuzzleCube", ("floor", 11, 9, 3), "normal", 0, 0),
         ("itemPlushBear", ("floor", 9, 5, 2), "normal", 0, 0),
         ("itemTshirtFolded", ("floor", 8, 6, 2), "normal", 0, 0),
         ("itemTshirtFolded", ("floor", 8, 6, 2), "normal", 1, 0),
         ("itemBoardGame", ("floor", 7, 4, 0), "normal", 0, 0),
         ("itemBoardGame", ("floor", 7, 6, 0), "normal", 0, 0),
         ("itemTapeDeck", ("floor", 2, 8, 4), "normal", 0, 0),
     ]},
    {"name": "DiningRoom", "kind": "diningroom", "size": (12, 10), "floor": ("wood", (175, 130, 95, 255)),
     "audio": "woodfloor", "colour": [0.8, 0.62, 0.55, 1], "plan": (0, -20), "highlight": (-20, -40, 40, 40),
     "furniture": [
         {"name": "Table", "look": "Desk", "i": (5, 8), "j": (5, 7), "height": 3, "top": "zone3", "audio": "shelf",
          "under": ("zone1", 0), "colour": (160, 110, 70, 255)},
         {"name": "Sideboard", "look": "Counter", "i": (10, 11), "j": (2, 8), "height": 3, "top": "zone2",
          "audio": "shelf", "under": ("zone1", 0), "colour": (140, 95, 65, 255), "worktop": (170, 120, 80, 255)},
     ],
     "walls": {"right": [("door", (2, 3), (0, 4))], "left": [("window", (3.5, 7.5), (3.6, 5.3))]},
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemPlacemat", ("floor", 5, 5, 3), "normal", 0, 0),
         ("itemPlacemat", ("floor", 8, 5, 3), "normal", 0, 0),
         ("itemPlacemat", ("floor", 5, 7, 3), "normal", 0, 0),
         ("itemPlacemat", ("floor", 8, 7, 3), "normal", 0, 0),
         # Each cup on its saucer.
         ("itemSaucer", ("floor", 6, 5, 3), "normal", 0, 0),
         ("itemTeacup", ("floor", 6, 5, 3), "normal", 1, 0),
         ("itemSaucer", ("floor", 7, 7, 3), "normal", 0, 0),
         ("itemTeacup", ("floor", 7, 7, 3), "normal", 1, 0),
         ("itemTeaCandle", ("floor", 10, 4, 3), "normal", 0, 0),
         ("itemTeaCandle", ("floor", 10, 4, 3), "normal", 1, 0),
         ("itemTeaCandle", ("floor", 10, 4, 3), "normal", 2, 0),
         ("itemOilBurner", ("floor", 10, 6, 3), "normal", 0, 0),
         ("itemOilDish", ("floor", 11, 6, 3), "normal", 0, 0),
         ("itemDiningChair", ("floor", 3, 5, 0), "normal", 0, "unmovable"),
         ("itemDiningChair", ("floor", 6, 8, 0), "flipped", 0, "unmovable"),
     ]},
]

SHARE_HOUSE = {
    "scene": "3_shareHouse", "sprites": "sprites/stage3", "index": 2, "year": 2011, "clock": (12, 22),
    "lighting": [("Noon", 12, 0), ("Evening", 18, 1), ("Night", 21, 2)],
    "rooms": SHARE_ROOMS, "items": SHARE_ITEMS,
    "carried": ["itemPlushBear", "itemPuzzleCube", "itemBook", "itemTshirtFolded", "itemBoardGame", "itemMug",
                "itemPlateSmall", "itemBowl", "itemKettle", "itemTowel", "itemToothbrushCup", "itemShampoo",
                "itemBathMat", "itemLavaLamp", "itemToiletRoll", "itemTapeDeck", "itemMugTree", "itemPlateLarge",
                "itemClothesHanger", "itemShirt"],
    "boxes": ["Box", "BoxSmall"],
    "plan": [{"hitbox": [{"x": -160, "y": -80, "width": 320, "height": 160}]}],
    "sticker": "sticker_graduation",
}


# ---- the boyfriend's flat ---------------------------------------------------------------------------
# Four rooms: living room with the television and the console, bedroom with a wardrobe behind a
# hinged door, bathroom, kitchen. The clock runs past midnight.

BF_ITEMS = [
    _it("itemGameCase", 1, 1, 1, "twoWay", {"livingroom": ["tvstand", "shelf"]}, ("case", (60, 150, 90, 255), 3),
        stack="dvd", stackPixels=3, stand=(1, 1, 1, 3)),
    # The laptop may rest on a book or a pile of papers.
    _it("itemLaptop", 2, 2, 1, "twoWay", {"livingroom": ["coffeetable"], "bedroom": ["desk", "bed"]},
        ("laptop", (185, 190, 200, 255), 3),
        fields={"m_stackID": "laptop", "m_stackAllowed": ["book", "paper"], "m_eletrical": True}),
    _it("itemDice", 1, 1, 1, "none", {"bedroom": ["drawer", "desk"]}, ("dice", (150, 80, 200, 255), 11)),
    _it("itemRulebook", 2, 1, 1, "twoWay", {"bedroom": ["drawer", "desk"]}, ("book", (160, 50, 50, 255), 7),
        stack="book", stackPixels=7),
    _it("itemMiniature", 1, 1, 1, "twoWay", {"bedroom": ["drawer", "desk"]}, ("miniature", (90, 120, 80, 255), 10)),
    # The dress hangs on a hanger on the wardrobe's rail (or lies folded on its shelf).
    _it("itemDress", 1, 1, 1, "twoWay", {"bedroom": ["closet", "closetShelf"]}, ("shirt", (220, 90, 130, 255), 3),
        fields={"m_usesHanger": True, "m_hangerType": "top", "m_sizeHanger": 3},
        extraArt={"hanger": lambda c: dress_hung(c, False), "hangerFlipped": lambda c: dress_hung(c, True)}),
    _it("itemPillBox", 1, 1, 1, "none", {"bathroom": ["shelf", "underSink", "drawer", "bathShelf"]},
        ("pillbox", (235, 235, 240, 255), 5), stack="medication", stackPixels=5),
]

BF_ROOMS = [
    {"name": "LivingRoom", "kind": "livingroom", "size": (16, 12), "floor": ("wood", (160, 120, 90, 255)),
     "audio": "woodfloor", "colour": [0.55, 0.55, 0.72, 1], "plan": (-30, 0), "highlight": (-50, -20, 40, 40),
     "furniture": [
         {"name": "Couch", "look": "Couch", "i": (13, 15), "j": (3, 9), "height": 2, "top": "zone6", "audio": "bed",
          "under": ("zone1", 0), "colour": (70, 80, 110, 255)},
         {"name": "CoffeeTable", "look": "Desk", "i": (9, 11), "j": (5, 7), "height": 2, "top": "zone3",
          "audio": "shelf", "under": ("zone10", 1), "colour": (60, 55, 50, 255)},
         {"name": "TvStand", "look": "TvStand", "i": (4, 8), "j": (10, 11), "height": 3, "shelves": [1],
          "top": lambda i, j: "none" if j == 11 else "zone9", "levels": {1: "zone4"}, "audio": "shelf",
          "under": ("zone1", 0), "colour": (40, 40, 45, 255)},
     ],
     "walls": {"right": [("door", (1, 2), (0, 4))], "left": [("window", (4.5, 8.5), (2.6, 4.8))]},
     # The television on the stand shows the console's game once it boots.
     "television": {"of": "TvStand", "consoles": 1},
     # Game cases stand in a row on the stand's open shelf, from its far end.
     "stands": [("CaseStand", ("floor", 8, 10, 1), "xAxis", 1, 0)],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemGameConsole", ("floor", 5, 10, 3), "normal", 0, 0),
         ("itemGameCase", ("floor", 5, 10, 1), "normal", 0, 0),
         ("itemGameCase", ("floor", 5, 10, 1), "normal", 1, 0),
         ("itemGameCase", ("floor", 5, 10, 1), "normal", 2, 0),
         ("itemGameController|Blue", ("floor", 9, 5, 2), "normal", 0, 0),
         ("itemGameController|Red", ("floor", 9, 6, 2), "normal", 0, 0),
         ("itemGameController|Green", ("floor", 14, 5, 2), "normal", 0, 0),
         ("itemLaptop", ("floor", 10, 6, 2), "normal", 0, 0),
     ],
     "zonePacked": [("itemKettle", 0)]},
    {"name": "Bedroom", "kind": "bedroom", "size": (12, 10), "floor": ("carpet", (120, 130, 150, 255)),
     "audio": "carpet", "colour": [0.5, 0.6, 0.75, 1], "plan": (10, 0), "highlight": (-10, -20, 40, 40),
     "furniture": [
         {"name": "Bed", "i": (8, 11), "j": (4, 7), "height": 2, "audio": "bed",
          "top": lambda i, j: "zone7" if i == 11 else "zone3", "under": ("zone10", 1),
          "colour": (90, 100, 130, 255)},
         {"name": "BedsideTable", "i": (10, 11), "j": (8, 9), "height": 3, "top": "zone13", "audio": "shelf",
          "under": ("zone1", 0), "colour": (80, 70, 65, 255)},
         {"name": "Desk", "i": (0, 3), "j": (8, 9), "height": 4, "top": "zone4", "audio": "benchtop",
          "under": ("zone9", 2), "colour": (120, 95, 70, 255)},
         # The wardrobe of two sliding doors: a rail behind the left one, drawers behind the right.
         {"name": "Wardrobe", "look": "Closet", "i": (4, 7), "j": (8, 9), "height": 6, "top": "zone15",
          "audio": "shelf", "under": ("zone1", 0), "colour": (200, 190, 175, 255)},
     ],
     "walls": {"right": [("door", (8, 9), (0, 4))], "left": [("window", (1.5, 3.5), (3.4, 5.0))]},
     # The left door slides behind the right one, which it shuts first while that stands open; the
     # right one, open, lets the drawers behind it come out.
     "sliding": [{"name": "Wardrobe", "of": "Wardrobe", "threshold": 4,
                  "doors": [{"name": "WardrobeDoorLeft", "cols": (0, 1), "toward": 1, "connected": "WardrobeDoorRight"},
                            {"name": "WardrobeDoorRight", "cols": (2, 3), "toward": -1, "drawers": "WardrobeDrawers"}],
                  # The rail runs higher than the desk beside it, so that a hanger finds it.
                  "rack": {"segments": 2, "height": 5, "node": "zone8", "size": 5}}],
     "drawers": [{"name": "WardrobeDrawers", "of": "Wardrobe", "cols": (6, 7), "bands": [(3, 22), (26, 45)]},
                 # The desk's one drawer, along its whole front.
                 {"name": "DeskDrawer", "of": "Desk", "bands": [(46, 64)]}],
     # The dice, the rulebook and the miniature together in the desk drawer earn the role-playing sticker.
     "areas": [{"name": "GameNight", "sticker": "sticker_roleplaying", "type": "all",
                "items": ["Dice", "Rulebook", "Miniature"], "on": "DeskDrawer/Drawer0/Inside"}],
     # The small box by the front corner, clear of the bed.
     "boxes": [((7, 0), False, "BoxSmall")],
     "records": [
         ("itemClothesHanger", ("rack", 0, 0, 0), "rack", 0, 0),
         ("itemDress", ("rack", 0, 0, 0), "hanger", 0, 0),
         ("itemClothesHanger", ("rack", 0, 1, 0), "rack", 0, 0),
         ("itemShirt|Blue", ("rack", 0, 1, 0), "hanger", 0, 0),
         ("itemShoes", ("floor", 5, 5, 0), "normal", 0, "movable"),
         ("itemDice", ("floor", 0, 8, 4), "normal", 0, 0),
         ("itemRulebook", ("floor", 1, 8, 4), "normal", 0, 0),
         ("itemMiniature", ("floor", 3, 9, 4), "normal", 0, 0),
         ("itemPlushBear", ("floor", 9, 5, 2), "normal", 0, 0),
         ("itemBoardGame", ("floor", 8, 4, 0), "normal", 0, 0),
         ("itemBoardGame", ("floor", 8, 6, 0), "normal", 0, 0),
         ("itemWallClock", ("right", 1, 4, 0), "wallRight", 0, 0),
     ],
     "movable": {"itemShoes": ("floor", 2, 6, 0)}},
    {"name": "Bathroom", "kind": "bathroom", "size": (8, 8), "floor": ("tile", (230, 230, 220, 255)),
     "audio": "tile", "colour": [0.5, 0.72, 0.7, 1], "plan": (40, 10), "highlight": (30, 0, 20, 20),
     "furniture": [
         {"name": "SinkCabinet", "i": (6, 7), "j": (4, 6), "height": 3, "top": "zone3", "audio": "sink",
          "under": ("zone4", 2), "inside": "CabinetDoor", "colour": (60, 60, 70, 255)},
         {"name": "BathShelf", "i": (0, 1), "j": (6, 7), "height": 5, "top": "zone7", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [2], "colour": (150, 150, 160, 255)},
     ],
     "walls": {"right": [("door", (3, 4), (0, 4))], "left": [("mirror", (4.3, 6.7), (3.6, 5.4))]},
     "doors": [{"name": "CabinetDoor", "of": "SinkCabinet"}],
     "toilet": {"at": (7, 1), "id": "toilet_boyfriendapt", "cooldown": 4},
     # The roll holder beside the toilet; the towel bar along the back wall, clear of the doorway.
     "holders": [{"name": "RollHolder", "side": "left", "at": (2.4, 2.1), "type": "holder", "node": "zone9"}],
     "bars": [{"name": "TowelBar", "from": (5, 7), "segments": 2, "height": 3, "node": "zone7"}],
     "boxes": [((0, 0), False, "BoxSmall")],
     "records": [
         ("itemToiletRoll", ("floor", 7, 4, 0), "normal", 0, 0),
         ("itemToiletRoll", ("floor", 7, 4, 0), "normal", 1, 0),
         ("itemPillBox", ("floor", 7, 5, 0), "normal", 0, 0),
         ("itemTowel", ("floor", 0, 6, 5), "normal", 0, 0),
         ("itemTowel", ("floor", 0, 6, 5), "normal", 1, 0),
         ("itemToothbrushCup", ("floor", 6, 5, 3), "normal", 0, 0),
         ("itemBathMat", ("floor", 4, 1, 0), "normal", 0, "unmovable"),
     ]},
    {"name": "Kitchen", "kind": "kitchen", "size": (10, 8), "floor": ("linoleum", (200, 200, 205, 255)),
     "audio": "linoleum", "colour": [0.8, 0.68, 0.55, 1], "plan": (40, -10), "highlight": (30, -20, 20, 20),
     "furniture": [
         {"name": "Counter", "look": "Counter", "i": (8, 9), "j": (1, 7), "height": 4, "audio": "benchtop",
          "top": lambda i, j: "zone3" if j in (3, 4) else "zone8" if j in (6, 7) else "zone12",
          "marks": [((8, 9), (3, 4), "sink"), ((8, 9), (6, 7), "hob")],
          "under": ("zone1", 0), "colour": (70, 70, 80, 255)},
         {"name": "Cupboard", "i": (5, 7), "j": (7, 7), "height": 4, "top": "zone12", "audio": "benchtop",
          "under": ("zone14", 3), "inside": "CupboardDoor", "colour": (70, 70, 80, 255)},
     ],
     "walls": {"right": [("door", (6, 7), (0, 4))], "left": []},
     "doors": [{"name": "CupboardDoor", "of": "Cupboard"}],
     "boxes": [((0, 0), False, "Box")],
     "records": [
         ("itemKettle", ("floor", 9, 7, 4), "normal", 0, "zone"),
         ("itemMug|Blue", ("floor", 8, 1, 4), "normal", 0, 0),
         ("itemMug|Red", ("floor", 9, 1, 4), "normal", 0, 0),
         ("itemBowl", ("floor", 5, 7, 0), "normal", 0, 0),
         ("itemBowl", ("floor", 5, 7, 0), "normal", 1, 0),
         ("itemPlateSmall", ("floor", 6, 7, 0), "normal", 0, 0),
         ("itemPlateSmall", ("floor", 6, 7, 0), "normal", 1, 0),
         ("itemPlateSmall", ("floor", 6, 7, 0), "normal", 2, 0),
         ("itemPlateLarge", ("floor", 7, 7, 0), "normal", 0, 0),
         ("itemPlateLarge", ("floor", 7, 7, 0), "normal", 1, 0),
         ("itemPlateLarge", ("floor", 7, 7, 0), "normal", 2, 0),
         ("itemTeaTowel", ("floor", 9, 2, 4), "normal", 0, 0),
     ]},
]

BOYFRIEND_APT = {
    "scene": "4_boyfriendApt", "sprites": "sprites/stage4", "index": 3, "year": 2013, "clock": (18, 26),
    "lighting": [("Evening", 18, 0), ("Night", 22, 1)],
    "rooms": BF_ROOMS, "items": BF_ITEMS,
    "carried": ["itemWallClock", "itemPlushBear", "itemBoardGame", "itemShoes", "itemTowel", "itemToothbrushCup",
                "itemBathMat", "itemKettle", "itemMug", "itemBowl", "itemPlateSmall", "itemGameConsole",
                "itemGameController", "itemClothesHanger", "itemShirt", "itemToiletRoll", "itemPillBox", "itemPlateLarge", "itemTeaTowel"],
    "boxes": ["Box", "BoxSmall"],
    "plan": [{"hitbox": [{"x": -140, "y": -70, "width": 280, "height": 140}]}],
    "sticker": "none",
}


# ---- the parents' house -----------------------------------------------------------------------------
# Back in the old bedroom for a while, with its bathroom. The bathroom's toilet counts for nothing.

PARENT_ITEMS = [
    # The ukulele rests in its stand's cradle.
    _it("itemUkulele", 2, 1, 1, "twoWay", {"bedroom": ["floor", "bed", "shelf"]}, ("ukulele", (200, 140, 80, 255), 3),
        fields={"m_combineType": "ukulele", "m_usesCombine": True, "m_sizeCombine": 2},
        variantFields={"": {"combineDepth": 1}}, extraArt={"combined": ukulele_upright}),
    _it("itemInstrumentStand", 1, 1, 2, "twoWay", {"bedroom": ["floor"]}, ("stand", (60, 60, 65, 255), 22),
        fields={"m_combineType": "ukulele"}, variantFields={"": {"combineMaskOffsets": [[0, 0.16], [0, 0.16]]}}),
    _it("itemPhotoAlbum", 1, 1, 1, "twoWay", {"bedroom": ["shelf", "desk", "bedsideTable"]}, ("album", None, 5),
        variants=[("Red", (200, 70, 70, 255)), ("Blue", (70, 100, 190, 255)), ("Green", (80, 150, 90, 255)),
                  ("Yellow", (220, 180, 60, 255)), ("Purple", (140, 90, 170, 255)), ("Grey", (130, 130, 135, 255))]),
]

PARENT_ROOMS = [
    {"name": "Bedroom", "kind": "bedroom", "size": (12, 10), "floor": ("carpet", (150, 175, 140, 255)),
     "audio": "carpet", "colour": [0.56, 0.7, 0.6, 1], "plan": (-20, 0), "highlight": (-40, -20, 40, 40),
     "furniture": [
         {"name": "Bed", "i": (7, 11), "j": (4, 7), "height": 2, "audio": "bed",
          "top": lambda i, j: "zone7" if i == 11 else "zone3", "under": ("zone10", 1),
          "colour": (120, 150, 205, 255)},
         {"name": "BedsideTable", "i": (10, 11), "j": (8, 9), "height": 3, "top": "zone13", "audio": "shelf",
          "under": ("zone1", 0), "colour": (196, 150, 100, 255)},
         {"name": "Desk", "i": (1, 4), "j": (8, 9), "height": 4, "top": "zone4", "audio": "benchtop",
          "under": ("zone9", 2), "colour": (176, 128, 82, 255)},
         {"name": "Bookcase", "i": (5, 7), "j": (8, 9), "height": 6, "top": "zone2", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [3], "colour": (160, 110, 70, 255)},
         # The radiator in the front corner: its top is a shelf, but no soft toy belongs on it. It
         # keeps a node clear of the bed, whose top is as high: the two tops must not join.
         {"name": "Radiator", "i": (11, 11), "j": (0, 2), "height": 2, "top": "zone2", "audio": "shelf",
          "under": ("zone1", 0), "colour": (235, 235, 228, 255)},
     ],
     "walls": {"right": [("door", (8, 9), (0, 4))], "left": [("window", (5.5, 7.5), (3.0, 5.0))]},
     # It rains the whole evening behind the bedroom window; the old ceiling lamp has its pull cord.
     "rain": "left",
     "lamp": {"at": (14, 186)},
     # The bookcase's top shelf keeps the childhood things: the bear and the trophies belong there.
     "validAreas": [{"name": "KeepsakeShelf", "cells": [(i, j, 6) for j in (8, 9) for i in (5, 6, 7)],
                     "items": ["PlushBear", "Trophy"]}],
     "areas": [
         # The bear is never right on the hot radiator, for all that its top is a shelf.
         {"name": "RadiatorTop", "valid": False, "items": ["PlushBear"], "at": ("floor", 11, 1, 2)},
         # The ukulele put down in the instrument corner, in its stand or beside it, earns the guitar sticker.
         {"name": "InstrumentCorner", "sticker": "sticker_guitar", "type": "any", "items": ["Ukulele"],
          "cells": [(i, j, 0) for j in (5, 6, 7) for i in (0, 1, 2)]},
     ],
     # Books stand in a row on the bookcase's lower shelf, from its left end.
     "stands": [("BookcaseStand", ("floor", 5, 8, 3), "xAxisNeg", 1, 0)],
     "boxes": [((0, 0), False, "Box"), ((7, 0), False, "BoxSmall")],
     "records": [
         ("itemUkulele", ("floor", 8, 5, 2), "normal", 0, 0),
         ("itemInstrumentStand", ("floor", 1, 6, 0), "normal", 0, "movable"),
         ("itemPhotoAlbum|Blue", ("floor", 1, 8, 4), "normal", 0, "unmovable"),
         ("itemTrophy", ("floor", 5, 8, 6), "normal", 0, 1),
         ("itemTrophy", ("floor", 6, 8, 6), "normal", 0, 1),
         # The books in a pile on the top shelf, clear of the stand on the shelf below.
         ("itemBook|Red", ("floor", 5, 9, 6), "normal", 0, 0),
         ("itemBook|Blue", ("floor", 5, 9, 6), "normal", 1, 0),
         ("itemBook|Green", ("floor", 5, 9, 6), "normal", 2, 0),
         ("itemBook|Yellow", ("floor", 5, 9, 6), "normal", 3, 0),
         ("itemPuzzleCube", ("floor", 4, 9, 4), "normal", 0, 0),
         ("itemDeskLamp", ("floor", 3, 8, 4), "normal", 0, 1),
         ("itemTapeDeck", ("floor", 1, 9, 4), "normal", 0, 1),
         ("itemClockRadio", ("floor", 10, 9, 3), "normal", 0, 1),
         ("itemPlushBear", ("floor", 11, 5, 2), "normal", 0, 1),
         ("itemPoster", ("left", 2, 3, 0), "wallLeft", 0, 1),
     ],
     "movable": {"itemInstrumentStand": ("floor", 3, 6, 0)}},
    {"name": "Bathroom", "kind": "bathroom", "size": (8, 7), "floor": ("tile", (235, 215, 200, 255)),
     "audio": "tile", "colour": [0.7, 0.75, 0.8, 1], "plan": (20, 0), "highlight": (0, -20, 30, 40),
     "furniture": [
         {"name": "SinkCabinet", "i": (5, 7), "j": (3, 5), "height": 3, "top": "zone3", "audio": "sink",
          "under": ("zone4", 2), "inside": "CabinetDoor", "colour": (240, 235, 225, 255)},
         {"name": "BathShelf", "i": (0, 1), "j": (5, 6), "height": 5, "top": "zone7", "audio": "shelf",
          "under": ("zone1", 0), "shelves": [2], "colour": (170, 140, 120, 255)},
     ],
     "walls": {"right": [("door", (3, 4), (0, 4))], "left": [("mirror", (3.3, 5.7), (3.6, 5.4))]},
     "doors": [{"name": "CabinetDoor", "of": "SinkCabinet"}],
     # No cooldown name: flushing here never counts towards the toilet sticker.
     "toilet": {"at": (7, 1), "id": None, "cooldown": 4},
     "holders": [{"name": "RollHolder", "side": "left", "at": (2.4, 2.1), "type": "holder", "node": "zone9"}],
     "boxes": [((0, 0), False, "BoxSmall")],
     "records": [
         ("itemToiletRoll", ("floor", 7, 3, 0), "normal", 0, 0),
         ("itemTowel", ("floor", 0, 5, 5), "normal", 0, 0),
         ("itemToothbrushCup", ("floor", 6, 4, 3), "normal", 0, 0),
     ]},
]

PARENT_HOUSE = {
    "scene": "5_parentHouse", "sprites": "sprites/stage5", "index": 4, "year": 2014, "clock": (16, 23),
    "lighting": [("Noon", 16, 0), ("Evening", 19, 1), ("Night", 22, 2)],
    "rooms": PARENT_ROOMS, "items": PARENT_ITEMS,
    "carried": ["itemPlushBear", "itemPuzzleCube", "itemBook", "itemDeskLamp", "itemClockRadio", "itemPoster",
                "itemTrophy", "itemTowel", "itemToothbrushCup", "itemTapeDeck", "itemToiletRoll"],
    "boxes": ["Box", "BoxSmall"],
    "plan": [{"hitbox": [{"x": -100, "y": -60, "width": 200, "height": 120}]}],
    "sticker": "sticker_returningHome",
}


ROOM_STAGES = [SHARE_HOUSE, BOYFRIEND_APT, PARENT_HOUSE]


# ---- areas of a room the shared builder does not draw ------------------------------------------------
# A room's "areas": sticker areas and valid areas over floor nodes. Each names its nodes one of three ways:
# "at", a node key (list, column, row, level) from which the game floods along the node links (which
# join neighbours of one height level, so furniture tops of one height that touch flood as one), or
# "cells", a block of floor nodes (column, row, level) that a polygon just around them takes in, or
# "on", the scene path (under the room) of an object with a node block, such as a drawer's inside: the
# area goes onto that object and takes the block's nodes.
#   {"name", "sticker": id, "type": "any" | "all", "items": [...], "at" | "cells"}   a sticker area
#   {"name", "valid": True | False, "items": [...], "at" | "cells"}                    a valid area
# Item lists name templates without their "item" prefix, as the game compares them.

# One node step along i and along j, in world units.
STEP_I, STEP_J = (0.14, 0.07), (-0.14, 0.07)


def block_polygon(where, node_world, cells):
    """A polygon just inside the outline of a block of floor nodes of one level: the iso grid's
    diamond, a little less than half a node out from the outer nodes, so no neighbour falls in."""
    i0, i1 = min(c[0] for c in cells), max(c[0] for c in cells)
    j0, j1 = min(c[1] for c in cells), max(c[1] for c in cells)
    x, y = node_world(where[("floor", i0, j0, cells[0][2])][2])
    pad = 0.45
    out = []
    for u, v in ((-pad, -pad), (i1 - i0 + pad, -pad), (i1 - i0 + pad, j1 - j0 + pad), (-pad, j1 - j0 + pad)):
        out.append([round(x + u * STEP_I[0] + v * STEP_J[0], 4), round(y + u * STEP_I[1] + v * STEP_J[1], 4)])
    return out


def find_child(obj, path):
    for name in path.split("/"):
        obj = next((c for c in obj.get("children", []) if c["name"] == name), None)
        if obj is None:
            return None
    return obj


def finish_zone(room, zone, where, node_world):
    """Adds the room's extra areas to its written zone object, each checked against the room's nodes."""
    for area in room.get("areas", []):
        if sum(k in area for k in ("at", "cells", "on")) != 1:
            raise SystemExit(f"make-stage: {room['name']}: area {area['name']} needs one of a flood point, "
                             f"cells or an object")
        if "on" in area:
            target = find_child(zone, area["on"])
            if target is None or not any(c["type"] == "extraNodesScript" for c in target.get("components", [])):
                raise SystemExit(f"make-stage: {room['name']}: area {area['name']}: no node block at {area['on']}")
            target["components"].append(area_component(area, "extraGrid"))
            continue
        if "at" in area:
            key = tuple(area["at"])
            if key not in where:
                raise SystemExit(f"make-stage: {room['name']}: area {area['name']} floods from no node {key}")
            x, y = node_world(where[key][2])
            obj, shape = {"name": area["name"], "position": [x, y, 0]}, "floodfill"
            components = []
        else:
            cells = [tuple(c) for c in area["cells"]]
            missing = [c for c in cells if ("floor",) + c not in where]
            if missing:
                raise SystemExit(f"make-stage: {room['name']}: area {area['name']} names no nodes {missing}")
            block = {(i, j, cells[0][2]) for i in range(min(c[0] for c in cells), max(c[0] for c in cells) + 1)
                     for j in range(min(c[1] for c in cells), max(c[1] for c in cells) + 1)}
            if set(cells) != block:
                raise SystemExit(f"make-stage: {room['name']}: area {area['name']} is not a block of one level")
            obj, shape = {"name": area["name"]}, "polygon"
            components = [{"type": "PolygonCollider2D", "paths": [block_polygon(where, node_world, cells)]}]
        obj["components"] = components + [area_component(area, shape)]
        zone["children"].append(obj)


def area_component(area, shape):
    if "sticker" in area:
        return {"type": "stickerUnlockAreaScript", "m_stickerUnlock": area["sticker"], "m_type": area["type"],
                "m_areaType": shape, "m_items": area["items"]}
    return {"type": "validAreaScript", "m_areaType": shape, "m_forceValid": area["valid"], "m_items": area["items"]}
