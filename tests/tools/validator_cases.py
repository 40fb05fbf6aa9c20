"""Runs the data validator over planted copies of the data and checks each verdict."""
import pathlib, subprocess, sys, tempfile

repo = pathlib.Path(__file__).resolve().parents[2]
tool = repo / "tools" / "validate-data"


def run(name, cases, plant):
    """cases: (what, change, text the report must hold or None for a pass; a text starting "warning: "
    must be in the report of a pass); plant(data folder, change) builds the planted data. Exits with the
    number of failures."""
    failed = 0
    for what, change, expected in cases:
        with tempfile.TemporaryDirectory() as d:
            data = pathlib.Path(d) / "data"
            plant(data, change)
            r = subprocess.run([sys.executable, str(tool), str(data)], capture_output=True, text=True)
            passes = expected is None or expected.startswith("warning: ")
            ok = (r.returncode == 0) == passes and (expected is None or expected in r.stdout)
            if not ok:
                print(f"{what}: exit {r.returncode}, expected {'a pass' if expected is None else repr(expected)}\n"
                      f"{r.stdout}")
                failed += 1
    print(f"{name}: {failed} failure(s)")
    sys.exit(1 if failed else 0)
