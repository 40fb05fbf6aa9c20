#!/usr/bin/env python3
"""tools/make-floors-stage reproduces the committed two-floor test stage of tests/data/floors byte for
byte, and writes every file of that folder."""
import filecmp, pathlib, subprocess, sys, tempfile

repo = pathlib.Path(__file__).resolve().parents[2]
with tempfile.TemporaryDirectory() as d:
    out = pathlib.Path(d)
    r = subprocess.run([sys.executable, str(repo / "tools" / "make-floors-stage"), "--out", str(out)],
                       capture_output=True, text=True)
    if r.returncode != 0:
        print(r.stdout + r.stderr)
        sys.exit(1)
    written = sorted(p.name for p in out.iterdir())
    committed = sorted(p.name for p in (repo / "tests/data/floors").iterdir())
    problems = [f"tests/data/floors/{n}: written but not committed" for n in written if n not in committed]
    problems += [f"tests/data/floors/{n}: no longer written by the tool" for n in committed if n not in written]
    problems += [f"tests/data/floors/{n}: differs from what tools/make-floors-stage writes" for n in written
                 if n in committed and not filecmp.cmp(out / n, repo / "tests/data/floors" / n, shallow=False)]
    for p in problems:
        print(p)
    print(f"make-floors-stage: {len(written)} file(s) compared, {len(problems)} problem(s)")
    sys.exit(1 if problems else 0)
