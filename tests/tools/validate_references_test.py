#!/usr/bin/env python3
"""The data validator resolves the references and assets of the game's data, and fails each planted
broken one on a copy of the first stage."""
import json, pathlib, shutil, subprocess, sys, tempfile

repo = pathlib.Path(__file__).resolve().parents[2]
tool = repo / "tools" / "validate-data"
SCENE = "scenes/1_childRoom.json"


def zone(doc):
    return next(o for o in doc["objects"] if o["name"] == "Bedroom")["components"][0]


def game(doc):
    return next(o for o in doc["objects"] if o["name"] == "Game")["components"][1]


def set_record_name(name):
    def change(doc):
        zone(doc)["m_loadedItemData"][0]["name"] = name
    return SCENE, change


cases = [  # (what, (file, change of its JSON) or None, text the report must hold)
    ("clean data", None, None),
    ("a missing asset file", (SCENE, lambda d: game(d)["m_materials"].__setitem__(0, {"asset": "materials/none.mat.json"})),
     "asset materials/none.mat.json does not exist"),
    ("a sprite the sheet lacks", (SCENE, lambda d: game(d).__setitem__("m_grid", {"asset": "sprites/stage1/room.png#nope"})),
     "has no sprite nope"),
    ("a reference to no object", (SCENE, lambda d: game(d).__setitem__("m_lineTemplate", {"ref": "Nowhere"})),
     "reference Nowhere names no object"),
    ("a template's inner reference", ("templates/itemBook.json",
                                      lambda d: d["components"][1].__setitem__("m_artPivot", {"ref": "itemBook/arts"})),
     "reference itemBook/arts names no object"),
    ("an unknown item type", set_record_name("itemSofa"), "item type itemSofa is not in m_itemTypes"),
    ("an unknown variant", set_record_name("itemBook|Purple"), "itemBook has no variant Purple"),
    ("an unknown box type", (SCENE, lambda d: zone(d)["m_loadedBoxData"][0].__setitem__("name", "Crate")),
     "box type Crate is not in m_boxTypes"),
    ("an unknown carry-over type", (SCENE, lambda d: game(d).__setitem__("m_stageMatchReplace", [
        {"m_sourceName": "itemSofa", "m_sourceVariant": 0, "m_replaceName": "itemBook", "m_replaceVariant": 0}])),
     "m_stageMatchReplace[0]: item type itemSofa is not in m_itemTypes"),
    ("an unknown ignored variant", (SCENE, lambda d: game(d).__setitem__("m_stageMatchIgnoreItems", ["itemBook|Purple"])),
     "m_stageMatchIgnoreItems[0]: itemBook has no variant Purple"),
    ("a sprite outside its picture", ("sprites/stage1/room.json",
                                      lambda d: d["sprites"][0].__setitem__("rect", [1000, 0, 100, 10])),
     "lies outside the"),
]
failed = 0
for what, change, expected in cases:
    with tempfile.TemporaryDirectory() as d:
        data = pathlib.Path(d) / "data"
        shutil.copytree(repo / "data", data)
        if change:
            rel, edit = change
            doc = json.loads((data / rel).read_text(encoding="utf-8"))
            edit(doc)
            (data / rel).write_text(json.dumps(doc), encoding="utf-8")
        r = subprocess.run([sys.executable, str(tool), str(data)], capture_output=True, text=True)
        ok = r.returncode == 0 if expected is None else (r.returncode != 0 and expected in r.stdout)
        if not ok:
            failed += 1
            print(f"FAIL {what}: exit {r.returncode}\n{r.stdout}{r.stderr}")
print(f"validate-data references: {len(cases) - failed} of {len(cases)} cases pass")
sys.exit(1 if failed else 0)
