#!/usr/bin/env python3
"""The data validator passes every stage scene and fails each planted break of one: a field missing or
of the wrong kind, a record on no node, on a surface its item may not take, of a template the stage
does not list, of a variant the template lacks, in a box the room does not have, packed in a room the
stage does not have; a sticker area listing a template that does not exist (a variant-listing one read
as "Name|Variant"); a year or clock hours out of range; the loader not first."""
import json, shutil

import validator_cases

repo = validator_cases.repo
SCENE = "2_studioApt"


def game(objects):
    return next(c for o in objects for c in o.get("components", []) if c.get("type") == "gameScript")


def room(objects, name):
    o = next(o for o in objects if o.get("name") == name)
    return o["components"][0]


def record(objects, name, n):
    return room(objects, name)["m_loadedItemData"][n]


def clock(objects):
    return next(c for o in objects for c in o.get("components", []) if c.get("type") == "timeOfDayScript")


def sticker_area(objects):
    for o in objects:
        for child in o.get("children", []):
            for c in child.get("components", []):
                if c.get("type") == "stickerUnlockAreaScript":
                    return c


def set_(fn, key, value):
    def change(objects):
        fn(objects)[key] = value
    return change


def drop(key):
    def change(objects):
        del game(objects)[key]
    return change


def kitchen_mug_on_floor(objects):
    # The first mug moved to a floor node of the kitchenette: mugs are not floor things there.
    r = record(objects, "Kitchenette", 2)
    floor = room(objects, "Kitchenette")["m_nodeDataHorizontal"][0]
    r["x"], r["y"] = round((floor["m_x"] + 1) * 0.01, 4), round((floor["m_y"] + 0.5) * 0.01, 4)


def loader_last(objects):
    objects.append(objects.pop(0))


cases = [  # (what, change to the studio's objects or None, text the report must hold)
    ("clean data", None, None),
    ("no year", drop("m_year"), "gameScript m_year is None, not int"),
    ("a year as text", set_(game, "m_year", "2009"), "gameScript m_year is '2009', not int"),
    ("a year out of range", set_(game, "m_year", 209), "gameScript m_year 209 is out of range"),
    ("the wrong stage index", set_(game, "m_currentStage", 4), "m_currentStage is 4, the stage is 1"),
    ("an unknown sticker", set_(game, "m_stickerOnComplete", "sticker_nope"), "names no sticker: sticker_nope"),
    ("no floor plan", drop("m_floorplanData"), "gameScript m_floorplanData is None, not a list"),
    ("a first-stage index ahead", lambda o: game(o)["m_itemTypesTime"].__setitem__(0, 3), "first-stage index 3"),
    ("a missing template", lambda o: game(o)["m_itemTypes"].append({"asset": "templates/itemNope.json"}),
     "template templates/itemNope.json does not exist"),
    ("hours backwards", set_(clock, "m_todEndTime", 8), "level clock hours 10 to 8 are out of range"),
    ("a record on no node", set_(lambda o: record(o, "Bedroom", 0), "x", 9.99), "record 0 (itemPlushBear): lies on no node"),
    ("a record on a surface its item may not take", kitchen_mug_on_floor,
     "record 2 (itemMug|Blue): its node is zone1, which itemMug may not take in a kitchen"),
    ("a template the stage does not list", set_(lambda o: record(o, "Bedroom", 0), "name", "itemGlobe"),
     "the stage lists no template itemGlobe"),
    ("a variant the template lacks", set_(lambda o: record(o, "Kitchenette", 2), "name", "itemMug|Green"),
     "itemMug has no variant Green"),
    ("a box the room does not have", set_(lambda o: record(o, "Bathroom", 0), "boxIndex", 3),
     "box index 3 is no pack state and no box of the room"),
    ("packed in a room the stage lacks", set_(lambda o: record(o, "Kitchenette", 0), "zonePack", "Attic"),
     "packed in room 'Attic'"),
    ("a sticker area naming no template", lambda o: sticker_area(o).setdefault("m_items", []).append("Nope"),
     "lists Nope, which has no template"),
    ("a variant-listing sticker area naming a template and its variant", lambda o: sticker_area(o).update(
        m_useVariants=True, m_items=["Mug|Blue"]), None),
    ("a variant-listing sticker area naming no template", lambda o: sticker_area(o).update(
        m_useVariants=True, m_items=["Nope|Blue"]), "lists Nope, which has no template"),
    ("the loader not first", loader_last, "the first object is not the game loader"),
]


def plant(data, change):
    shutil.copytree(repo / "data", data)
    if change:
        path = data / "scenes" / f"{SCENE}.json"
        doc = json.loads(path.read_text(encoding="utf-8"))
        change(doc["objects"])
        path.write_text(json.dumps(doc), encoding="utf-8")


validator_cases.run("validate_stages_test", cases, plant)
