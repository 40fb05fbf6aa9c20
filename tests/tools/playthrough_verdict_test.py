#!/usr/bin/env python3
"""tools/playthrough's verdict over what the game said: a stand-in game prints the driver's lines, and the
tool must pass a clean run and fail, naming the stage, each way a run goes wrong."""
import pathlib, re, shlex, subprocess, sys, tempfile

root = pathlib.Path(__file__).resolve().parents[2]
tool = root / "tools" / "playthrough"
stages = sorted((p.stem for p in (root / "data" / "scenes").iterdir() if re.match(r"^[1-8]_\w+\.json$", p.name)),
                key=lambda n: int(n.split("_")[0]))


def line(scene, photo="yes", sticker="yes"):
    return f"drive: stage {scene} finished: time 12.5 s, items 7, stickers 1, photo {photo}, completion sticker {sticker}"


every = [line(s) for s in stages]
cases = [  # (name, stdout lines, stderr lines, exit code, should pass, text the verdict names)
    ("clean run", every + ["drive: done"], ["warning: /x/data/main.sav not found"], 0, True, None),
    ("no completion sticker authored", [line(s, sticker="none") for s in stages], [], 0, True, None),
    ("stuck", every[:1] + [f"drive: stuck in {stages[-1]} at: a box never emptied (room Hall)"], [], 3, False,
     f"stuck in {stages[-1]} at: a box never emptied"),
    ("a stage missing", every[:-1], [], 0, False, f"{stages[-1]}: not finished"),
    ("no photo", every[:-1] + [line(stages[-1], photo="no")], [], 0, False, "holds no photo"),
    ("sticker not unlocked", every[:-1] + [line(stages[-1], sticker="no")], [], 0, False, "completion sticker"),
    ("warned", every, ["warning: [Game] Event: no operation 'X' on Game"], 4, False, "warned 1 times"),
    ("known warning allowed", every, ["warning: [Spawner] star couldn't be spawned!"], 4, True, None,
     ["--allow-warning", "star couldn't be spawned"]),
    ("crashed", every, ["Segmentation fault"], 139, False, "exit code 139"),
]

failures = 0
with tempfile.TemporaryDirectory(prefix="playthrough-verdict-") as tmp:
    for i, (name, out, err, code, should_pass, names, *extra) in enumerate(cases):
        game = pathlib.Path(tmp) / f"game{i}"
        script = "#!/bin/sh\n" + "".join(f"echo {shlex.quote(l)}\n" for l in out) + \
                 "".join(f"echo {shlex.quote(l)} >&2\n" for l in err) + f"exit {code}\n"
        game.write_text(script)
        game.chmod(0o755)
        run = subprocess.run([sys.executable, str(tool), "--game", str(game)] + (extra[0] if extra else []), capture_output=True, text=True)
        passed = run.returncode == 0
        said = run.stdout + run.stderr
        if passed != should_pass or (names and names not in said):
            failures += 1
            print(f"FAIL {name}: exit {run.returncode}\n{said}")
        if should_pass and f"{stages[0]}: time played 12.5 s, items placed 7, stickers earned 1" not in run.stdout:
            failures += 1
            print(f"FAIL {name}: no line for {stages[0]}\n{run.stdout}")
print(f"{len(cases) - failures} of {len(cases)} verdicts right" if failures else "every verdict right")
sys.exit(1 if failures else 0)
