#!/usr/bin/env python3
"""Draws the settings pictures into PNG files beside this script (standard library only).

    ToggleOn.png   a green switch, knob on the right
    ToggleOff.png  a grey switch, knob on the left
    Gear.png       the settings button's gear

Shapes are signed-distance functions sampled 4 x 4 per pixel, so their edges are smooth.
"""

import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
SS = 4  # samples per pixel along each axis


def png(path, width, height, pixel):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    r, g, b, a = pixel(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            colour = [c / acc[3] if acc[3] > 0 else 0.0 for c in acc[:3]]
            row += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in colour + [alpha])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def over(top, bottom):
    """`top` (r, g, b, a) composited over `bottom`."""
    a = top[3] + bottom[3] * (1 - top[3])
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((top[i] * top[3] + bottom[i] * bottom[3] * (1 - top[3])) / a for i in range(3)) + (a,)


def fill(distance, colour):
    """Colour with coverage from a signed distance (negative inside), one sample."""
    return colour[:3] + (colour[3] if distance < 0 else 0.0,)


def pill(x, y, cx, cy, half_w, radius):
    dx = max(abs(x - cx) - half_w, 0.0)
    return math.hypot(dx, y - cy) - radius


def toggle(on):
    w, h = 192, 112
    track = (0.30, 0.74, 0.38, 1.0) if on else (0.62, 0.64, 0.68, 1.0)
    knob_x = w - 56 if on else 56

    def pixel(x, y):
        c = fill(pill(x, y, w / 2, h / 2, 40, 52), track)
        shadow = fill(math.hypot(x - knob_x, y - h / 2 - 3) - 42, (0, 0, 0, 0.18))
        knob = fill(math.hypot(x - knob_x, y - h / 2) - 42, (1, 1, 1, 1))
        return over(knob, over(shadow, c))

    return w, h, pixel


def gear():
    size = 128
    c = size / 2

    def pixel(x, y):
        dx, dy = x - c, y - c
        r = math.hypot(dx, dy)
        angle = math.atan2(dy, dx)
        teeth = 8
        # A smooth tooth profile: the outline swells between 44 and 58 pixels eight times.
        wave = 0.5 + 0.5 * math.tanh(4.0 * math.cos(teeth * angle))
        outline = 44 + 14 * wave
        body = r - outline
        hole = 18 - r
        return fill(max(body, hole), (1, 1, 1, 1))

    return size, size, pixel


if __name__ == "__main__":
    for name, (w, h, pixel) in {"ToggleOn": toggle(True), "ToggleOff": toggle(False), "Gear": gear()}.items():
        png(HERE / f"{name}.png", w, h, pixel)
        print(name, w, "x", h)
