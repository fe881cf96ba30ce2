#!/usr/bin/env python3
"""Draws Vignette.png beside this script (standard library only): white, clear in the middle and
opaque towards the edges. Stretched over the whole screen and tinted by its image's colour, it is
the flash of a hole hit: the edges of the view go red, the track in the middle stays readable.
"""

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from make_settings_sprites import png  # noqa: E402  (the same PNG writer)

SIZE = 64


def pixel(x, y):
    # Distance from the centre, 1 at the middle of each edge and beyond 1 in the corners.
    dx = (x / SIZE) * 2 - 1
    dy = (y / SIZE) * 2 - 1
    r = (dx * dx + dy * dy) ** 0.5
    t = max(0.0, min(1.0, (r - 0.35) / 0.75))
    return (1.0, 1.0, 1.0, t * t * (3 - 2 * t))


if __name__ == "__main__":
    png(HERE / "Vignette.png", SIZE, SIZE, pixel)
