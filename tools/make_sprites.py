#!/usr/bin/env python3
"""Draws the interface sprites into content/ (RGBA PNG): the settings checkbox, ticked and not ticked,
and the carrot beside the in-game carrot count.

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


def carrot():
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

    def shade(x, y):
        px = (0.0, 0.0, 0.0, 0.0)
        for a, b in leaves:
            px = over(px, leaf, coverage(tapered_distance(x, y, a, b, 8, 3)))
        inside = tapered_distance(x, y, top, tip, 24, 3)
        px = over(px, body, coverage(inside))
        for t, half in ridges:
            cx, cy = top[0] + ux * t, top[1] + uy * t
            d = segment_distance(x, y, (cx + nx * half, cy + ny * half), (cx, cy), 2.5)
            px = over(px, ridge, coverage(min(d, inside)))
        return px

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


if __name__ == "__main__":
    main()
