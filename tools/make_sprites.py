#!/usr/bin/env python3
"""Draws the interface sprites into content/ (RGBA PNG): the settings checkbox, ticked and not ticked,
the carrot beside the in-game carrot count, the power-up icons of the in-game display, the arrows of the
first-run hints and a round disc that badges are tinted from.

Pictures are drawn from rectangles and a thick line with soft edges, so running this again gives the
same bytes. Usage: tools/make_sprites.py [content folder]
"""
import math
import os
import struct
import sys
import zlib

SIZE = 64


def png(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a) bytes."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def coverage(d):
    """Opacity of a pixel whose centre lies d pixels inside (positive) an edge."""
    return max(0.0, min(1.0, d + 0.5))


def box_distance(x, y, inset, radius):
    """Signed distance inside a rounded square inset from the picture's edges."""
    half = SIZE / 2 - inset
    qx = abs(x - SIZE / 2) - (half - radius)
    qy = abs(y - SIZE / 2) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius
    return -outside


def tapered_distance(x, y, a, b, width_a, width_b):
    """Signed distance inside a line from a to b whose width runs from width_a to width_b."""
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    width = width_a + (width_b - width_a) * t
    return width / 2 - math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def segment_distance(x, y, a, b, width):
    return tapered_distance(x, y, a, b, width, width)


def picture(shade):
    """Rows from the top of SIZE x SIZE bytes; shade(x, y) gives the (r, g, b, a) floats at a pixel centre."""
    return [[tuple(int(round(c * 255)) for c in shade(i + 0.5, j + 0.5)) for i in range(SIZE)] for j in range(SIZE)]


def over(dst, src, alpha):
    """src over dst, both (r, g, b, a) floats 0..1."""
    a = alpha * src[3]
    out_a = a + dst[3] * (1 - a)
    if out_a == 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((src[i] * a + dst[i] * dst[3] * (1 - a)) / out_a for i in range(3)) + (out_a,)


def checkbox(ticked):
    frame = (0.16, 0.16, 0.2, 1.0)
    face = (1.0, 1.0, 1.0, 1.0)
    mark = (0.2, 0.7, 0.25, 1.0)

    def shade(x, y):
        px = (0.0, 0.0, 0.0, 0.0)
        px = over(px, frame, coverage(box_distance(x, y, 2, 10)))
        px = over(px, face, coverage(box_distance(x, y, 7, 6)))
        if ticked:
            d = max(segment_distance(x, y, (16, 33), (27, 45), 9), segment_distance(x, y, (27, 45), (49, 19), 9))
            px = over(px, mark, coverage(d))
        return px

    return picture(shade)


def carrot_shade(x, y, scale=1.0):
    """The carrot at a point of the 64-pixel picture, its edges as sharp as a picture scale times as big."""
    body = (1.0, 0.52, 0.1, 1.0)
    ridge = (0.78, 0.33, 0.05, 1.0)
    leaf = (0.25, 0.68, 0.22, 1.0)
    top, tip = (42, 22), (12, 56)  # rows from the top: the leaves up right, the tip down left
    leaves = [((43, 21), (50, 4)), ((43, 21), (60, 12)), ((43, 21), (60, 26))]
    # Short strokes across the body, each a fraction of the way from the top to the tip.
    ridges = [(0.25, 7), (0.45, 6), (0.65, 4)]
    ux, uy = tip[0] - top[0], tip[1] - top[1]
    length = math.hypot(ux, uy)
    nx, ny = -uy / length, ux / length
    px = (0.0, 0.0, 0.0, 0.0)
    for a, b in leaves:
        px = over(px, leaf, coverage(scale * tapered_distance(x, y, a, b, 8, 3)))
    inside = tapered_distance(x, y, top, tip, 24, 3)
    px = over(px, body, coverage(scale * inside))
    for t, half in ridges:
        cx, cy = top[0] + ux * t, top[1] + uy * t
        d = segment_distance(x, y, (cx + nx * half, cy + ny * half), (cx, cy), 2.5)
        px = over(px, ridge, coverage(scale * min(d, inside)))
    return px


def carrot():
    return picture(carrot_shade)


def rimmed(x, y, shape, rim, fill, rim_width):
    """A shape (shape(x, y, grow): signed distance inside it, grown by grow) in fill with a rim around it."""
    px = over((0.0, 0.0, 0.0, 0.0), rim, coverage(shape(x, y, rim_width)))
    return over(px, fill, coverage(shape(x, y, 0)))


def disc_distance(x, y, cx, cy, r):
    return r - math.hypot(x - cx, y - cy)


def disc():
    def shade(x, y):
        return over((0.0, 0.0, 0.0, 0.0), (1.0, 1.0, 1.0, 1.0), coverage(disc_distance(x, y, 32, 32, 30)))

    return picture(shade)


def magnet():
    red = (0.9, 0.12, 0.12, 1.0)
    steel = (0.88, 0.88, 0.92, 1.0)
    outline = (0.15, 0.05, 0.05, 1.0)

    def horseshoe(x, y, grow):
        # A ring's lower half and two straight arms up to the tips.
        ring = 9 + grow - abs(math.hypot(x - 32, y - 30) - 16) if y >= 30 else -1e9
        arms = max(segment_distance(x, y, (16, 30), (16, 8), 18 + 2 * grow),
                   segment_distance(x, y, (48, 30), (48, 8), 18 + 2 * grow))
        return max(ring, arms)

    def shade(x, y):
        px = rimmed(x, y, horseshoe, outline, red, 3)
        tips = max(segment_distance(x, y, (16, 4), (16, 14), 18), segment_distance(x, y, (48, 4), (48, 14), 18))
        return over(px, steel, coverage(min(tips, horseshoe(x, y, 0))))

    return picture(shade)


def shield():
    blue = (0.25, 0.62, 1.0, 1.0)
    rim = (0.06, 0.2, 0.45, 1.0)
    shine = (0.85, 0.95, 1.0, 1.0)

    def body(x, y, grow):
        # Flat top with rounded corners, sides curving in to a point at the bottom.
        if y < 30:
            return box_distance(x, y + 12, 8 - grow, 8)
        half = (26 + grow) * (1 - ((y - 30) / (30 + grow)) ** 1.6) if y < 60 + grow else -1
        return min(half - abs(x - 32), 60 + grow - y)

    def shade(x, y):
        px = rimmed(x, y, body, rim, blue, 3)
        return over(px, shine, coverage(min(segment_distance(x, y, (22, 14), (22, 36), 5), body(x, y, 0))))

    return picture(shade)


def glider():
    wing = (0.98, 0.98, 1.0, 1.0)
    rim = (0.1, 0.35, 0.2, 1.0)
    fold = (0.55, 0.8, 0.6, 1.0)
    nose, left, right, tail = (58, 12), (6, 30), (26, 58), (28, 34)

    def inside(x, y, grow):
        # A paper dart: the triangle nose-left-right, notched at the tail.
        def edge(a, b):
            ex, ey = b[0] - a[0], b[1] - a[1]
            return ((x - a[0]) * ey - (y - a[1]) * ex) / math.hypot(ex, ey)
        tri = min(edge(nose, left), edge(left, right), edge(right, nose))
        return tri + grow

    def shade(x, y):
        px = rimmed(x, y, inside, rim, wing, 2.5)
        return over(px, fold, coverage(min(segment_distance(x, y, nose, tail, 3), inside(x, y, 0))))

    return picture(shade)


def arrow(direction):
    """A fat white arrow with a dark rim, pointing right, turned to direction (right, left, up, down)."""
    white = (1.0, 1.0, 1.0, 1.0)
    rim = (0.1, 0.1, 0.14, 1.0)

    def pointing_right(x, y, grow):
        shaft = segment_distance(x, y, (8, 32), (36, 32), 16 + 2 * grow)
        head = min(x - 30 + grow, (56 + grow * 1.4 - x) - abs(y - 32))
        return max(shaft, head)

    turn = {"right": lambda x, y: (x, y), "left": lambda x, y: (SIZE - x, y),
            "up": lambda x, y: (SIZE - y, x), "down": lambda x, y: (y, x)}[direction]

    def shade(x, y):
        u, v = turn(x, y)
        return rimmed(u, v, pointing_right, rim, white, 3)

    return picture(shade)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    folder = os.path.join(root, "Btn")
    os.makedirs(folder, exist_ok=True)
    png(os.path.join(folder, "checkbox.png"), SIZE, SIZE, checkbox(True))
    png(os.path.join(folder, "not_checked.png"), SIZE, SIZE, checkbox(False))
    icons = os.path.join(root, "Icons")
    os.makedirs(icons, exist_ok=True)
    png(os.path.join(icons, "carrot.png"), SIZE, SIZE, carrot())
    png(os.path.join(icons, "disc.png"), SIZE, SIZE, disc())
    png(os.path.join(icons, "magnet.png"), SIZE, SIZE, magnet())
    png(os.path.join(icons, "shield.png"), SIZE, SIZE, shield())
    png(os.path.join(icons, "glider.png"), SIZE, SIZE, glider())
    for direction in ("left", "right", "up", "down"):
        png(os.path.join(icons, "arrow_" + direction + ".png"), SIZE, SIZE, arrow(direction))


if __name__ == "__main__":
    main()
