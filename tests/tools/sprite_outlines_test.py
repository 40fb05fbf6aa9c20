#!/usr/bin/env python3
"""tools/sprite-outlines over a copy of the committed sprites finds nothing to fill and changes no
file, so the committed sidecars are what the tool writes. On a sidecar it does fill, it keeps the
file's indentation and the sprites marked as having no outline ("outlines": [])."""
import filecmp, json, pathlib, shutil, subprocess, sys, tempfile

repo = pathlib.Path(__file__).resolve().parents[2]
tool = repo / "tools" / "sprite-outlines"
sys.path.insert(0, str(repo / "tools"))
import artlib  # noqa: E402

problems = []
with tempfile.TemporaryDirectory(prefix="sprite-outlines-") as d:
    copy = pathlib.Path(d) / "sprites"
    shutil.copytree(repo / "data" / "sprites", copy)
    r = subprocess.run([sys.executable, str(tool), str(copy)], capture_output=True, text=True)
    if r.returncode != 0:
        problems.append(f"exit {r.returncode} over the committed sprites:\n{r.stdout}{r.stderr}")
    cmp = filecmp.dircmp(repo / "data" / "sprites", copy)
    pending = [(cmp, "")]
    while pending:
        c, rel = pending.pop()
        problems += [f"data/sprites/{rel}{f}: changed by the tool (run tools/sprite-outlines and commit)"
                     for f in c.diff_files]
        problems += [f"data/sprites/{rel}{f}: added by the tool" for f in c.right_only]
        pending += [(sub, f"{rel}{name}/") for name, sub in c.subdirs.items()]

    # A two-sprite sheet: one solid square to fill, one marked as having none.
    sheet = pathlib.Path(d) / "fixture.png"
    rows = [[artlib.CLEAR] * 8 for _ in range(4)]
    for y in range(1, 3):
        for x in range(1, 3):
            rows[y][x] = (255, 255, 255, 255)
    sheet.write_bytes(artlib.png_bytes(8, 4, rows))
    doc = {"pixelsPerUnit": 100, "sprites": [{"name": "solid", "rect": [0, 0, 4, 4], "pivot": [0.5, 0.5]},
                                             {"name": "none", "rect": [4, 0, 4, 4], "pivot": [0.5, 0.5],
                                              "outlines": []}]}
    sheet.with_suffix(".json").write_text(json.dumps(doc, indent=1) + "\n")
    r = subprocess.run([sys.executable, str(tool), str(sheet)], capture_output=True, text=True)
    text = sheet.with_suffix(".json").read_text()
    got = json.loads(text)["sprites"]
    if got[0].get("outlines") != [[[1, 1], [3, 1], [3, 3], [1, 3]]]:
        problems.append(f"the solid square's outline: {got[0].get('outlines')}")
    if got[1].get("outlines") != []:
        problems.append(f"a sprite marked as having no outline got {got[1].get('outlines')}")
    if text != json.dumps(json.loads(text), indent=1) + "\n":
        problems.append("the filled sidecar lost its one-space indentation")
for p in problems:
    print("FAIL:", p)
print(f"sprite_outlines_test: {len(problems)} problem(s)")
sys.exit(1 if problems else 0)
