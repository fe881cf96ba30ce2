#!/usr/bin/env python3
"""Synthesises the game's sound clips into WAV files beside this script.

Standard library only. Every clip is mono, 22050 Hz, 16-bit, shorter than half a second, with a
soft attack and a release that ends at silence (no clicks). All clips are brought to one
loudness: the same RMS level, -16 dBFS, or lower if a clip would otherwise peak above -1 dBFS.

    python3 content/assets/audio/make_sounds.py        # rewrites the WAVs, prints their levels
"""

import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050
PEAK_LIMIT = 10 ** (-1 / 20)  # -1 dBFS
RMS_TARGET = 10 ** (-16 / 20)  # -16 dBFS, unless a clip's peaks need it lower
HERE = Path(__file__).resolve().parent


def envelope(n, attack, release):
    """Raised-cosine attack and release, in seconds; 1 between them."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        g = 1.0
        if i < a:
            g *= 0.5 - 0.5 * math.cos(math.pi * i / a)
        if i >= n - r:
            g *= 0.5 - 0.5 * math.cos(math.pi * (n - 1 - i) / r)
        out.append(g)
    return out


def decay(n, seconds):
    """Exponential decay with the given time constant."""
    return [math.exp(-i / (seconds * RATE)) for i in range(n)]


def sweep(n, f0, f1, harmonics=((1, 1.0),), curve=1.0):
    """A tone gliding from f0 to f1 (curve > 1 bends the glide late)."""
    out, phase = [], 0.0
    for i in range(n):
        t = (i / (n - 1)) ** curve
        f = f0 + (f1 - f0) * t
        phase += 2 * math.pi * f / RATE
        out.append(sum(w * math.sin(k * phase) for k, w in harmonics))
    return out


def noise(n, smooth, seed):
    """White noise through a one-pole low-pass (smooth 0..1, higher is darker)."""
    rng = random.Random(seed)
    out, y = [], 0.0
    for _ in range(n):
        y = smooth * y + (1 - smooth) * rng.uniform(-1, 1)
        out.append(y)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def gain(a, g):
    return [x * g for x in a]


def pad(a, start):
    return [0.0] * int(start * RATE) + a


def tone(freq, length, tau, harmonics=((1, 1.0), (2, 0.3), (3, 0.1))):
    n = int(length * RATE)
    return mul(mul(sweep(n, freq, freq, harmonics), decay(n, tau)), envelope(n, 0.004, 0.03))


def samples(seconds):
    return int(seconds * RATE)


def swallow():
    n = samples(0.2)
    body = sweep(n, 520, 170, ((1, 1.0), (2, 0.25)), curve=0.6)
    air = gain(noise(n, 0.9, 1), 0.5)
    return mul(mix(body, air), mul(decay(n, 0.09), envelope(n, 0.006, 0.06)))


def star():
    return mix(tone(1568, 0.28, 0.08), gain(pad(tone(2349, 0.22, 0.06), 0.05), 0.7))


def grow():
    n = samples(0.45)
    body = sweep(n, 330, 880, ((1, 1.0), (2, 0.35), (3, 0.15)), curve=1.4)
    shimmer = gain(sweep(n, 660, 1760, ((1, 1.0),), curve=1.4), 0.25)
    return mul(mix(body, shimmer), envelope(n, 0.03, 0.12))


def hole():
    n = samples(0.42)
    body = sweep(n, 240, 70, ((1, 1.0), (2, 0.4)), curve=0.7)
    rumble = gain(noise(n, 0.96, 2), 1.2)
    return mul(mix(body, rumble), mul(decay(n, 0.2), envelope(n, 0.008, 0.12)))


def land():
    n = samples(0.16)
    thump = sweep(n, 150, 80, ((1, 1.0), (2, 0.2)))
    knock = gain(noise(n, 0.8, 3), 0.6)
    return mul(mix(thump, mul(knock, decay(n, 0.015))), mul(decay(n, 0.05), envelope(n, 0.003, 0.05)))


def spit():
    n = samples(0.36)
    rng = random.Random(4)
    out, y, lp = [], 0.0, 0.0
    for i in range(n):
        t = i / (n - 1)
        smooth = 0.97 - 0.25 * math.sin(math.pi * t)  # the band opens, then closes
        y = smooth * y + (1 - smooth) * rng.uniform(-1, 1)
        lp = 0.5 * lp + 0.5 * y
        out.append(y - lp * 0.6)
    return mul(out, envelope(n, 0.06, 0.16))


def success():
    notes = [(523.25, 0.0), (659.25, 0.08), (783.99, 0.16), (1046.5, 0.24)]
    return mix(*[pad(tone(f, 0.48 - start, 0.12 if f < 1000 else 0.16), start) for f, start in notes])


def fail():
    first = tone(392.0, 0.22, 0.1, ((1, 1.0), (2, 0.2)))
    second = pad(tone(311.13, 0.3, 0.14, ((1, 1.0), (2, 0.2))), 0.17)
    return mix(first, second)


def click():
    n = samples(0.05)
    return mul(sweep(n, 1200, 900, ((1, 1.0), (2, 0.2))), mul(decay(n, 0.012), envelope(n, 0.002, 0.02)))


CLIPS = {
    "swallow": swallow, "star": star, "grow": grow, "hole": hole, "land": land,
    "spit": spit, "success": success, "fail": fail, "click": click,
}


def rms(a):
    return math.sqrt(sum(x * x for x in a) / len(a))


def db(x):
    return 20 * math.log10(x)


def main():
    clips = {name: make() for name, make in CLIPS.items()}
    # One RMS for all, no louder than the clip with the highest crest factor allows under the limit.
    target = min([RMS_TARGET] + [PEAK_LIMIT * rms(a) / max(abs(x) for x in a) for a in clips.values()])
    for name, a in clips.items():
        scaled = gain(a, target / rms(a))
        data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, x)) * 32767))) for x in scaled)
        path = HERE / f"{name}.wav"
        with wave.open(str(path), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(data)
        peak = max(abs(x) for x in scaled)
        print(f"{name:8s} {len(a) / RATE:5.3f} s  {path.stat().st_size:6d} bytes  "
              f"RMS {db(target):6.1f} dBFS  peak {db(peak):5.1f} dBFS")


if __name__ == "__main__":
    main()
