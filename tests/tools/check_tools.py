#!/usr/bin/env python3
"""Every tool in tools/ answers --help with its usage and refuses a wrong argument, without
touching anything (run from an empty folder, which must stay empty). validate-data also fails
when it finds nothing to check."""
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
        r = run(name, "--no-such-option")
        if r.returncode == 0:
            failures.append(f"{name} --no-such-option: accepted (exit 0):\n{r.stdout}{r.stderr}")
        elif not r.stderr.strip():
            failures.append(f"{name} --no-such-option: refused without a word on stderr")
        left = os.listdir(empty)
        if left:
            failures.append(f"{name}: left {left} in the folder it ran in")
    r = run("validate-data", empty)
    if r.returncode == 0:
        failures.append(f"validate-data on an empty folder passed:\n{r.stdout}")
for f in failures:
    print("FAIL:", f)
print(f"check_tools: {len(names)} tools, {len(failures)} problem(s)")
sys.exit(1 if failures else 0)
