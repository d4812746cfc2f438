#!/usr/bin/env python3
"""Draws the web page's app icons into app/web/ (RGBA PNG): the game's carrot on a green tile at 192 and
512 pixels, a maskable 512 (the tile fills the square and the carrot keeps inside the middle circle a
launcher's mask may leave), and the 180-pixel icon a phone's home screen takes from the page.

Drawn from the sprites' carrot (tools/make_sprites.py), so running this again gives the same bytes.
Usage: tools/make_app_icons.py [output folder]
"""
import os
import sys

from make_sprites import box_distance, carrot_shade, coverage, over, png, SIZE

TILE = (0.114, 0.42, 0.184, 1.0)  # the page's loading cover, #1d6b2f
GLOW = (0.98, 0.9, 0.55, 1.0)


def icon(size, maskable):
    """Rows from the top of size x size bytes. The carrot takes `share` of the side, centred."""
    share = 0.62 if maskable else 0.78
    scale = size * share / SIZE  # pixels of the icon to one of the 64-pixel carrot
    offset = size * (1 - share) / 2
    unit = SIZE / size  # the tile's shape drawn in the sprites' 64-pixel square

    def shade(x, y):
        if maskable:
            px = TILE
        else:
            px = over((0.0, 0.0, 0.0, 0.0), TILE, coverage(box_distance(x * unit, y * unit, 0, 14) / unit))
        # A soft light behind the carrot.
        cx, cy = (x - size / 2) / size, (y - size / 2) / size
        px = over(px, GLOW, max(0.0, 0.35 - 1.2 * (cx * cx + cy * cy) ** 0.5) if px[3] > 0 else 0.0)
        return over(px, carrot_shade((x - offset) / scale, (y - offset) / scale, scale), 1.0)

    return [[tuple(int(round(c * 255)) for c in shade(i + 0.5, j + 0.5)) for i in range(size)] for j in range(size)]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "web")
    os.makedirs(folder, exist_ok=True)
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True), ("apple-touch-icon.png", 180, True)):
        png(os.path.join(folder, name), size, size, icon(size, maskable))


if __name__ == "__main__":
    main()
