#!/usr/bin/env python3
"""The data validator passes sound devices, props and ambient scenery and fails each planted fault."""
import json, shutil

import validator_cases

repo = validator_cases.repo
FRAME = {"asset": "sprites/stage1/room.png#floor"}
CARS = [{"asset": "materials/props/carsAway.mat.json"}, {"asset": "materials/props/carsToward.mat.json"}]
PLAIN = {"asset": "materials/stage/sprite.mat.json"}
SPLIT = {"asset": "materials/stage/split.mat.json"}


def scene(*components, game=None):
    objects = [{"name": "Room", "children": [{"name": "Prop", "components": list(components)}]}]
    if game is not None:
        objects.insert(0, {"name": "Game", "components": [{"type": "gameScript", "m_materials": game}]})
    return {"objects": objects}


def board(**change):
    d = {"stage": 0, "draw": [FRAME], "drawFlipped": [FRAME], "erase": [FRAME], "eraseFlipped": [FRAME]}
    d.update(change)
    return [{"type": "itemScript", "m_variants": [{"name": "Clean"}, {"name": "Drawn"}]},
            {"type": "whiteboardScript", "m_drawings": [d]}]


DESKTOP = {"type": "computerDesktopScript", "m_parts": [{"m_stage": 1, "m_itemsRequired": ["itemDeskLamp"]}]}
CONSOLE = {"type": "computerConsoleScript", "m_itemController": "itemBook"}

cases = [  # (what, planted scene, text the report must hold)
    ("sound props", scene({"type": "puzzleScript", "m_frames": [FRAME] * 6},
                          {"type": "radioToggleScript", "m_activeArt": [{"m_sprite": FRAME}, {"m_anim": [FRAME]}]},
                          *board(), DESKTOP, CONSOLE,
                          {"type": "environmentCarsScript", "m_sprites": [FRAME]},
                          {"type": "environmentCarsTimerScript", "m_materials": CARS},
                          {"type": "environmentSplitScript"}, game=[PLAIN, SPLIT]), None),
    ("a puzzle of one frame", scene({"type": "puzzleScript", "m_frames": [FRAME]}), "needs at least 2 m_frames"),
    ("tape-deck art without sprite or frames", scene({"type": "radioToggleScript", "m_activeArt": [{"m_anim": []}]}),
     "m_activeArt[0] has neither m_sprite nor m_anim"),
    ("a whiteboard without right-wall frames", scene(*board(drawFlipped=[])), "has no drawFlipped frames"),
    ("a whiteboard naming a missing variant", scene(*board(variantDraw=2)), "variantDraw 2 is not a variant"),
    ("a desktop part of no template",
     scene({"type": "computerDesktopScript", "m_parts": [{"m_itemsStartup": ["itemNoSuchMouse"]}]}),
     "m_itemsStartup names no template 'itemNoSuchMouse'"),
    ("a console controller of no template", scene({"type": "computerConsoleScript", "m_itemController": "itemPad"}),
     "m_itemController names no template 'itemPad'"),
    ("a lane without cars", scene({"type": "environmentCarsScript"}), "environmentCarsScript has no m_sprites"),
    ("a timer with untinted materials",
     scene({"type": "environmentCarsTimerScript", "m_materials": [PLAIN, CARS[0]]}), "needs two m_materials"),
    ("split scenery without the split material", scene({"type": "environmentSplitScript"}, game=[PLAIN, PLAIN]),
     "to be the depth-split material"),
]


def plant(data, change):
    shutil.copytree(repo / "data", data)
    (data / "planted").mkdir()
    (data / "planted" / "props.json").write_text(json.dumps(change), encoding="utf-8")


validator_cases.run("validate_props_test", cases, plant)
