#!/usr/bin/env python3
"""Writes the level track's content: the block pieces under templates/Track/ and the three
levels under templates/Levels/ (Level1 to Level3, each longer than the one before).

Run it from anywhere after changing the tables below; the output is deterministic (a fixed
seed), so a diff of the JSON shows exactly what a change did.

A level is a row of 10 m blocks along +z: the start pad at z = 0 (no trigger: the tornado stands
on it when the scene starts), then the blocks of its plan, then the end block from the props
templates. Props are placed on each block in local coordinates, so a block owns its props and
takes them with it when it is removed behind the tornado.
"""

import json
import random
from pathlib import Path

CONTENT = Path(__file__).resolve().parents[2]
TRACK = "templates/Track"
LEVELS = "templates/Levels"
END_BLOCK = "templates/EndBlock"

BLOCK_LENGTH = 10.0
HALF_WIDTH = 5.0
HOLE_SIZE = 3.0

# Prop templates by size class (0 smallest), from templates/Props/. Each entry: path, spacing
# (metres between two of them in a formation).
PROPS = {
    0: [("templates/Props/Cone", 0.8), ("templates/Props/Bin", 0.9), ("templates/Props/Barrel", 0.9),
        ("templates/Props/Crate", 1.0), ("templates/Props/Person", 0.9)],
    1: [("templates/Props/Bench", 1.8), ("templates/Props/Bush", 1.5), ("templates/Props/Car", 1.6),
        ("templates/Props/Lamp", 1.2)],
    2: [("templates/Props/Van", 2.0), ("templates/Props/Tree", 2.2)],
    3: [("templates/Props/Bus", 2.4), ("templates/Props/Truck", 2.4)],
    4: [("templates/Props/House", 3.6)],
}

# Plans: one letter per block after the start pad. D: track, B: bridge, L / C / R: a hole on
# the left, in the centre, on the right. Digits pick the props formation (see FORMATIONS).
LEVEL_PLANS = {
    "Level1": ["D1", "D7", "D1", "C0", "D3", "D2", "B0", "D4"],
    "Level2": ["D1", "D2", "L0", "D3", "D2", "B1", "D5", "R0", "D1", "D3", "C2", "D4"],
    "Level3": ["D2", "D1", "C0", "D3", "B1", "D5", "L2", "D2", "D7", "R0", "D4", "B2", "D1", "C3", "D5", "D6"],
}

# Random spawners: level -> the blocks (1 = the first after the start pad) that rain small props
# from a box above the lane while the level plays. Each entry: block, steady spawns a second,
# props per burst, seconds between bursts.
SPAWNERS = {
    "Level1": [(6, 1, 3, 4)],
    "Level3": [(5, 1, 2, 3), (13, 2, 3, 5)],
}
SPAWN_TEMPLATES = ["templates/Props/Crate", "templates/Props/Cone", "templates/Props/Barrel", "templates/Props/Bin"]

# Far below the track: whatever falls off it (through a hole, or off a removed block) comes to
# rest here and sleeps instead of falling for ever. No mesh: nothing shows it.
CATCH_DEPTH = -40.0


def obj(name, position=None, scale=None, components=(), children=(), **extra):
    o = {"name": name}
    o.update(extra)
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def mesh(kind, material, shadows=False):
    return {"type": "MeshRenderer", "fields": {"mesh": kind, "material": material, "castShadows": shadows}}


def box(size=(1, 1, 1), center=(0, 0, 0), trigger=False):
    fields = {"size": list(size), "center": list(center)}
    if trigger:
        fields = {"isTrigger": True, **fields}
    return {"type": "BoxCollider", "fields": fields}


def slab(name, x0, x1, z0, z1, material="assets/demo/TrackDark"):
    """A floor piece covering [x0, x1] x [z0, z1], its top at y = 0."""
    return obj(name, position=((x0 + x1) / 2, -0.5, (z0 + z1) / 2), scale=[x1 - x0, 1, z1 - z0],
               layer="Ground", components=[mesh("Box", material), box()])


def kerbs(offset=HALF_WIDTH + 0.25):
    return [obj(f"Kerb {side}", position=(sign * offset, -0.3, 0), scale=[0.5, 1, BLOCK_LENGTH],
                layer="Ground", components=[mesh("Box", "assets/demo/Kerb"), box()])
            for side, sign in (("L", -1), ("R", 1))]


def block(name, state, floor, trigger=True, extra=()):
    components = [{"type": "Block", "fields": {"state": state}}]
    if trigger:
        # The whole segment, from the floor up past the largest tornado.
        components.append(box(size=(2 * HALF_WIDTH, 8, BLOCK_LENGTH), center=(0, 4, 0), trigger=True))
    return obj(name, components=components, children=[*floor, *extra])


def hole_block(name, hx):
    h = HOLE_SIZE / 2
    half = BLOCK_LENGTH / 2
    floor = [slab("Floor L", -HALF_WIDTH, hx - h, -half, half), slab("Floor R", hx + h, HALF_WIDTH, -half, half),
             slab("Floor Back", hx - h, hx + h, -half, -h), slab("Floor Front", hx - h, hx + h, h, half)]
    floor = [f for f in floor if f["scale"][0] > 0 and f["scale"][2] > 0]
    # The hole's parent is the ground piece it cuts: props that touch the hole stop colliding
    # with it and drop through.
    pit = obj("Hole Ground", position=(hx, -0.5, 0), scale=[HOLE_SIZE, 1, HOLE_SIZE], layer="Ground",
              components=[mesh("Box", "assets/demo/TrackDark"), box()],
              children=[obj("Hole", tag="Hole", position=(0, 0.52, 0), scale=[0.9, 0.02, 0.9],
                            components=[mesh("Cylinder", "assets/track/Pit"),
                                        {"type": "Hole", "fields": {"type": "Hole"}},
                                        box(size=(0.8, 60, 0.8), center=(0, 30, 0), trigger=True)])])
    return block(name, "DEFAULT", floor + kerbs(), extra=[pit])


def pieces():
    half = BLOCK_LENGTH / 2
    yield "Start", block("Start", "DEFAULT", [slab("Floor", -HALF_WIDTH, HALF_WIDTH, -half, half,
                                                   "assets/demo/TrackLight")] + kerbs(), trigger=False)
    yield "Block", block("Block", "DEFAULT", [slab("Floor", -HALF_WIDTH, HALF_WIDTH, -half, half)] + kerbs())
    yield "BlockLight", block("BlockLight", "DEFAULT",
                              [slab("Floor", -HALF_WIDTH, HALF_WIDTH, -half, half, "assets/demo/TrackLight")] + kerbs())
    water = obj("Water", position=(0, -3, 0), scale=[30, 0.2, BLOCK_LENGTH], components=[mesh("Box", "assets/demo/Sky")])
    yield "Bridge", block("Bridge", "BRIDGE", [slab("Deck", -4, 4, -half, half, "assets/demo/Cream")] + kerbs(4.25),
                          extra=[water])
    yield "Plaza", obj("Plaza", children=[slab("Floor", -3 * HALF_WIDTH, 3 * HALF_WIDTH, 0, 40, "assets/demo/Grass")])
    yield "HoleLeft", hole_block("HoleLeft", -2.5)
    yield "HoleCentre", hole_block("HoleCentre", 0.0)
    yield "HoleRight", hole_block("HoleRight", 2.5)


def formation(kind, rng):
    """Props of one block: a list of (template, x, z), local to the block."""
    placed = []

    def row(size, z, count, x0=None):
        template, spacing = rng.choice(PROPS[size])
        width = spacing * (count - 1)
        start = x0 if x0 is not None else rng.uniform(-HALF_WIDTH + 1 + width / 2, HALF_WIDTH - 1 - width / 2) - width / 2
        placed.extend((template, start + i * spacing, z) for i in range(count))

    if kind == 0:  # a thin line of small props down the middle
        for z in (-3.5, -1, 1.5, 4):
            row(0, z, 2)
    elif kind == 1:  # two rows of small props
        row(0, -2.5, 5)
        row(0, 2.5, 5)
    elif kind == 2:  # a grid of small props with one medium prop
        for z in (-3.5, -1.5, 0.5):
            row(0, z, 4)
        row(1, 3.5, 1)
    elif kind == 3:  # medium props flanked by small ones
        row(1, -2, 2)
        row(0, 1, 6)
        row(1, 3.5, 1)
    elif kind == 4:  # a large prop behind a crowd
        row(0, -3.5, 6)
        row(0, -1.5, 6)
        row(2, 2.5, 1)
    elif kind == 5:  # a bus parked along one side, small props along the other
        side = rng.choice((-1, 1))
        placed.append(("templates/Props/Bus", side * 2.8, 0.0))
        for z in (-4, -2, 0, 2, 4):
            placed.append((rng.choice(PROPS[0])[0], -side * 2.0, z))
    elif kind == 7:  # traffic: a truck and two cars in the lane, a crowd behind them
        side = rng.choice((-1, 1))
        placed.append(("templates/Props/Truck", side * 2.5, 1.5))
        placed.append(("templates/Props/Car", -side * 2.5, 3.5))
        placed.append(("templates/Props/Car", 0.0, -1.0))
        for i in range(4):
            placed.append(("templates/Props/Person", -3.0 + 2.0 * i, -3.5))
    elif kind == 6:  # a house at one side, medium props in front of it
        side = rng.choice((-1, 1))
        placed.append(("templates/Props/House", side * 3.0, 2.0))
        row(1, -3, 3)
        row(0, -0.5, 3, x0=-side * 3.5)
    return placed


def spawner(path, rate, bursts, interval):
    """A spawner whose box (a trigger, so nothing rests on it) hangs over the lane."""
    return obj("Spawner", position=(0, 7, 0), components=[
        box(size=(6, 1, 6), trigger=True),
        {"type": "RandomSpawner", "fields": {
            "_propTemplates": SPAWN_TEMPLATES, "_boxVolume": {"object": path, "component": "BoxCollider"},
            "Rate": rate, "Bursts": bursts, "BurstInterval": interval, "Active": True}}])


def level(name, plan, rng):
    children = [{"template": f"{TRACK}/Start", "name": "Start"}]
    light = False
    for i, code in enumerate(plan, start=1):
        kind, props = code[0], int(code[1])
        template = {"D": "BlockLight" if light else "Block", "B": "Bridge", "L": "HoleLeft", "C": "HoleCentre",
                    "R": "HoleRight"}[kind]
        light = not light if kind == "D" else light
        entry = {"template": f"{TRACK}/{template}", "name": f"Block {i}", "position": [0, 0, BLOCK_LENGTH * i]}
        placed = formation(props, rng)
        if kind in "LCR":  # keep the hole itself clear
            hx = {"L": -2.5, "C": 0.0, "R": 2.5}[kind]
            placed = [p for p in placed if abs(p[1] - hx) > HOLE_SIZE / 2 + 0.5 or abs(p[2]) > HOLE_SIZE / 2 + 0.5]
        counts = {}
        props_json = []
        for template_path, x, z in placed:
            base = template_path.rsplit("/", 1)[1]
            counts[base] = counts.get(base, 0) + 1
            props_json.append({"template": template_path, "name": f"{base} {counts[base]}",
                               "position": [round(x, 2), 0, round(z, 2)]})
        for block_index, rate, bursts, interval in SPAWNERS.get(name, []):
            if block_index == i:
                props_json.append(spawner(f"{name}/Block {i}/Spawner", rate, bursts, interval))
        if props_json:
            entry["children"] = props_json
        children.append(entry)
    end_z = BLOCK_LENGTH * (len(plan) + 1)
    children.append({"template": END_BLOCK, "name": "End", "position": [0, 0, end_z]})
    # Ground under the staircase beyond the end block, for the props that roll off the wall.
    children.append({"template": f"{TRACK}/Plaza", "name": "Plaza", "position": [0, 0, end_z + BLOCK_LENGTH / 2]})
    children.append(obj("Catch Floor", position=(0, CATCH_DEPTH, end_z / 2), scale=[80, 1, end_z + 80],
                        layer="Ground", components=[box()]))
    return {"name": name, "components": [{"type": "Level", "fields": {"TotalLevelLenght": end_z}}],
            "children": children}


def write(path, data, header):
    text = "// " + header + "\n" + json.dumps(data, indent=None, separators=(", ", ": "))
    # One object per line at the top level of children: short lines, readable diffs.
    text = text.replace(', {"template"', ',\n  {"template"').replace(', {"name"', ',\n {"name"')
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text + "\n")


def main():
    for name, data in pieces():
        write(CONTENT / TRACK / f"{name}.json", data, f"Track piece {name}, written by {LEVELS}/make_levels.py.")
    rng = random.Random(20261224)
    for name, plan in LEVEL_PLANS.items():
        write(CONTENT / LEVELS / f"{name}.json", level(name, plan, rng),
              f"{name}, written by make_levels.py from its plan {' '.join(plan)}.")


if __name__ == "__main__":
    main()
