#!/usr/bin/env python3
"""Runs tarrowick headless for a few frames with a screenshot and checks the PNG it writes.

usage: check_screenshot.py TARROWICK OUT.png [--min-colours N]
"""
import os
import struct
import subprocess
import sys
import zlib


def fail(msg):
    print("check_screenshot: " + msg, file=sys.stderr)
    sys.exit(1)


def decode(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG file")
    pos, idat, ihdr = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            fail("bad CRC in chunk %r" % kind)
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    if not ihdr:
        fail("no IHDR")
    width, height, depth, colour, _, _, interlace = ihdr
    if depth != 8 or colour not in (2, 6) or interlace:
        fail("unexpected format: depth %d colour type %d interlace %d" % (depth, colour, interlace))
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * bpp
    if len(raw) != height * (stride + 1):
        fail("pixel data has the wrong size")
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
            elif f != 0:
                fail("bad filter type %d" % f)
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def main():
    if len(sys.argv) < 3:
        fail(__doc__)
    exe, out = sys.argv[1], sys.argv[2]
    min_colours = int(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] == "--min-colours" else 1
    if os.path.exists(out):
        os.remove(out)
    run = subprocess.run([exe, "--headless", "--frames", "3", "--scene", "sample", "--screenshot", out], capture_output=True, text=True)
    sys.stdout.write(run.stdout)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        fail("tarrowick exited with %d" % run.returncode)
    if not os.path.exists(out):
        fail("no screenshot written")
    with open(out, "rb") as f:
        width, height, bpp, rows = decode(f.read())
    if width <= 0 or height <= 0:
        fail("empty picture")
    colours = set()
    for row in rows[::max(1, height // 64)]:
        for x in range(0, width * bpp, bpp * max(1, width // 64)):
            colours.add(row[x:x + bpp])
    if len(colours) < min_colours:
        fail("only %d colour(s) in the picture, expected at least %d" % (len(colours), min_colours))
    print("check_screenshot: %dx%d, %d colour(s) sampled" % (width, height, len(colours)))


if __name__ == "__main__":
    main()
