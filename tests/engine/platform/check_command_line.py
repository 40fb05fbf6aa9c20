#!/usr/bin/env python3
"""Runs the game's executable with command lines a player may type and checks what it answers:
the exit code, the lines it must print and the lines it must not. tools/play checks the same
command lines before its build and must refuse exactly those the game refuses.

usage: check_command_line.py TARROWICK
"""
import os
import pathlib
import resource
import shutil
import subprocess
import sys
import tempfile

FIRST = 'frames headless of scene "1_childRoom"'
NOT_A_STAGE = '"{}" is not a stage; the stages are 1_childRoom, 2_studioApt; starting "1_childRoom"'


def limit_writes():
    # Every write past the first byte fails (the shell's "ulimit -f 0").
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, resource.RLIM_INFINITY))


# (name, arguments, environment changes, exit code, texts that must show, texts that must not show,
#  limit the file size)
CASES = [
    # A stage name that is no stage warns, lists the stages and starts the first one.
    ("stage: a scene that is no stage", ["--stage", "sample"], {}, 0, [NOT_A_STAGE.format("sample"), FIRST], [], False),
    ("stage: no such scene", ["--stage", "nosuch"], {}, 0, [NOT_A_STAGE.format("nosuch"), FIRST], [], False),
    ("stage: the second stage", ["--stage", "2_studioApt"], {}, 0, ['frames headless of scene "2_studioApt"'],
     ["is not a stage"], False),
    ("stage: a path", ["--stage", "../x"], {}, 0, [NOT_A_STAGE.format("../x"), FIRST], [], False),
    ("stage: empty", ["--stage", ""], {}, 0, [NOT_A_STAGE.format(""), FIRST], [], False),
    # Words the game does not know stop it with the usage, whatever their form.
    ("a single-dash word", ["-x"], {}, 2, ["unknown argument \"-x\"", "usage:"], ["frames headless"], False),
    ("a bare word", ["bare"], {}, 2, ["unknown argument \"bare\"", "usage:"], ["frames headless"], False),
    ("a switch with its value glued on", ["--scene=sample"], {}, 2, ["unknown argument \"--scene=sample\"", "usage:"],
     ["frames headless"], False),
    # The start-up chain's words, in any case and with any dashes, and whatever follows "--".
    ("the start-up words", ["-SAFE", "uncapped", "--nopulse"], {}, 0, ['frames headless of scene "sample"'], ["usage:"],
     False),
    ("after --, anything", ["--", "-x", "bare", "--frame"], {}, 0, ['frames headless of scene "sample"'], ["usage:"],
     False),
    # A display variable naming no server: headless, saying so as when there is no display at all.
    ("a display that is not there", [], {"DISPLAY": ":59317", "WAYLAND_DISPLAY": None, "SDL_VIDEODRIVER": None}, 0,
     ["no display", "running headless", 'frames headless of scene "sample"'], ["window opened"], False),
    # A screenshot that cannot be written is an error, and the last line does not claim it.
    ("a screenshot that cannot be written", ["--screenshot", "{tmp}/a-file/shot.png"], {}, 1,
     ["Screenshot :", 'frames headless of scene "sample"'], ["screenshot written", ", screenshot"], False),
    # Under a file-size limit a write fails (the screenshot with an error) and the game is not killed.
    ("writes past the file-size limit", ["--screenshot", "{tmp}/shot.png"], {}, 1,
     ["Screenshot :", 'frames headless of scene "sample"'], ["screenshot written", ", screenshot"], True),
]


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    game = sys.argv[1]
    play = pathlib.Path(__file__).resolve().parents[3] / "tools" / "play"
    failures = 0
    for name, args, env_changes, code, want, unwanted, limited in CASES:
        tmp = tempfile.mkdtemp(prefix="tarrowick-cli-")
        try:
            pathlib.Path(tmp, "a-file").write_text("not a folder")
            env = dict(os.environ, TARROWICK_DATA_HOME=tmp)
            env.pop("SDL_VIDEODRIVER", None)
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
            for key, value in env_changes.items():
                if value is None:
                    env.pop(key, None)
                else:
                    env[key] = value
            # The run's own switches come first, so that a case's "--" ends the list after them.
            full = ["--frames", "2"]
            if "DISPLAY" not in env_changes:
                full.append("--headless")
            if "--stage" not in args:
                full += ["--scene", "sample"]
            full += [a.format(tmp=tmp) for a in args]
            r = subprocess.run([game] + full, env=env, capture_output=True, text=True, timeout=60,
                               preexec_fn=limit_writes if limited else None)
            out = r.stdout + r.stderr
            problems = []
            if r.returncode != code:
                problems.append(f"exit {r.returncode}, expected {code}")
            problems += [f"missing {w!r}" for w in want if w not in out]
            problems += [f"unexpected {u!r}" for u in unwanted if u in out]
            p = subprocess.run([str(play), "--check"] + full, capture_output=True, text=True, timeout=60)
            if p.returncode != (2 if code == 2 else 0):
                problems.append(f"tools/play --check answers {p.returncode}: {p.stderr.strip()[:200]}")
            if problems:
                failures += 1
                print(f"FAIL {name}: {' '.join(full)}: " + "; ".join(problems) + "\n" + out[-3000:])
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
    print(f"check_command_line: {len(CASES) - failures} of {len(CASES)} cases hold")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
