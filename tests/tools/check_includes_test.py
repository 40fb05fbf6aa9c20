#!/usr/bin/env python3
"""The include checker passes a clean tree and fails each kind of planted bad include."""
import pathlib, subprocess, sys, tempfile

tool = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-includes"
cases = [  # (file, line, should pass)
    ("engine/core/a.cpp", '#include "engine/math/vector.h"', True),
    ("stage/a.cpp", '#include "grid/zoneScript.h"', True),
    ("grid/a.cpp", '#include "stage/stageServices.h"', True),
    ("engine/core/a.cpp", '#include "grid/zoneScript.h"', False),
    ("engine/math/a.h", '#include "engine/core/fields.h"', False),
    ("engine/render/a.cpp", '#include <SDL2/SDL.h>', False),
    ("engine/platform/a.cpp", '#include <SDL2/SDL.h>', True),
    ("grid/a.cpp", '#include "stage/gameScript.h"', False),
    ("input/a.cpp", '#include "state/saveData.h"', False),
    ("grid/a.cpp", '#include "props/boxScript.h"', True),  # grid and props share a layer
    ("props/a.cpp", '#include "input/vibrationScript.h"', False),
    # Relative includes are checked as the file they name.
    ("grid/a.cpp", '#include "../stage/gameScript.h"', False),
    ("grid/a.cpp", '#include "../props/boxScript.h"', True),
    ("grid/a.cpp", '#include "../../tools/x.h"', False),  # outside the source tree
    ("engine/render/a.cpp", '#include "../ui/graphic.h"', False),
    # The engine's own layers.
    ("engine/render/a.cpp", '#include "engine/ui/graphic.h"', False),
    ("engine/ui/a.cpp", '#include "engine/render/sprite.h"', True),
    ("engine/math/a.h", '#include "engine/render/sprite.h"', False),
    ("engine/core/a.h", '#include "engine/io/files.h"', False),
    ("engine/ui/a.cpp", '#include "engine/platform/input.h"', True),  # the input state is low
    ("engine/ui/a.cpp", '#include "engine/platform/app.h"', False),
    ("engine/platform/input.cpp", '#include "engine/render/sprite.h"', False),
    ("engine/platform/app.cpp", '#include "engine/ui/graphic.h"', True),
    # Video decoding stays in the media and platform folders.
    ("engine/media/a.cpp", '#include <libavcodec/avcodec.h>', True),
    ("engine/platform/a.cpp", '#include <libavformat/avformat.h>', True),
    ("engine/render/a.cpp", '#include <libswscale/swscale.h>', False),
    ("title/a.cpp", '#include <libavutil/frame.h>', False),
    ("engine/media/a.cpp", '#include <gif_lib.h>', True),
    ("stage/a.cpp", '#include <gif_lib.h>', False),
    ("engine/io/a.cpp", '#include <libimagequant.h>', False),
    ("engine/media/a.cpp", '#include "engine/render/framebuffer.h"', True),
    ("engine/media/a.cpp", '#include "engine/ui/graphic.h"', False),
    # The start-up chain sits with the screens, above the stage.
    ("title/a.cpp", '#include "ui/frontendUIScript.h"', True),
    ("title/a.cpp", '#include "stage/stageLaunch.h"', True),
    ("stage/a.cpp", '#include "title/gameLoaderScript.h"', False),
]
failed = 0
for rel, line, ok in cases:
    with tempfile.TemporaryDirectory() as d:
        src = pathlib.Path(d) / "src"
        (src / rel).parent.mkdir(parents=True)
        (src / rel).write_text(line + "\n")
        (src / "main.cpp").write_text("int main() {}\n")
        r = subprocess.run([sys.executable, str(tool), "--src", str(src), "--allow", str(pathlib.Path(d) / "none")],
                           capture_output=True, text=True)
        if (r.returncode == 0) != ok:
            print(f"{rel}: {line}: expected {'pass' if ok else 'failure'}, got exit {r.returncode}\n{r.stdout}")
            failed += 1
with tempfile.TemporaryDirectory() as d:  # nothing to check is a failure, not a pass
    r = subprocess.run([sys.executable, str(tool), "--src", d], capture_output=True, text=True)
    if r.returncode == 0:
        print("an empty tree passed")
        failed += 1
print(f"{len(cases) + 1 - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
