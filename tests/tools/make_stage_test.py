#!/usr/bin/env python3
"""A data tool (tools/make-stage unless named: make_stage_test.py TOOL OWNED_FOLDER...) reproduces
its committed output byte for byte: it writes into a scratch folder and every file it writes must
equal the one under data/, and every file of the folders it owns under data/ must be one it writes.
make-stage also says how many files it wrote."""
import filecmp, pathlib, subprocess, sys, tempfile

repo = pathlib.Path(__file__).resolve().parents[2]
TOOL = sys.argv[1] if len(sys.argv) > 1 else "make-stage"
OWNED = sys.argv[2:] if len(sys.argv) > 1 else ["sprites/stage1", "sprites/stage2", "sprites/stage3", "sprites/stage4", "sprites/stage5", "sprites/stage6", "sprites/stage7", "sprites/stage8", "materials/stage"]  # folders only the tool writes

with tempfile.TemporaryDirectory() as d:
    out = pathlib.Path(d)
    r = subprocess.run([sys.executable, str(repo / "tools" / TOOL), str(out)], capture_output=True, text=True)
    if r.returncode != 0:
        print(r.stdout + r.stderr)
        sys.exit(1)
    written = sorted(p.relative_to(out) for p in out.rglob("*") if p.is_file())
    problems = []
    if TOOL == "make-stage" and f"wrote {len(written)} file(s)" not in r.stdout:
        problems.append(f"{TOOL} does not say what it wrote:\n{r.stdout}")
    for rel in written:
        committed = repo / "data" / rel
        if not committed.exists():
            problems.append(f"data/{rel}: written by the tool but not committed")
        elif not filecmp.cmp(out / rel, committed, shallow=False):
            problems.append(f"data/{rel}: differs from what the tool writes (run tools/{TOOL})")
    for folder in OWNED:
        for p in sorted((repo / "data" / folder).rglob("*")):
            if p.is_file() and p.relative_to(repo / "data") not in written:
                problems.append(f"{p.relative_to(repo)}: no longer written by the tool")
    if TOOL == "make-stage":
        # One stage by name writes its own scene and none of another's; a name of no stage stops it.
        with tempfile.TemporaryDirectory() as one:
            r = subprocess.run([sys.executable, str(repo / "tools" / TOOL), "2_studioApt", one],
                               capture_output=True, text=True)
            scenes = sorted(p.name for p in pathlib.Path(one, "scenes").glob("*.json"))
            if r.returncode != 0 or scenes != ["2_studioApt.json"]:
                problems.append(f"make-stage 2_studioApt: exit {r.returncode}, scenes {scenes}\n{r.stderr}")
        r = subprocess.run([sys.executable, str(repo / "tools" / TOOL), "9_nowhere", d], capture_output=True, text=True)
        if r.returncode != 2 or "9_nowhere" not in r.stderr:
            problems.append(f"make-stage 9_nowhere: exit {r.returncode}: {r.stderr}")
    for line in problems:
        print(line)
    print(f"{TOOL}: {len(written)} file(s) compared, {len(problems)} problem(s)")
    sys.exit(1 if problems else 0)
