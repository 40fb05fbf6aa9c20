#!/usr/bin/env python3
"""tools/make-carry-test reproduces the committed carry-over pair of tests/data/carry byte for byte,
and writes every file of that folder."""
import filecmp, pathlib, subprocess, sys, tempfile

repo = pathlib.Path(__file__).resolve().parents[2]
with tempfile.TemporaryDirectory() as d:
    out = pathlib.Path(d)
    (out / "tests" / "data").mkdir(parents=True)
    r = subprocess.run([sys.executable, str(repo / "tools" / "make-carry-test"), str(out)], capture_output=True, text=True)
    if r.returncode != 0:
        print(r.stdout + r.stderr)
        sys.exit(1)
    written = sorted(p.name for p in (out / "tests/data/carry").iterdir())
    committed = sorted(p.name for p in (repo / "tests/data/carry").iterdir())
    problems = [f"tests/data/carry/{n}: written but not committed" for n in written if n not in committed]
    problems += [f"tests/data/carry/{n}: no longer written by the tool" for n in committed if n not in written]
    problems += [f"tests/data/carry/{n}: differs from what tools/make-carry-test writes" for n in written
                 if n in committed and not filecmp.cmp(out / "tests/data/carry" / n, repo / "tests/data/carry" / n, shallow=False)]
    for p in problems:
        print(p)
    print(f"make-carry-test: {len(written)} file(s) compared, {len(problems)} problem(s)")
    sys.exit(1 if problems else 0)
