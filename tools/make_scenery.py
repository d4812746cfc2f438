#!/usr/bin/env python3
"""Lays out the roadside scenery that belongs to the floor pieces: templates/scenery/roadside_N.json.

Each template is one piece's worth (z 0 to 100, the piece's own length) of houses, shops, trees,
hedges, fences and lamps on both sides of the road, in stretches chosen at random, so that the five
pieces of the road each look different and the road never shows the same street twice in a row. Each
side is a merged group (MeshCombine) laid out at ten times its size, as the merge shrinks it to a tenth.
A fixed seed per template, so running this again gives the same files.
Usage: tools/make_scenery.py [content folder]
"""
import json
import os
import random
import sys

VARIANTS = 5
LENGTH = 100.0

WALLS = [[0.93, 0.86, 0.74], [0.85, 0.9, 0.95], [0.96, 0.8, 0.7], [0.8, 0.86, 0.72], [0.98, 0.94, 0.82],
         [0.78, 0.72, 0.86], [0.95, 0.72, 0.62]]
ROOFS = [[0.7, 0.2, 0.15], [0.45, 0.28, 0.2], [0.3, 0.34, 0.42], [0.62, 0.36, 0.18]]
SHOPS = [[0.95, 0.55, 0.2], [0.3, 0.6, 0.85], [0.85, 0.3, 0.4], [0.4, 0.72, 0.45]]
GREENS = [[0.2, 0.6, 0.2], [0.25, 0.52, 0.18], [0.32, 0.66, 0.24], [0.16, 0.46, 0.22]]
TRUNK = [0.45, 0.3, 0.15]
GLASS = [0.55, 0.7, 0.85]
DOOR = [0.42, 0.26, 0.16]
WHITE = [0.95, 0.95, 0.95]
HEDGE = [0.18, 0.48, 0.2]
LAMP_POST = [0.3, 0.32, 0.35]
LAMP = [1.0, 0.95, 0.7]


def r3(v):
    return [round(x, 3) for x in v]


class Side:
    def __init__(self, sign, rng):
        self.sign = sign  # -1 left of the road, +1 right
        self.rng = rng
        self.parts = []

    def add(self, kind, x, y, z, size, color, rotation=None):
        t = {"position": r3([self.sign * x, y, z])}
        if rotation:
            t["rotation"] = rotation
        self.parts.append({
            "name": "%s%d" % (kind, len(self.parts)),
            "transform": t,
            "components": [{"type": "MeshFilter", "primitive": primitive_of(kind), "size": r3(size), "color": color + [1]},
                           {"type": "MeshRenderer"}],
        })

    # Where a wall centred x from the road's middle and `width` across shows its face to the road.
    def front(self, x, width):
        return x - width / 2 - 0.01

    # A building on a lot from z, `length` long: its size drawn from the ranges given, its body added
    # as `kind` with the wall colour; returns where it stands and how big it is for the rest.
    def building(self, kind, z, length, xs, widths, depths, heights, margin):
        rng = self.rng
        x = rng.uniform(*xs)
        width = rng.uniform(*widths)
        depth = min(length - margin, rng.uniform(*depths))
        height = rng.uniform(*heights)
        zc = z + length / 2
        self.add(kind, x, height / 2, zc, [width, height, depth], rng.choice(WALLS))
        return x, width, depth, height, zc

    def house(self, z, length):
        rng = self.rng
        x, width, depth, height, zc = self.building("Wall", z, length, (4.2, 4.7), (1.8, 2.4), (2.6, 3.4), (1.5, 2.2), 0.6)
        self.add("Roof", x, height + 0.5, zc, [width + 0.25, 1.0, depth + 0.3], rng.choice(ROOFS))
        f = self.front(x, width)
        self.add("Door", f, 0.32, zc, [0.04, 0.64, 0.36], DOOR)
        for dz in (-depth * 0.3, depth * 0.3):
            self.add("Window", f, height * 0.62, zc + dz, [0.04, 0.36, 0.5], GLASS)
        if rng.random() < 0.6:
            self.fence(z, z + length)

    def shop(self, z, length):
        rng = self.rng
        x, width, depth, height, zc = self.building("Store", z, length, (4.0, 4.4), (2.0, 2.6), (3.5, 5.0), (2.2, 3.0), 0.4)
        self.add("Top", x, height + 0.06, zc, [width + 0.1, 0.12, depth + 0.1], rng.choice(ROOFS))
        f = self.front(x, width)
        self.add("Awning", f - 0.2, 1.25, zc, [0.45, 0.08, depth * 0.8], rng.choice(SHOPS))
        self.add("Glass", f, 0.7, zc, [0.04, 0.9, depth * 0.7], GLASS)

    def tree(self, z):
        rng = self.rng
        x = rng.uniform(2.35, 3.1)
        green = rng.choice(GREENS)
        if rng.random() < 0.35:
            h = rng.uniform(1.2, 1.8)
            self.add("Trunk", x, 0.2, z, [0.14, 0.4, 0.14], TRUNK)
            self.add("Pine", x, 0.4 + h / 2, z, [0.8, h, 0.8], green)
        else:
            s = rng.uniform(0.75, 1.1)
            trunk = rng.uniform(0.55, 0.8)
            self.add("Trunk", x, trunk / 2, z, [0.16, trunk, 0.16], TRUNK)
            self.add("Crown", x, trunk + s * 0.45, z, [s, s * 1.1, s], green)

    def bush(self, x, z):
        s = self.rng.uniform(0.35, 0.6)
        self.add("Bush", x, s * 0.4, z, [s, s * 0.8, s], self.rng.choice(GREENS))

    def fence(self, z0, z1):
        length = z1 - z0
        self.add("Rail", 1.9, 0.32, (z0 + z1) / 2, [0.05, 0.06, length], WHITE)
        z = z0 + 0.5
        while z < z1:
            self.add("Post", 1.9, 0.2, z, [0.07, 0.4, 0.07], WHITE)
            z += 3.0

    def hedge(self, z0, z1):
        self.add("Hedge", 1.95, 0.25, (z0 + z1) / 2, [0.35, 0.5, z1 - z0], HEDGE)

    def lamp(self, z):
        self.add("Pole", 1.75, 0.9, z, [0.06, 1.8, 0.06], LAMP_POST)
        self.add("Lamp", 1.6, 1.8, z, [0.16, 0.1, 0.16], LAMP)

    # One stretch of the side, from z0 to z1, of one kind.
    def stretch(self, kind, z0, z1):
        rng = self.rng
        if kind == "houses":
            z = z0
            while z1 - z > 3.5:
                lot = min(z1 - z, rng.uniform(6.5, 9.5))
                self.house(z, lot)
                if rng.random() < 0.5:
                    self.tree(z + lot - 0.4)
                else:
                    self.bush(3.2, z + lot - 0.5)
                z += lot
        elif kind == "shops":
            z = z0
            while z1 - z > 4.5:
                lot = min(z1 - z, rng.uniform(5.0, 6.5))
                self.shop(z, lot)
                z += lot
            self.lamp(z0 + 0.5)
        elif kind == "park":
            z = z0 + rng.uniform(0.5, 2.0)
            while z < z1 - 0.5:
                self.tree(z)
                if rng.random() < 0.5:
                    self.bush(rng.uniform(3.6, 4.8), z + rng.uniform(-1.0, 1.0))
                z += rng.uniform(3.0, 5.5)
            self.hedge(z0 + 0.2, z1 - 0.2)
        else:  # avenue: a row of trees along a fence, lamps between
            z = z0 + 1.0
            while z < z1 - 0.5:
                self.tree(z)
                z += rng.uniform(5.0, 7.0)
            self.fence(z0 + 0.2, z1 - 0.2)
            self.lamp((z0 + z1) / 2)

    def lay_out(self):
        rng = self.rng
        kinds = ["houses", "shops", "park", "avenue"]
        z = 0.0
        last = None
        while z < LENGTH - 8.0:
            kind = rng.choice([k for k in kinds if k != last])
            length = min(LENGTH - z, rng.uniform(18.0, 34.0))
            if LENGTH - (z + length) < 10.0:
                length = LENGTH - z
            self.stretch(kind, z, z + length)
            last = kind
            z += length


def primitive_of(kind):
    if kind in ("Roof", "Pine"):
        return "Cone"
    if kind in ("Crown", "Bush"):
        return "Sphere"
    if kind in ("Trunk", "Pole"):
        return "Cylinder"
    return "Box"


def group(name, side):
    return {"name": name, "transform": {"scale": [10, 10, 10]},
            "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}, {"type": "MeshCombine"}],
            "children": side.parts}


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    folder = os.path.join(content, "templates", "scenery")
    for n in range(1, VARIANTS + 1):
        left, right = Side(-1, random.Random(n * 101)), Side(1, random.Random(n * 101 + 7))
        left.lay_out()
        right.lay_out()
        template = {"name": "Roadside", "children": [group("SceneryLeft", left), group("SceneryRight", right)]}
        with open(os.path.join(folder, "roadside_%d.json" % n), "w") as f:
            json.dump(template, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
