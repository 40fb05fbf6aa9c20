#!/usr/bin/env python3
"""tools/check-format fails on a file laid out against .clang-format (naming it, and only it),
passes a laid-out one, and --fix rewrites the first so that the check then passes."""
import pathlib, shutil, subprocess, sys, tempfile

tool = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-format"
if not shutil.which("clang-format"):
    print("check_format_test: clang-format is not installed (tools/install-deps test)")
    sys.exit(1)
problems = []
with tempfile.TemporaryDirectory(prefix="check-format-") as d:
    good, bad = pathlib.Path(d, "good.cpp"), pathlib.Path(d, "bad.h")
    good.write_text("int Twice(int x) { return 2 * x; }\n")
    bad.write_text("int  Twice( int x ){\n  return 2*x;}\n")
    run = lambda *a: subprocess.run([sys.executable, str(tool), *a], capture_output=True, text=True)
    r = run(d)
    if r.returncode != 1 or "bad.h" not in r.stdout or "good.cpp" in r.stdout:
        problems.append(f"the check of one bad file: exit {r.returncode}\n{r.stdout}{r.stderr}")
    if run(str(good)).returncode != 0:
        problems.append("a laid-out file failed the check")
    r = run("--fix", d)
    if r.returncode != 0 or good.read_text() != "int Twice(int x) { return 2 * x; }\n":
        problems.append(f"--fix: exit {r.returncode}, or it touched the laid-out file\n{r.stdout}{r.stderr}")
    r = run(d)
    if r.returncode != 0:
        problems.append(f"still failing after --fix:\n{r.stdout}{bad.read_text()}")
    if sorted(p.name for p in pathlib.Path(d).iterdir()) != ["bad.h", "good.cpp"]:
        problems.append(f"left behind: {sorted(p.name for p in pathlib.Path(d).iterdir())}")
    empty = pathlib.Path(d, "empty")
    empty.mkdir()
    if run(str(empty)).returncode != 2:
        problems.append("a folder without C++ files passed")
for p in problems:
    print("FAIL:", p)
print(f"check_format_test: {len(problems)} problem(s)")
sys.exit(1 if problems else 0)
