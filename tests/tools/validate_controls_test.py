#!/usr/bin/env python3
"""The data validator holds the controls screens' rebinding lists to their texts and actions: a label
missing from one language, an unknown action or an axis in a group fails."""
import json, pathlib, shutil

import validator_cases


def plant(data, change):
    """Copies the data, then applies change: ("drop", language, id) removes a table entry,
    ("action", name) adds the action to the title list's first group."""
    shutil.copytree(validator_cases.repo / "data", data)
    if change and change[0] == "drop":
        path = data / "languages" / f"{change[1]}.json"
        table = json.loads(path.read_text(encoding="utf-8"))
        table["stringList"] = [e for e in table["stringList"] if e["id"] != change[2]]
        path.write_text(json.dumps(table, ensure_ascii=False, indent=2), encoding="utf-8")
    elif change and change[0] == "action":
        path = data / "scenes" / "title.json"
        text = path.read_text(encoding="utf-8")
        marker = '"inputActions": [\n'
        at = text.index(marker) + len(marker)
        path.write_text(text[:at] + f'"{change[1]}",\n' + text[at:], encoding="utf-8")


cases = [  # (what, change, text the report must hold, None for a pass)
    ("clean data", None, None),
    ("a label missing in one language", ("drop", "pl_PL", "inputaction_gameplay_zoomin"),
     "languages/pl_PL.json: no text for \"inputaction_gameplay_zoomin\", shown by 2_studioApt.json's controls list"),
    ("a group name missing", ("drop", "ja_JP", "inputgroup_photo"), "no text for \"inputgroup_photo\""),
    ("an unknown action", ("action", "Gameplay_Jump"), "lists \"Gameplay_Jump\", which is no input action"),
    ("an axis", ("action", "Menu_Navigate"), "lists the axis Menu_Navigate, which gets no row"),
]
validator_cases.run("validate_controls_test", cases, plant)
