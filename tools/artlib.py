"""Shared helpers of the art tools: RGBA canvases drawn in world pixels, PNG writing and sprite
sheets with their JSON sidecars (the engine's format: rects from the top-left, pivots normalised
from the rect's bottom-left, outlines in rect pixels, y down).

Everything here is deterministic: the same drawing calls give the same bytes.
"""
import importlib.machinery
import importlib.util
import json
import pathlib
import struct
import sys
import zlib

PPU = 100
CLEAR = (0, 0, 0, 0)
WRITTEN = []  # every file written by this run, in order


def write_file(path, data):
    """Writes bytes or text to path (its folders made as needed) and records it in WRITTEN."""
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        path.write_text(data, encoding="utf-8")
    else:
        path.write_bytes(data)
    WRITTEN.append(path)


def output_folder(prog, out):
    """The folder a generator writes into; anything but an existing folder stops the tool with one
    line and exit 2, before anything is written."""
    out = pathlib.Path(out)
    if not out.is_dir():
        print(f"{prog}: {out} is not a folder", file=sys.stderr)
        sys.exit(2)
    return out


def run(prog, main, out, report=False):
    """Runs a generator's main: a file it cannot write stops it with one line and exit 2 (no
    traceback); with report, the files written are listed by folder under out."""
    try:
        main()
    except OSError as e:
        where = e.filename if e.filename else out
        print(f"{prog}: cannot write {where}: {e.strerror or e}", file=sys.stderr)
        sys.exit(2)
    if report:
        folders = {}
        for path in WRITTEN:
            try:
                rel = path.relative_to(out)
            except ValueError:
                rel = path
            folders.setdefault(rel.parent.as_posix(), []).append(rel.name)
        print(f"{prog}: wrote {len(WRITTEN)} file(s) under {out}")
        for folder, names in sorted(folders.items()):
            print(f"  {folder}/: {', '.join(sorted(names))}")


def png_bytes(width, height, rows):
    """An 8-bit RGBA PNG of `rows` (top first, each a list of (r, g, b, a))."""
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_json(path, data, indent=1):
    write_file(path, json.dumps(data, indent=indent) + "\n")


def shade(c, f):
    return tuple(min(255, max(0, int(round(v * f)))) for v in c[:3]) + (c[3],)


class Canvas:
    """An RGBA picture whose pixels are addressed in world pixels (x right, y up) around a pivot.

    The canvas covers x in [left, left + w) and y in [bottom, bottom + h); the pivot (0, 0) is the
    point that lands on the object's position. Shapes are filled at pixel centres."""

    def __init__(self, left, bottom, w, h):
        self.left, self.bottom, self.w, self.h = left, bottom, w, h
        self.px = [[CLEAR] * w for _ in range(h)]

    def put(self, col, row, c):
        if 0 <= col < self.w and 0 <= row < self.h:
            self.px[row][col] = c

    def get(self, col, row):
        return self.px[row][col]

    def centre(self, col, row):
        """World-pixel centre of a texel."""
        return self.left + col + 0.5, self.bottom + self.h - row - 0.5

    def polygon(self, pts, colour, fn=None):
        """Fills a convex or concave polygon (even-odd) given in world pixels; `fn(x, y)` may
        give the colour per texel instead."""
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        c0 = max(0, int(min(xs) - self.left) - 1)
        c1 = min(self.w, int(max(xs) - self.left) + 2)
        r0 = max(0, int(self.bottom + self.h - max(ys)) - 1)
        r1 = min(self.h, int(self.bottom + self.h - min(ys)) + 2)
        n = len(pts)
        for row in range(r0, r1):
            y = self.bottom + self.h - row - 0.5
            cuts = []
            for i in range(n):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                if (ay <= y < by) or (by <= y < ay):
                    cuts.append(ax + (y - ay) * (bx - ax) / (by - ay))
            cuts.sort()
            for k in range(0, len(cuts) - 1, 2):
                for col in range(c0, c1):
                    x = self.left + col + 0.5
                    if cuts[k] <= x < cuts[k + 1]:
                        self.px[row][col] = fn(x, y) if fn else colour

    def ellipse(self, cx, cy, rx, ry, colour):
        for row in range(self.h):
            y = self.bottom + self.h - row - 0.5
            for col in range(self.w):
                x = self.left + col + 0.5
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.px[row][col] = colour

    def rim(self, colour, inside=False):
        """Draws a one-texel line on the edge of the opaque shape: outside it, or on its own
        edge texels when `inside`."""
        solid = [[p[3] > 0 for p in row] for row in self.px]
        for row in range(self.h):
            for col in range(self.w):
                near = [(col + dc, row + dr) for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1))]
                empty_near = any(not (0 <= c < self.w and 0 <= r < self.h) or not solid[r][c] for c, r in near)
                solid_near = any(0 <= c < self.w and 0 <= r < self.h and solid[r][c] for c, r in near)
                if inside and solid[row][col] and empty_near:
                    self.px[row][col] = colour
                elif not inside and not solid[row][col] and solid_near:
                    self.px[row][col] = colour

    def mirrored(self):
        """The picture mirrored about the pivot's vertical line."""
        m = Canvas(-(self.left + self.w), self.bottom, self.w, self.h)
        m.px = [list(reversed(row)) for row in self.px]
        return m

    def pivot(self):
        return [round(-self.left / self.w, 6), round(-self.bottom / self.h, 6)]


def load_outliner(tools_dir):
    """The outline tracer of tools/sprite-outlines, loaded as a module."""
    path = pathlib.Path(tools_dir) / "sprite-outlines"
    loader = importlib.machinery.SourceFileLoader("sprite_outlines", str(path))
    spec = importlib.util.spec_from_loader("sprite_outlines", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


class Sheet:
    """Named canvases packed into one PNG in rows (in the order added) with their sidecar."""

    def __init__(self, width=512, gap=1):
        self.width, self.gap = width, gap
        self.entries = []  # (name, canvas, outline?)

    def add(self, name, canvas, outline=True):
        if any(e[0] == name for e in self.entries):
            raise ValueError(f"sprite {name} added twice")
        self.entries.append((name, canvas, outline))
        return name

    def write(self, png_path, outliner=None, tolerance=1.0, cutoff=0.5):
        """Writes the sheet and its sidecar; sprites added with `outline` (the default) get physics
        outlines from `outliner` (the sprite-outlines module), the others an empty list, so that
        tools/sprite-outlines finds nothing left to fill."""
        x = y = row_h = 0
        placed = []
        for name, c, outline in self.entries:
            if c.w > self.width:
                raise ValueError(f"sprite {name} is wider than the sheet")
            if x + c.w > self.width:
                x, y, row_h = 0, y + row_h + self.gap, 0
            placed.append((name, c, outline, x, y))
            x += c.w + self.gap
            row_h = max(row_h, c.h)
        height = max(1, y + row_h)
        rows = [[CLEAR] * self.width for _ in range(height)]
        for _, c, _, sx, sy in placed:
            for r in range(c.h):
                rows[sy + r][sx:sx + c.w] = c.px[r]
        sprites = []
        for name, c, outline, sx, sy in placed:
            entry = {"name": name, "rect": [sx, sy, c.w, c.h], "pivot": c.pivot()}
            if not outline:
                entry["outlines"] = []  # none wanted: tools/sprite-outlines leaves it so
            elif outliner:
                entry["outlines"] = outliner.outlines_for(rows, (sx, sy, c.w, c.h), cutoff, tolerance)
            sprites.append(entry)
        png_path = pathlib.Path(png_path)
        write_file(png_path, png_bytes(self.width, height, rows))
        write_json(png_path.with_suffix(".json"), {"pixelsPerUnit": PPU, "sprites": sprites})
        return {e["name"]: e for e in sprites}


def game_loader():
    """The first object of every scene a run can start in: it makes the game-state service (with the
    input handler and the cursor) the first time any scene starts."""
    return {"name": "GameLoader", "components": [{"type": "gameLoaderScript", "m_load": ["templates/gameState.json"]}]}
