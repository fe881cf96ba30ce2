#!/usr/bin/env python3
"""Writes the tornado's meshes and materials (assets/tornado/), drawn by the layers of the
tornado's "Look" object in the scene "Main" (TornadoLook turns each layer at its own speed).

  Funnel   the funnel's shell: a trumpet that narrows towards the ground, its rings twisted
           and its rim lobed, so that two copies turned against each other never line up.
  Veil     the same trumpet with its outer side only, for the pale layer around the shell:
           its inner side would lie behind the shell's and add little but cost.
  Core     the solid inner vortex: narrower, twisted the other way, with denser streaks.
  Debris   a ring of small tumbling chunks circling the foot.
  Dust     a low, lumpy cloud of dust around the foot.

Every mesh fits the unit cube [-0.5, 0.5]^3 (the scene scales it), funnels open at both ends.
The output is deterministic: run it after changing the shapes below and diff the JSON.
"""

import json
import math
from pathlib import Path

HERE = Path(__file__).resolve().parent

MATERIALS = {
    # Shells: pale, a little see-through; the core a greyer blue and solid: drawn with the opaque
    # meshes, it hides the shells' far walls behind it, so those cost no shading; seen through
    # the two near walls only, it is pale enough to read as the funnel's denser middle and not as
    # a dark pole; dust a warm earth tone.
    "Shell": [0.84, 0.87, 0.94, 0.6],
    "ShellLight": [0.97, 0.98, 1.0, 0.36],
    "Core": [0.66, 0.69, 0.78, 1],
    "Debris": [0.36, 0.3, 0.25, 1],
    "Dust": [0.74, 0.66, 0.55, 0.5],
}


def r3(v):
    return [round(x, 4) for x in v]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


class Builder:
    def __init__(self):
        self.positions, self.uvs, self.indices = [], [], []

    def vertex(self, p, uv):
        self.positions.append(r3(p))
        self.uvs.append([round(uv[0], 4), round(uv[1], 4)])
        return len(self.positions) - 1

    def triangle(self, a, b, c, outward):
        """Adds a triangle wound so that its normal points along `outward`."""
        pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
        if dot(cross(sub(pb, pa), sub(pc, pa)), outward) < 0:
            b, c = c, b
        self.indices += [a, b, c]

    def mesh(self, double_sided, stripes):
        return {"type": "Mesh", "fields": {
            "geometry": {"positions": self.positions, "indices": self.indices, "uvs": self.uvs},
            "doubleSided": double_sided, "stripes": stripes}}


def funnel(segments, rings, bottom, twist_deg, lobes, lobe_depth, power):
    """A surface of revolution from y = -0.5 (radius `bottom`) to y = 0.5 (radius 0.5)."""
    b = Builder()
    twist = math.radians(twist_deg)
    for i in range(rings + 1):
        t = i / rings
        for j in range(segments + 1):
            u = j / segments
            a = u * 2 * math.pi + twist * t
            # The lobes wind with the twist and fade towards the narrow foot.
            r = bottom + (0.5 - bottom) * t ** power
            r *= 1 - lobe_depth * t * (0.5 + 0.5 * math.sin(lobes * a + 5 * t))
            b.vertex([r * math.cos(a), t - 0.5, r * math.sin(a)], [u, t])
    cols = segments + 1
    for i in range(rings):
        for j in range(segments):
            k = i * cols + j
            p = b.positions[k]
            out = [p[0], 0, p[2]]
            b.triangle(k, k + 1, k + cols, out)
            b.triangle(k + 1, k + cols + 1, k + cols, out)
    return b


def blob(b, centre, size, segments=6, rings=4, seed=0.0):
    """A squashed, slightly lumpy ball added to `b`."""
    first = len(b.positions)
    for i in range(rings + 1):
        v = i / rings
        phi = v * math.pi
        for j in range(segments + 1):
            u = j / segments
            theta = u * 2 * math.pi
            lump = 1 + 0.12 * math.sin(3 * theta + seed) * math.sin(phi)
            d = [math.sin(phi) * math.cos(theta), -math.cos(phi), math.sin(phi) * math.sin(theta)]
            p = [centre[k] + d[k] * size[k] * lump for k in range(3)]
            b.vertex(p, [u, v])
    cols = segments + 1
    for i in range(rings):
        for j in range(segments):
            k = first + i * cols + j
            quad = [k, k + 1, k + cols, k + cols + 1]
            mid = [sum(b.positions[q][n] for q in quad) / 4 - centre[n] for n in range(3)]
            b.triangle(k, k + 1, k + cols, mid)
            b.triangle(k + 1, k + cols + 1, k + cols, mid)


def chunk(b, centre, size, spin):
    """A small tumbled box added to `b` (a piece of debris)."""
    c, s = math.cos(spin), math.sin(spin)

    def turn(p):  # about the axis (1, 1, 0), roughly
        x, y, z = p
        return [x * c - z * s * 0.7, y * c + x * s * 0.5, z * c + y * s]

    first = len(b.positions)
    for corner in range(8):
        p = [(1 if corner & 1 else -1) * size[0], (1 if corner & 2 else -1) * size[1], (1 if corner & 4 else -1) * size[2]]
        q = turn(p)
        b.vertex([centre[n] + q[n] for n in range(3)], [corner / 8, 0])
    faces = [(0, 1, 3, 2), (4, 5, 7, 6), (0, 1, 5, 4), (2, 3, 7, 6), (0, 2, 6, 4), (1, 3, 7, 5)]
    for f in faces:
        quad = [first + n for n in f]
        mid = [sum(b.positions[q][n] for q in quad) / 4 - centre[n] for n in range(3)]
        b.triangle(quad[0], quad[1], quad[2], mid)
        b.triangle(quad[0], quad[2], quad[3], mid)


def debris():
    b = Builder()
    count = 14
    for i in range(count):
        a = i / count * 2 * math.pi + 0.3 * math.sin(i * 2.1)
        radius = 0.3 + 0.12 * (0.5 + 0.5 * math.sin(i * 1.7))
        height = -0.45 + 0.9 * (0.5 + 0.5 * math.sin(i * 2.9))
        size = 0.018 + 0.012 * (0.5 + 0.5 * math.sin(i * 3.3))
        chunk(b, [radius * math.cos(a), height, radius * math.sin(a)], [size, size, size * 1.3], i * 0.9)
    return b


def dust():
    b = Builder()
    count = 10
    for i in range(count):
        a = i / count * 2 * math.pi
        radius = 0.27 + 0.05 * math.sin(i * 2.3)
        size = 0.13 + 0.035 * math.sin(i * 1.9)
        blob(b, [radius * math.cos(a), -0.5 + size * 0.9 + 0.06 * (0.5 + 0.5 * math.sin(i * 1.3)), radius * math.sin(a)],
             [size, size * 0.9, size], segments=8, rings=5, seed=i * 1.1)
    return b


def write(name, data, header):
    text = "// " + header + " (written by make_tornado.py)\n" + json.dumps(data, separators=(",", ":"))
    (HERE / (name + ".json")).write_text(text + "\n")


def main():
    for name, colour in MATERIALS.items():
        write(name + "Material", {"type": "Material", "fields": {"color": colour}},
              "The tornado's " + name.lower() + " material")
    write("Funnel", funnel(28, 14, 0.07, 150, 3, 0.1, 1.9).mesh(True, 0.55), "The tornado's funnel shell")
    write("Veil", funnel(28, 14, 0.07, 150, 3, 0.1, 1.9).mesh(False, 0.55), "The tornado's outer veil")
    write("Core", funnel(20, 12, 0.05, -220, 4, 0.14, 1.5).mesh(True, 0.6), "The tornado's inner vortex")
    write("Debris", debris().mesh(False, 0), "Debris circling the tornado's foot")
    write("Dust", dust().mesh(False, 0), "The dust cloud at the tornado's foot")


if __name__ == "__main__":
    main()
