#!/usr/bin/env python3
"""The remap tables of the carry-over, as the stage tool builds them from two rooms: one entry per old
node in node order; a node the new room has under the same key lands there, another on the nearest
node of its list and level; the nodes a room adds at set-up follow, each on the like node of the new
room (a drawer's inside on a drawer's) or else the nearest floor node; an override naming a node
either room lacks stops the tool."""
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import stages_late  # noqa: E402


def room(floor_keys, wall_keys=()):
    """(horizontal, left, right, where) of a tiny room: floor nodes 10 px apart, one left wall row."""
    lists = {"floor": [], "left": [], "right": []}
    where = {}
    for key in list(floor_keys) + list(wall_keys):
        node = {"m_x": 10 * key[1] + 100 * key[3], "m_y": 10 * key[2], "m_type": f"zone{key[3] + 1}"}
        where[key] = (key[0], len(lists[key[0]]), node)
        lists[key[0]].append(node)
    return lists["floor"], lists["left"], lists["right"], where


problems = []
old = room([("floor", i, j, 0) for j in range(2) for i in range(3)] + [("floor", 0, 0, 2)], [("left", 0, 0, 0)])
new = room([("floor", i, j, 0) for j in range(2) for i in range(2)] + [("floor", 1, 1, 2)], [("left", 3, 1, 0)])
table = stages_late.remap_table(old, new)["m_nodes"]
if len(table) != 8:
    problems.append(f"{len(table)} entries for 8 old nodes")
cases = [  # old node index, expected new key, style
    (0, ("floor", 0, 0, 0), "flat"),   # kept key
    (2, ("floor", 1, 0, 0), "flat"),   # column 2 is gone: nearest on the floor
    (5, ("floor", 1, 1, 0), "flat"),
    (6, ("floor", 1, 1, 2), "flat"),   # a raised node stays raised
    (7, ("left", 3, 1, 0), "vertical"),  # walls map to walls
]
for index, key, style in cases:
    n = new[3][key][2]
    got = table[index] if index < len(table) else {}
    want = {"style": style, "type": n["m_type"], "x2": n["m_x"], "y2": n["m_y"]}
    if {k: got.get(k) for k in want} != want:
        problems.append(f"old node {index}: {got}, wanted {want}")
    o = old[0][index] if style == "flat" else old[1][0]
    if (got.get("x1"), got.get("y1")) != (o["m_x"], o["m_y"]):
        problems.append(f"old node {index}: old pixel {got.get('x1'), got.get('y1')}")
# An override moves one node and is refused when either end is missing.
over = stages_late.remap_table(old, new, {("floor", 0, 0, 0): ("floor", 1, 1, 0)})["m_nodes"]
if (over[0]["x2"], over[0]["y2"]) != (10, 10):
    problems.append(f"override ignored: {over[0]}")
for bad in ({("floor", 9, 9, 0): ("floor", 0, 0, 0)}, {("floor", 0, 0, 0): ("floor", 2, 0, 0)}):
    try:
        stages_late.remap_table(old, new, bad, "test")
        problems.append(f"override {bad} accepted")
    except SystemExit as e:
        if "names no node" not in str(e):
            problems.append(f"override {bad}: {e}")
# Set-up nodes (drawer insides) follow the authored ones in the old zone's order: one of the same key
# keeps it, a drawer the new room lacks lands in its nearest drawer, and with no drawer at all the
# nearest floor node by pixel takes it, with that node's style and type.
def inside(k, c, x, y):
    return (("drawer", 0, k, c), "flat", {"m_x": x, "m_y": y, "m_type": "zone5", "at": (x, y)})


old_added = [inside(0, 0, 500, 0), inside(1, 0, 500, 20), inside(2, 1, 514, 47)]
new_added = [inside(0, 0, 300, 0), inside(0, 1, 314, 7), inside(1, 0, 300, 20), inside(1, 1, 314, 27)]
both = stages_late.remap_table(old, new, old_setup=old_added, new_setup=new_added)["m_nodes"]
if len(both) != 11:
    problems.append(f"{len(both)} entries for 8 authored and 3 set-up nodes")
for index, (x2, y2) in ((8, (300, 0)), (9, (300, 20)), (10, (314, 27))):
    got = both[index] if index < len(both) else {}
    if (got.get("x2"), got.get("y2"), got.get("type"), got.get("style")) != (x2, y2, "zone5", "flat"):
        problems.append(f"set-up node {index}: {got}, wanted ({x2}, {y2}) in a drawer")
    if index < len(both) and (got["x1"], got["y1"]) != tuple(old_added[index - 8][2]["at"]):
        problems.append(f"set-up node {index}: old pixel {got['x1'], got['y1']}")
bare = stages_late.remap_table(old, new, old_setup=[inside(0, 0, 12, 9)])["m_nodes"]
near = new[3][("floor", 1, 1, 0)][2]
if (bare[-1]["x2"], bare[-1]["y2"], bare[-1]["type"]) != (near["m_x"], near["m_y"], near["m_type"]):
    problems.append(f"a drawer's inside with no drawer to go to: {bare[-1]}")
# Rooms paired by index must be of one kind.
try:
    stages_late.remap_components({"scene": "b", "remapFrom": {"scene": "a", "rooms": [{"kind": "kitchen"}]}},
                                 0, {"kind": "office", "name": "Office"}, None)
    problems.append("a kitchen paired with an office")
except SystemExit:
    pass
print("\n".join(problems) or "remap tables: ok")
sys.exit(1 if problems else 0)
