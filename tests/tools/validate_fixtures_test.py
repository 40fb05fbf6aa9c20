#!/usr/bin/env python3
"""The data validator passes doors (hinged, sliding, folding), level clocks and zones with sound values and fails each planted fault."""
import json, shutil

import validator_cases

repo = validator_cases.repo


def scene(*components):
    return {"objects": [{"name": "Kitchen", "children": [{"name": "Fixture", "components": list(components)}]}]}


def zone_at(position):
    return {"objects": [{"name": "Stage", "children": [
        {"name": "Kitchen", "position": position, "components": [{"type": "zoneScript"}]}]}]}


cases = [  # (what, components of a planted scene or None, text the report must hold)
    ("clean data", None, None),
    ("a door at the default speed and a clock at the default hours",
     [{"type": "doorScript"}, {"type": "timeOfDayScript"}], None),
    ("a door and a clock with sound values",
     [{"type": "doorScript", "m_doorSpeed": 2.5}, {"type": "timeOfDayScript", "m_todStartTime": 22, "m_todEndTime": 26}],
     None),
    ("a door that never moves", [{"type": "doorScript", "m_doorSpeed": 0}], "m_doorSpeed 0 is not above 0"),
    ("a door that moves backwards", [{"type": "doorScript", "m_doorSpeed": -1.5}], "m_doorSpeed -1.5 is not above 0"),
    ("a clock that stands still", [{"type": "timeOfDayScript", "m_todStartTime": 4}],
     "m_todEndTime 4 is not above m_todStartTime 4"),
    ("a clock that runs backwards", [{"type": "timeOfDayScript", "m_todStartTime": 9, "m_todEndTime": 7}],
     "m_todEndTime 7 is not above m_todStartTime 9"),
    ("a zone at its origin", zone_at([0, 0, 0]), None),
    ("a zone away from its origin", zone_at([5, 0, 0]), "zone 'Kitchen' sits at [5, 0, 0], not at its local origin"),
    ("sliding and folding doors at their defaults",
     [{"type": "doorSlidingScript"}, {"type": "doorFoldingScript", "m_animFrames": [{"asset": "sprites/stage1/room.png#grid"}]}], None),
    ("a sliding door that never moves", [{"type": "doorSlidingScript", "m_doorSpeed": 0}],
     "doorSlidingScript m_doorSpeed 0 is not above 0"),
    ("a sliding door without travel", [{"type": "doorSlidingScript", "m_doorRange": 0}],
     "doorSlidingScript m_doorRange 0 is not above 0"),
    ("a folding door without frames", [{"type": "doorFoldingScript"}], "doorFoldingScript has no m_animFrames"),
    ("a folding door that moves backwards",
     [{"type": "doorFoldingScript", "m_doorSpeed": -5, "m_animFrames": [{"asset": "sprites/stage1/room.png#grid"}]}],
     "doorFoldingScript m_doorSpeed -5 is not above 0"),
]


def plant(data, components):
    shutil.copytree(repo / "data", data)
    if components:
        planted = components if isinstance(components, dict) else scene(*components)
        (data / "scenes" / "planted.json").write_text(json.dumps(planted), encoding="utf-8")


validator_cases.run("validate_fixtures_test", cases, plant)
