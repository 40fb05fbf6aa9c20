#!/usr/bin/env python3
"""tools/make-props-room reproduces the committed props room of tests/data/props byte for byte, and
writes every file of that folder."""
import filecmp, pathlib, subprocess, sys, tempfile

repo = pathlib.Path(__file__).resolve().parents[2]
folder = "tests/data/props"
with tempfile.TemporaryDirectory() as d:
    out = pathlib.Path(d)
    (out / "tests" / "data").mkdir(parents=True)
    r = subprocess.run([sys.executable, str(repo / "tools" / "make-props-room"), str(out)], capture_output=True, text=True)
    if r.returncode != 0:
        print(r.stdout + r.stderr)
        sys.exit(1)
    written = sorted(p.name for p in (out / folder).iterdir())
    committed = sorted(p.name for p in (repo / folder).iterdir())
    problems = [f"{folder}/{n}: written but not committed" for n in written if n not in committed]
    problems += [f"{folder}/{n}: no longer written by the tool" for n in committed if n not in written]
    problems += [f"{folder}/{n}: differs from what tools/make-props-room writes" for n in written
                 if n in committed and not filecmp.cmp(out / folder / n, repo / folder / n, shallow=False)]
    for p in problems:
        print(p)
    print(f"make-props-room: {len(written)} file(s) compared, {len(problems)} problem(s)")
    sys.exit(1 if problems else 0)
