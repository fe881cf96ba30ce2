#!/usr/bin/env python3
"""Draws the game's icon: a funnel of swirling bands over a sky, with debris flying round it.

Writes tornado.svg and tornado-<N>.png (N = 16 ... 512) beside this script from one list of
shapes, so the vector icon and the pictures always match. Python's standard library only:
the PNGs are rasterised here, with supersampling for smooth edges. Run it again after changing
a shape; the files it writes are committed.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
BOX = 256.0  # the design's own units


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


# Shapes in drawing order, in a 256 x 256 box. Kinds: "round-rect" (x, y, w, h, r) with a
# vertical gradient (top, bottom); "ellipse" (cx, cy, rx, ry) with a fill and an opacity;
# "square" (cx, cy, half side, turn in degrees).
SHAPES = [
    ("round-rect", (8, 8, 240, 240, 52), ("#3f9be0", "#bfe6fb"), 1.0),
    ("ellipse", (128, 236, 150, 52), "#78c062", 1.0),  # the ground
    ("ellipse", (136, 214, 46, 12), "#3d6f3a", 0.45),  # the funnel's shadow
]
# The funnel: bands from the foot (narrow) up to the top (wide), each leaning a little further.
BANDS = 7
for i in range(BANDS):
    t = i / (BANDS - 1)
    cy = 206 - t * 150
    rx = 14 + t * 74
    ry = 6 + t * 17
    cx = 128 + math.sin(t * 2.6) * 14
    shade = "#eef3f8" if i % 2 == 0 else "#c9d4de"
    SHAPES.append(("ellipse", (cx, cy, rx, ry), shade, 1.0))
SHAPES.append(("ellipse", (128 + math.sin(2.6) * 14, 56, 58, 11), "#9fb0bf", 1.0))  # the open top
# Debris caught in the swirl.
SHAPES += [
    ("square", (52, 96, 11, 20), "#e8862f", 1.0),
    ("square", (204, 132, 9, -30), "#d9463b", 1.0),
    ("square", (70, 170, 7, 45), "#8a5a34", 1.0),
]


def svg():
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        "  <title>Tornado</title>",
    ]
    for n, (kind, geometry, paint, opacity) in enumerate(SHAPES):
        alpha = "" if opacity >= 1.0 else f' fill-opacity="{opacity:g}"'
        if kind == "round-rect":
            x, y, w, h, r = geometry
            parts.append(f'  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
                         f'<stop offset="0" stop-color="{paint[0]}"/><stop offset="1" stop-color="{paint[1]}"/>'
                         f'</linearGradient><clipPath id="tile"><rect x="{x}" y="{y}" width="{w}" height="{h}" '
                         f'rx="{r}"/></clipPath></defs>')
            parts.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="url(#sky)"/>')
            parts.append('  <g clip-path="url(#tile)">')
        elif kind == "ellipse":
            cx, cy, rx, ry = geometry
            parts.append(f'    <ellipse cx="{cx:.2f}" cy="{cy:.2f}" rx="{rx:.2f}" ry="{ry:.2f}" fill="{paint}"{alpha}/>')
        elif kind == "square":
            cx, cy, half, turn = geometry
            parts.append(f'    <rect x="{cx - half:g}" y="{cy - half:g}" width="{2 * half:g}" height="{2 * half:g}" '
                         f'rx="{half * 0.25:g}" fill="{paint}" transform="rotate({turn:g} {cx:g} {cy:g})"/>')
    parts.append("  </g>")
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def inside_round_rect(x, y, g):
    rx, ry, w, h, r = g
    qx = abs(x - (rx + w / 2)) - (w / 2 - r)
    qy = abs(y - (ry + h / 2)) - (h / 2 - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) <= r


def paint_at(x, y):
    """The colour and opacity of the icon at a point of the design box."""
    if not inside_round_rect(x, y, SHAPES[0][1]):
        return (0.0, 0.0, 0.0), 0.0
    _, (bx, by, bw, bh, _), (top, bottom), _ = SHAPES[0]
    t = min(max((y - by) / bh, 0.0), 1.0)
    a, b = hex_colour(top), hex_colour(bottom)
    colour = tuple(a[i] + (b[i] - a[i]) * t for i in range(3))
    for kind, geometry, fill, opacity in SHAPES[1:]:
        hit = False
        if kind == "ellipse":
            cx, cy, rx, ry = geometry
            hit = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0
        elif kind == "square":
            cx, cy, half, turn = geometry
            c, s = math.cos(math.radians(-turn)), math.sin(math.radians(-turn))
            lx, ly = (x - cx) * c - (y - cy) * s, (x - cx) * s + (y - cy) * c
            hit = abs(lx) <= half and abs(ly) <= half
        if hit:
            f = hex_colour(fill)
            colour = tuple(colour[i] + (f[i] - colour[i]) * opacity for i in range(3))
    return colour, 1.0


def png(size):
    samples = 4 if size <= 64 else 2
    scale = BOX / size
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    colour, alpha = paint_at((px + (sx + 0.5) / samples) * scale, (py + (sy + 0.5) / samples) * scale)
                    r += colour[0] * alpha
                    g += colour[1] * alpha
                    b += colour[2] * alpha
                    a += alpha
            n = samples * samples
            if a > 0:
                row += bytes([round(r / a * 255), round(g / a * 255), round(b / a * 255), round(a / n * 255)])
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


def main():
    with open(os.path.join(HERE, "tornado.svg"), "w", encoding="utf-8") as out:
        out.write(svg())
    for size in SIZES:
        with open(os.path.join(HERE, f"tornado-{size}.png"), "wb") as out:
            out.write(png(size))
    print(f"wrote tornado.svg and {len(SIZES)} PNGs to {HERE}")


if __name__ == "__main__":
    main()
