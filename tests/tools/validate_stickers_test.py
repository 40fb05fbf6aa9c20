#!/usr/bin/env python3
"""The data validator passes the sticker set and fails each planted break of its save order."""
import json, shutil

import validator_cases

repo = validator_cases.repo


def swap(entries):
    entries[3], entries[4] = entries[4], entries[3]


def drop_first(entries):
    del entries[0]


def page(entries):
    entries[9]["page"] = 0


def rename(entries):
    entries[5]["id"] = "sticker_Star"


def no_sprite(entries):
    del entries[26]["sprite"]


def append(entries):
    entries.append(dict(entries[-1], id="sticker_new", page=3))


cases = [  # (what, change to the sticker list or None, text the report must hold)
    ("clean data", None, None),
    ("a new sticker at the end", append, None),
    ("two stickers swapped", swap, "sticker 3 is sticker_music, the save order needs sticker_brain"),
    ("a sticker removed", drop_first, "sticker 0 is sticker_thumbsup, the save order needs sticker_exclaim"),
    ("an id in another case", rename, "sticker 5 is sticker_Star"),
    ("a sticker on the wrong page", page, "sticker 9 (sticker_graduation) is on page 0, not 1"),
    ("a sticker without a picture", no_sprite, "sticker 26 (sticker_house) has no sprite"),
]


def plant(data, change):
    shutil.copytree(repo / "data", data)
    if change:
        path = data / "stickers" / "stickerData.json"
        doc = json.loads(path.read_text(encoding="utf-8"))
        change(doc["stickers"])
        path.write_text(json.dumps(doc), encoding="utf-8")


validator_cases.run("validate_stickers_test", cases, plant)
