#!/usr/bin/env python3
"""The data validator passes sound drawers, toilets, displays, lava lamps, clocks, routers and
televisions, and fails each planted fault."""
import json, shutil

import validator_cases

repo = validator_cases.repo


def scene(*components):
    return {"objects": [{"name": "Kitchen", "children": [{"name": "Fixture", "components": list(components)}]}]}


def sprites(n):
    return [{"asset": "sprites/stage1/room.png#floor"}] * n


def layer(n):
    return {"m_frames": sprites(n), "m_framesLit": sprites(n)}


DISPLAY = {"type": "blinkScript", "m_renderers": [None] * 5, "m_numbers": sprites(10), "m_numbersFlipped": sprites(10),
           "m_positions": [[0, 0, 0], [0, 0, 0]]}
LAVA = {"type": "lampScript", "m_type": "lavaLamp", "m_lavaBase": layer(12), "m_lavaTop": layer(12),
        "m_lavaRising": layer(12), "m_lavaFalling": layer(12)}
ROUTER = {"type": "displayPowerOnScript", "m_lights": [None] * 4, "m_posNormal": [[0, 0]] * 4,
          "m_posFlipped": [[0, 0]] * 4}
CLOCK = {"type": "clockScript", "m_frameSets": [{"m_hours": sprites(12), "m_minutes": sprites(12)}]}
TOILET = {"type": "environmentInteractScript", "m_animFrames": sprites(3)}


def tv_with_console(states):
    return {"objects": [{"name": "Tv", "components": [{"type": "televisionDisplayScript", "m_anim": states}]},
                        {"name": "Console", "components": [{"type": "computerConsoleScript", "m_televisionId": 1}]}]}


cases = [  # (what, planted scene or components, text the report must hold)
    ("sound fixtures at their defaults",
     [{"type": "drawerScript"}, TOILET, DISPLAY, LAVA, ROUTER, CLOCK, {"type": "lampScript"}], None),
    ("a drawer that never comes out", [{"type": "drawerScript", "m_motionSpeed": [0, 3]}],
     "drawerScript m_motionSpeed [0, 3] is not above 0"),
    ("a toilet without frames", [{"type": "environmentInteractScript"}], "has no m_animFrames"),
    ("a toilet that never flushes", [dict(TOILET, m_animSpeed=-1)], "m_animSpeed -1 is not above 0"),
    ("a display short of renderers", [dict(DISPLAY, m_renderers=[None] * 4)], "fewer than 5 m_renderers"),
    ("a display short of glyphs", [dict(DISPLAY, m_numbersFlipped=sprites(9))], "needs 10 m_numbers"),
    ("a display with one position", [dict(DISPLAY, m_positions=[[0, 0, 0]])], "fewer than 2 m_positions"),
    ("a lava layer short of frames", [dict(LAVA, m_lavaTop=layer(11))], "m_lavaTop has fewer than 12 frames"),
    ("a clock without frame sets", [{"type": "clockScript"}], "clockScript has no m_frameSets"),
    ("a clock set without minute hands", [{"type": "clockScript", "m_frameSets": [{"m_hours": sprites(12)}]}],
     "m_frameSets[0] lacks hand sprites"),
    ("a router with three lights", [dict(ROUTER, m_lights=[None] * 3)], "needs 4 m_lights"),
    ("a television with its console's state", tv_with_console(["off", "game1"]), None),
    ("a television missing its console's state", tv_with_console(["game0"]), "m_anim has no state for console 1"),
]


def plant(data, change):
    shutil.copytree(repo / "data", data)
    planted = change if isinstance(change, dict) else scene(*change)
    (data / "scenes" / "planted.json").write_text(json.dumps(planted), encoding="utf-8")


validator_cases.run("validate_room_fixtures_test", cases, plant)
