#!/usr/bin/env python3
"""Every tool in tools/ answers --help with its usage, whose first paragraph after the usage line
is whole (it ends a sentence), and refuses a wrong argument, without touching anything (run from
an empty folder, which must stay empty). validate-data also fails when it finds nothing to check.
The data generators refuse an output folder that is not one, and one they cannot write into, with
one line and exit 2."""
import os
import pathlib
import subprocess
import sys
import tempfile

tools = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2] / "tools")
failures = []
names = sorted(p.name for p in tools.iterdir() if p.is_file() and os.access(p, os.X_OK))
if not names:
    failures.append(f"no tools found in {tools}")
with tempfile.TemporaryDirectory() as empty:
    def run(*args):
        return subprocess.run([str(tools / args[0]), *args[1:]], cwd=empty, capture_output=True, text=True, timeout=60)

    for name in names:
        r = run(name, "--help")
        if r.returncode != 0 or "usage" not in r.stdout.lower():
            failures.append(f"{name} --help: exit {r.returncode}, no usage on stdout:\n{r.stdout}{r.stderr}")
        else:
            # The paragraph after the usage block: argparse's description, or a shell tool's text.
            paragraphs = [p.strip() for p in r.stdout.split("\n\n") if p.strip()]
            first = paragraphs[1] if len(paragraphs) > 1 else ""
            if not first or first[-1] not in ".:)":
                failures.append(f"{name} --help: its description stops mid-sentence: ...{first[-60:]!r}")
        r = run(name, "--no-such-option")
        if r.returncode == 0:
            failures.append(f"{name} --no-such-option: accepted (exit 0):\n{r.stdout}{r.stderr}")
        elif not r.stderr.strip():
            failures.append(f"{name} --no-such-option: refused without a word on stderr")
        left = os.listdir(empty)
        if left:
            failures.append(f"{name}: left {left} in the folder it ran in")
    # Generators given a bad output folder: a file in its place, a folder that is not there, and
    # a folder with a file where the generator's subfolder goes.
    pathlib.Path(empty, "a-file").write_text("x")
    pathlib.Path(empty, "blocked").mkdir()
    pathlib.Path(empty, "blocked", "sprites").write_text("x")
    for name in ("make-stage", "make-sticker-art"):
        for out in ("a-file", "missing", "blocked"):
            r = run(name, str(pathlib.Path(empty, out)))
            lines = r.stderr.strip().splitlines()
            if r.returncode != 2 or len(lines) != 1 or "Traceback" in r.stderr:
                failures.append(f"{name} {out}: exit {r.returncode}, wanted 2 with one line:\n{r.stderr}")
    for junk in ("a-file", "blocked/sprites", "blocked"):
        p = pathlib.Path(empty, junk)
        p.rmdir() if p.is_dir() else p.unlink()
    r = run("validate-data", empty)
    if r.returncode == 0:
        failures.append(f"validate-data on an empty folder passed:\n{r.stdout}")
for f in failures:
    print("FAIL:", f)
print(f"check_tools: {len(names)} tools, {len(failures)} problem(s)")
sys.exit(1 if failures else 0)
