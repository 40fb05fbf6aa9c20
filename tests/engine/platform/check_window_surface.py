#!/usr/bin/env python3
"""Runs tarrowick on SDL's dummy video driver, which has no GL, so frames go into the window surface;
the driver saves each surface update as a BMP. The last one must show the last frame exactly: the
screenshot of the same run, channel for channel, row for row.

usage: check_window_surface.py TARROWICK WORKDIR
"""
import glob
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import decode  # noqa: E402


def fail(msg):
    print("check_window_surface: " + msg, file=sys.stderr)
    sys.exit(1)


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        fail("%s is not a BMP" % path)
    offset = struct.unpack("<I", data[10:14])[0]
    width, height = struct.unpack("<ii", data[18:26])
    bpp = struct.unpack("<H", data[28:30])[0] // 8
    if bpp not in (3, 4):
        fail("unexpected BMP depth %d" % (bpp * 8))
    stride = (width * bpp + 3) & ~3
    rows = []
    for y in range(abs(height)):
        src = y if height < 0 else abs(height) - 1 - y  # bottom-up unless the height is negative
        line = data[offset + src * stride:offset + src * stride + width * bpp]
        rgb = bytearray(width * 3)  # BMP keeps blue first
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::bpp], line[1::bpp], line[0::bpp]
        rows.append(bytes(rgb))
    return width, abs(height), rows


def main():
    if len(sys.argv) < 3:
        fail(__doc__)
    exe, work = os.path.abspath(sys.argv[1]), sys.argv[2]
    os.makedirs(work, exist_ok=True)
    for old in glob.glob(os.path.join(work, "*.bmp")) + glob.glob(os.path.join(work, "*.png")):
        os.remove(old)
    shot = os.path.join(work, "last.png")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_VIDEO_DUMMY_SAVE_FRAMES="1")
    run = subprocess.run([exe, "--frames", "4", "--scene", "sample", "--screenshot", shot], capture_output=True, text=True, env=env, cwd=work)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        fail("tarrowick exited with %d" % run.returncode)
    if "presenting into the window surface" not in run.stdout + run.stderr:
        fail("the start-up line does not say the window surface presents")
    frames = sorted(glob.glob(os.path.join(work, "*.bmp")))
    if not frames:
        fail("the window surface was never updated")
    width, height, bpp, png_rows = decode(open(shot, "rb").read())
    bw, bh, bmp_rows = read_bmp(frames[-1])
    if (bw, bh) != (width, height):
        fail("window %dx%d, frame %dx%d: expected scale 1" % (bw, bh, width, height))
    for y in range(height):
        want = bytearray(width * 3)
        want[0::3], want[1::3], want[2::3] = png_rows[y][0::bpp], png_rows[y][1::bpp], png_rows[y][2::bpp]
        if bmp_rows[y] != bytes(want):
            fail("row %d of the window differs from the frame" % y)
    print("check_window_surface: %d update(s), the last one matches the %dx%d frame" % (len(frames), width, height))


main()
