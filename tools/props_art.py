"""Art of the devices, props and ambient scenery, for the stage tool and the props test room: the
tape deck's playing frames, the puzzle cube's six twists, the whiteboard's clean and drawn boards
with their draw and erase frames per wall, a rain drop, traffic cars, a parallax skyline and a
window mask. Every function returns (name, Canvas) pairs; `sheet` packs pairs into one PNG and its
sidecar. Deterministic: the same calls give the same bytes.

    import props_art            # with tools/ on sys.path
    png, sidecar = props_art.sheet(props_art.tape_deck("itemTapeDeck") + props_art.rain())
"""
import math

from artlib import PPU, Canvas, png_bytes, shade

DECK = (70, 72, 84, 255)
REEL = (210, 205, 190, 255)
HUB = (40, 40, 48, 255)
CUBE = [(220, 60, 60, 255), (250, 200, 50, 255), (60, 160, 80, 255), (60, 110, 210, 255), (245, 245, 245, 255),
        (240, 130, 40, 255)]
BOARD = (246, 246, 240, 255)
FRAME = (150, 150, 160, 255)
INK = (40, 90, 200, 255)
DROP = (190, 210, 240, 255)
CAR_COLOURS = [(200, 60, 50, 255), (60, 110, 190, 255), (235, 235, 230, 255), (60, 60, 66, 255)]
SKY = (120, 140, 170, 255)
MASK = (255, 255, 255, 255)
POSES = ("normal", "flipped")


def _box(c, x0, y0, x1, y1, colour):
    c.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour)


def _deck(turn):
    c = Canvas(-14, 0, 28, 16)
    c.polygon([(-14, 2), (0, -5 + 5), (14, 2), (14, 12), (0, 5 + 5), (-14, 12)], DECK)
    for cx in (-6, 6):
        c.ellipse(cx, 8, 3.5, 2.5, REEL)
        # The hub's notch turns a quarter each frame.
        a = turn * math.pi / 2
        c.ellipse(cx + math.cos(a) * 1.5, 8 + math.sin(a) * 1.0, 1.0, 1.0, HUB)
    c.rim(shade(DECK, 0.6))
    return c


def tape_deck(item, frames=4):
    """The deck's playing frames per pose: "<item>_play_<pose>_<k>" (the flipped pose mirrored)."""
    out = []
    for k in range(frames):
        c = _deck(k)
        out.append((f"{item}_play_normal_{k}", c))
        out.append((f"{item}_play_flipped_{k}", c.mirrored()))
    return out


def puzzle_cube(item, frames=6):
    """The cube's twist frames "<item>_<k>": the top layer turns and the faces mix, solved at the last."""
    out = []
    for k in range(frames):
        c = Canvas(-8, 0, 16, 16)
        for row in range(3):
            for col in range(3):
                solved = k == frames - 1
                colour = CUBE[0 if solved else (row * 3 + col + k) % len(CUBE)]
                x0, y0 = -7 + col * 5, 1 + row * 5
                _box(c, x0, y0, x0 + 4, y0 + 4, colour)
        c.rim((20, 20, 24, 255))
        out.append((f"{item}_{k}", c))
    return out


def _board(wall, strokes):
    c = Canvas(-14, -10, 28, 20)
    rise = 7 if wall == "Left" else -7  # wall art leans with its wall
    c.polygon([(-13, -9 - rise), (13, -9 + rise), (13, 9 + rise), (-13, 9 - rise)], BOARD)
    for s in range(strokes):
        x = -10 + s * 3
        _box(c, x, -2 + (rise * x) / 13, x + 2, 2 + (rise * x) / 13, INK)
    c.rim(FRAME)
    return c


def whiteboard(item, strokes=6):
    """The boards per wall ("Left", "Right"): "<item>_Clean_<wall>", "<item>_Drawn_<wall>" and the
    frames "<item>_draw_<wall>_<k>", "<item>_erase_<wall>_<k>" (k < strokes)."""
    out = []
    for wall in ("Left", "Right"):
        out.append((f"{item}_Clean_{wall}", _board(wall, 0)))
        out.append((f"{item}_Drawn_{wall}", _board(wall, strokes)))
        out += [(f"{item}_draw_{wall}_{k}", _board(wall, k + 1)) for k in range(strokes)]
        out += [(f"{item}_erase_{wall}_{k}", _board(wall, strokes - 1 - k)) for k in range(strokes)]
    return out


def rain():
    """One rain drop, "rain_drop", slanting right (the rain mirrors it)."""
    c = Canvas(-1, 0, 3, 6)
    c.polygon([(-1, 0), (0, 0), (2, 6), (1, 6)], DROP)
    return [("rain_drop", c)]


def cars(count=4):
    """Car sprites "car_<k>" seen from the side, facing right."""
    out = []
    for k in range(count):
        colour = CAR_COLOURS[k % len(CAR_COLOURS)]
        c = Canvas(-10, 0, 20, 9)
        _box(c, -10, 2, 10, 5, colour)
        _box(c, -5, 5, 5 - (k % 2) * 2, 8, shade(colour, 0.85))
        c.ellipse(-6, 2, 2, 2, (25, 25, 25, 255))
        c.ellipse(6, 2, 2, 2, (25, 25, 25, 255))
        out.append((f"car_{k}", c))
    return out


def parallax(width=120, height=50):
    """A skyline layer, "parallax_city", wider than the window so that it can slide."""
    c = Canvas(-width // 2, -height // 2, width, height)
    x = -width // 2
    k = 0
    while x < width // 2:
        w = 8 + (k * 7) % 9
        h = 14 + (k * 13) % 22
        _box(c, x, -height // 2, x + w - 1, -height // 2 + h, shade(SKY, 0.8 + 0.05 * (k % 3)))
        x += w
        k += 1
    return [("parallax_city", c)]


def window_mask(width=40, height=30):
    """The sprite mask of a window, "window_mask": what rain, cars and the skyline show through."""
    c = Canvas(-width // 2, -height // 2, width, height)
    _box(c, -width // 2, -height // 2, width // 2, height // 2, MASK)
    return [("window_mask", c)]


def sheet(pairs):
    """Packs (name, Canvas) pairs into one row: the PNG bytes and the sidecar (pivots from each
    canvas, rects from the top-left)."""
    width = sum(c.w for _, c in pairs)
    height = max(c.h for _, c in pairs)
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]
    entries, left = [], 0
    for name, c in pairs:
        for r in range(c.h):
            rows[r][left:left + c.w] = c.px[r]
        entries.append({"name": name, "rect": [left, 0, c.w, c.h], "pivot": c.pivot()})
        left += c.w
    return png_bytes(width, height, rows), {"pixelsPerUnit": PPU, "sprites": entries}
