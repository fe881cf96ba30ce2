#!/usr/bin/env python3
"""Writes the level track's content: per theme its materials (assets/themes/<Theme>/), its
track pieces (templates/Track/<Theme>/) and its prop clusters (templates/Clusters/<Theme>/),
the shared hole (templates/Track/Hole with its meshes under assets/track/), and the levels
under templates/Levels/ (Level1, Level2, ... in play order; content/scenes/Main.json lists
them).

Run it from anywhere after changing the tables below; the output is deterministic (a fixed
seed), so a diff of the JSON shows exactly what a change did. It prints each level's length,
prop count and holes.

A level is a row of 10 m blocks along +z: the start pad at z = 0 (no trigger: the tornado stands
on it when the scene starts), then its blocks, then the end block from the props templates.
The lane is 10 m wide (the tornado keeps within 4 m of its middle); beyond the kerbs a verge of
the theme's ground carries props that only a grown tornado reaches from the lane's edge. Props
are placed on each block in local coordinates, mostly as clusters (small templates of a few
props), so a block owns its props and takes them with it when it is removed behind the tornado.
Props stand apart (their colliders never touch at rest): resting bodies that touch cost the
physics step every frame.
"""

import json
import math
import random
from pathlib import Path

CONTENT = Path(__file__).resolve().parents[2]
LEVELS = "templates/Levels"
END_BLOCK = "templates/EndBlock"
PROPS = "templates/Props/"

BLOCK_LENGTH = 10.0
HALF_WIDTH = 5.0
VERGE = 9.0          # how far each verge reaches beyond the kerb
HOLE_SIZE = 3.0      # the square the hole cuts from the floor
HOLE_RADIUS = 1.25   # the opening's radius
HOLE_X = {"L": -2.5, "C": 0.0, "R": 2.5}
CATCH_DEPTH = -40.0  # a floor far below: whatever falls off the track rests and sleeps there

# ---- Themes: the ground's colours and the props each role draws from. Roles: small (size 0),
# medium (1), large (2), big (3), huge (4), people, cars.
THEMES = {
    "Park": dict(
        track="#8d9aa8", light="#a4b0bc", kerb="#e8e3d6", verge="#7cc36a", water="#5fb4e6", deck="#c9a477",
        small=["Cone", "Bin", "Crate", "Fence"], medium=["Bench", "Bush", "Lamp"], large=["Tree", "Kiosk"],
        big=["Bus"], huge=["House"], people=["Person", "PersonGreen"], cars=["CarGreen", "Car"]),
    "Street": dict(
        track="#6f7480", light="#848a96", kerb="#f0c36a", verge="#b9b2a6", water="#4f9fd6", deck="#a9a9b4",
        small=["Cone", "Bin", "Hydrant"], medium=["Lamp", "Bench", "CarBlue"], large=["Van", "Tree"],
        big=["Bus", "Truck"], huge=["Shop", "HouseCream"], people=["Person", "PersonYellow", "PersonPurple"],
        cars=["CarBlue", "CarWhite", "Car"]),
    "Harbour": dict(
        track="#7d8794", light="#95a0ab", kerb="#f2d35c", verge="#c8b89a", water="#2f7fb8", deck="#8a6a4a",
        small=["Crate", "Barrel", "Cone"], medium=["Lamp", "Bench", "CarWhite"], large=["Van", "Kiosk"],
        big=["Container", "Boat", "Truck"], huge=["HouseBlue"], people=["Person", "PersonYellow"],
        cars=["CarWhite", "CarBlue"]),
    "Countryside": dict(
        track="#9a8468", light="#ad987c", kerb="#e6dcc2", verge="#9bcf62", water="#62b8e0", deck="#b08656",
        small=["Crate", "Barrel", "Fence"], medium=["HayBale", "Bush", "CarGreen"], large=["TreeAutumn", "Pine"],
        big=["Truck"], huge=["House", "HouseCream"], people=["PersonGreen", "Person"], cars=["CarGreen", "Car"]),
    "CityCentre": dict(
        track="#5e636e", light="#737884", kerb="#e04f4f", verge="#a8a4b4", water="#4a8ed0", deck="#9494a4",
        small=["Bin", "Hydrant", "Cone"], medium=["Lamp", "CarYellow", "Bench"], large=["Kiosk", "Van"],
        big=["Bus", "Truck"], huge=["Shop", "ShopGreen"], people=["Person", "PersonPurple", "PersonYellow"],
        cars=["CarYellow", "CarBlue", "CarWhite"]),
    "Beach": dict(
        track="#c9b48a", light="#d8c69e", kerb="#ffffff", verge="#f3dfa2", water="#3fb7d8", deck="#c89a66",
        small=["Crate", "Bin", "Barrel"], medium=["Parasol", "Bench", "CarYellow"], large=["Palm", "Kiosk"],
        big=["Boat", "Bus"], huge=["HouseBlue"], people=["PersonYellow", "Person", "PersonGreen"],
        cars=["CarYellow", "CarWhite"]),
    "Campus": dict(
        track="#a08c80", light="#b4a196", kerb="#f2efe6", verge="#86c872", water="#58a8e0", deck="#b79a7c",
        small=["Bin", "Fence", "Cone"], medium=["Bench", "Bush", "Lamp"], large=["Tree", "Kiosk"],
        big=["Bus"], huge=["HouseCream", "Shop"], people=["PersonPurple", "PersonGreen", "Person"],
        cars=["CarBlue", "CarGreen"]),
    "Market": dict(
        track="#b07a5e", light="#c28e72", kerb="#f5e6c8", verge="#d9c7a0", water="#4fa5d8", deck="#a57c58",
        small=["Crate", "Barrel", "Bin"], medium=["Parasol", "HayBale", "CarWhite"], large=["Kiosk", "Van"],
        big=["Truck", "Bus"], huge=["ShopGreen", "Shop"], people=["PersonYellow", "PersonPurple", "Person"],
        cars=["CarWhite", "Car"]),
    "Industrial": dict(
        track="#6a6c70", light="#7e8084", kerb="#f2c230", verge="#9a9488", water="#3f7f9f", deck="#70747c",
        small=["Barrel", "Crate", "Cone"], medium=["Lamp", "CarWhite", "Bench"], large=["Van", "Pine"],
        big=["Container", "Truck"], huge=["Shop", "House"], people=["Person", "PersonYellow"],
        cars=["CarWhite", "Car", "CarBlue"]),
    "Suburb": dict(
        track="#8a8f9c", light="#9fa4b0", kerb="#f0f0f0", verge="#8fd276", water="#5ab0e4", deck="#b9966e",
        small=["Bin", "Fence", "Hydrant", "Cone"], medium=["Bush", "CarBlue", "Bench"], large=["Tree", "TreeAutumn"],
        big=["Truck", "Bus"], huge=["House", "HouseBlue", "HouseCream"], people=["PersonGreen", "Person", "PersonPurple"],
        cars=["CarBlue", "CarGreen", "CarYellow", "Car"]),
}

# ---- The levels in play order. Each: name, theme, blocks after the start pad, the blocks that
# are bridges, the blocks with a hole (block: side L, C or R), the blocks with a random spawner,
# whether people and vehicles stand on it, and the dressing mix (DRESSINGS below) its blocks
# draw from, in order of weight.
LEVEL_TABLE = [
    dict(name="Level1", theme="Park", blocks=11, bridges=[], holes={}, spawners=[], living=False,
         mix=["meadow", "rows", "furniture", "meadow", "grove"]),
    dict(name="Level2", theme="Street", blocks=28, bridges=[14, 15], holes={}, spawners=[], living=True,
         mix=["parking", "crowd", "rows", "furniture", "meadow", "traffic"]),
    dict(name="Level3", theme="Harbour", blocks=31, bridges=[11, 12, 24], holes={8: "C", 18: "L", 27: "R"},
         spawners=[], living=True, mix=["docks", "rows", "crowd", "meadow", "parking", "traffic"]),
    dict(name="Level4", theme="Countryside", blocks=34, bridges=[16, 17],
         holes={7: "R", 13: "L", 21: "C", 29: "L"}, spawners=[10], living=True,
         mix=["farm", "meadow", "grove", "rows", "crowd", "yards"]),
    dict(name="Level5", theme="CityCentre", blocks=38, bridges=[12, 13, 27],
         holes={6: "L", 10: "R", 18: "C", 23: "R", 33: "L"}, spawners=[], living=True,
         mix=["parking", "crowd", "traffic", "furniture", "shops", "rows"]),
    dict(name="Level6", theme="Beach", blocks=42, bridges=[15, 16, 30],
         holes={5: "C", 11: "L", 20: "R", 25: "L", 35: "C"}, spawners=[8, 33], living=True,
         mix=["beach", "crowd", "meadow", "rows", "furniture", "docks"]),
    dict(name="Level7", theme="Campus", blocks=46, bridges=[14, 15, 32, 33],
         holes={6: "R", 11: "C", 19: "L", 24: "R", 29: "C", 39: "L"}, spawners=[], living=True,
         mix=["furniture", "crowd", "grove", "meadow", "parking", "rows", "shops"]),
    dict(name="Level8", theme="Market", blocks=50, bridges=[18, 19, 38],
         holes={5: "L", 9: "R", 14: "C", 23: "L", 28: "R", 34: "C", 43: "L"}, spawners=[12, 40], living=True,
         mix=["market", "crowd", "rows", "traffic", "meadow", "shops"]),
    dict(name="Level9", theme="Industrial", blocks=55, bridges=[12, 13, 30, 31, 46],
         holes={5: "C", 9: "L", 16: "R", 21: "C", 26: "L", 35: "R", 40: "C", 50: "L"}, spawners=[24],
         living=True, mix=["docks", "rows", "traffic", "meadow", "parking", "crowd"]),
    dict(name="Level10", theme="Suburb", blocks=60, bridges=[15, 16, 36, 37, 52],
         holes={5: "R", 9: "L", 13: "C", 20: "R", 25: "L", 30: "C", 41: "R", 46: "L", 56: "C"},
         spawners=[18, 44], living=True, mix=["yards", "meadow", "crowd", "parking", "meadow", "rows", "traffic"]),
]

SPAWN_TEMPLATES = ["Crate", "Cone", "Barrel", "Bin"]

# Collider footprints (x, z) of the prop templates, for keeping props apart.
FOOTPRINT = {
    "Cone": (0.5, 0.5), "Bin": (0.6, 0.6), "Crate": (0.7, 0.7), "Barrel": (0.6, 0.6), "Fence": (1.6, 0.14),
    "Mailbox": (0.45, 0.5), "Hydrant": (0.4, 0.4), "Bench": (1.4, 0.5), "Bush": (1.1, 1.1), "Lamp": (0.5, 0.5),
    "Parasol": (1.6, 1.6), "HayBale": (1.2, 1.0), "Van": (1.2, 2.8), "Tree": (1.6, 1.6), "TreeAutumn": (1.6, 1.6),
    "Pine": (1.5, 1.5), "Palm": (1.6, 1.6), "Kiosk": (2.2, 1.8), "Bus": (1.7, 5.6), "Truck": (1.8, 5.2),
    "Container": (2.4, 6.0), "Boat": (2.0, 5.0), "House": (3.2, 3.2), "HouseCream": (3.2, 3.2),
    "HouseBlue": (3.2, 3.2), "Shop": (3.6, 3.0), "ShopGreen": (3.6, 3.0),
}
for _car in ("Car", "CarBlue", "CarYellow", "CarGreen", "CarWhite"):
    FOOTPRINT[_car] = (0.95, 1.9)
for _person in ("Person", "PersonGreen", "PersonYellow", "PersonPurple"):
    FOOTPRINT[_person] = (0.6, 0.6)
SIZE = {}
for _size, _names in ((0, "Cone Bin Crate Barrel Fence Mailbox Hydrant Person PersonGreen PersonYellow PersonPurple"),
                      (1, "Bench Bush Lamp Parasol HayBale Car CarBlue CarYellow CarGreen CarWhite"),
                      (2, "Van Tree TreeAutumn Pine Palm Kiosk"), (3, "Bus Truck Container Boat"),
                      (4, "House HouseCream HouseBlue Shop ShopGreen")):
    for _name in _names.split():
        SIZE[_name] = _size
LIVING = {n for n in FOOTPRINT if n.startswith(("Person", "Car", "Van", "Bus", "Truck"))}


# ---- JSON helpers ------------------------------------------------------------------------------

def r3(values):
    return [round(v, 3) for v in values]


def obj(name, position=None, scale=None, components=(), children=(), **extra):
    o = {"name": name}
    o.update(extra)
    if position is not None:
        o["position"] = r3(position)
    if scale is not None:
        o["scale"] = r3(scale)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def mesh(kind, material, shadows=False):
    return {"type": "MeshRenderer", "fields": {"mesh": kind, "material": material, "castShadows": shadows}}


def box(size=(1, 1, 1), center=(0, 0, 0), trigger=False, exclude=()):
    fields = {"size": r3(size), "center": r3(center)}
    if trigger:
        fields = {"isTrigger": True, **fields}
    if exclude:
        fields["excludeLayers"] = list(exclude)
    return {"type": "BoxCollider", "fields": fields}


# A person's bones: no trigger on the track takes anything from them (a hole acts on a person
# through its volume), so the triggers that bones pass through leave them out.
BONES = ("Ragdoll",)


def copy(template, x, z, name=None, **extra):
    entry = {"template": template}
    if name:
        entry["name"] = name
    entry["position"] = [round(x, 2), 0, round(z, 2)]
    entry.update(extra)
    return entry


def write(path, data, header):
    text = "// " + header + "\n" + json.dumps(data, indent=None, separators=(", ", ": "))
    # One object per line at the top level of children: short lines, readable diffs.
    text = text.replace(', {"template"', ',\n  {"template"').replace(', {"name"', ',\n {"name"')
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text + "\n")


def write_asset(path, data):
    path = CONTENT / (path + ".json")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data) + "\n")


def material(path, colour):
    write_asset(path, {"type": "Material", "fields": {"color": colour}})


# ---- The hole's meshes: generated rings and a well ----------------------------------------------

def oriented(positions, indices, outward):
    """The triangles wound so that cross(b - a, c - a) points along outward(centroid)."""
    fixed = []
    for t in range(0, len(indices), 3):
        a, b, c = (positions[i] for i in indices[t:t + 3])
        u = [b[k] - a[k] for k in range(3)]
        v = [c[k] - a[k] for k in range(3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        centre = [(a[k] + b[k] + c[k]) / 3 for k in range(3)]
        w = outward(centre, n)
        if sum(n[k] * w[k] for k in range(3)) < 0:
            fixed += [indices[t], indices[t + 2], indices[t + 1]]
        else:
            fixed += indices[t:t + 3]
    return {"positions": [r3(p) for p in positions], "indices": fixed}


def up_or_out(centre, normal):
    # Flat faces point up; the rim's side faces point away from the axis.
    return (0, 1, 0) if abs(normal[1]) > 1e-9 else (centre[0], 0, centre[2])


def ring_mesh(inner, outer, height, segments, pick=None):
    """A flat ring (a raised band when height > 0) between two radii; `pick(i)` keeps segment i."""
    positions, indices = [], []
    for i in range(segments):
        if pick and not pick(i):
            continue
        a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
        quad = []
        for a in (a0, a1):
            quad += [(inner * math.cos(a), height, inner * math.sin(a)), (outer * math.cos(a), height, outer * math.sin(a))]
        base = len(positions)
        positions += quad
        # Counter-clockwise seen from above: the top faces up.
        indices += [base, base + 2, base + 1, base + 1, base + 2, base + 3]
        if height > 0:  # the band's outer side, down to the floor
            o0 = (outer * math.cos(a0), 0.0, outer * math.sin(a0))
            o1 = (outer * math.cos(a1), 0.0, outer * math.sin(a1))
            b = len(positions)
            positions += [quad[1], quad[3], o0, o1]
            indices += [b, b + 1, b + 2, b + 2, b + 1, b + 3]
    return oriented(positions, indices, up_or_out)


def well_mesh(radius, depth, segments):
    """The pit's wall: an open tube down from the floor, seen from inside (drawn double-sided)."""
    positions, indices = [], []
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        positions += [(radius * math.cos(a), 0.0, radius * math.sin(a)),
                      (radius * 0.8 * math.cos(a), -depth, radius * 0.8 * math.sin(a))]
    for i in range(segments):
        b = 2 * i
        indices += [b, b + 1, b + 2, b + 2, b + 1, b + 3]
    return {"positions": [r3(p) for p in positions], "indices": indices}


def plate_mesh(half, radius, segments):
    """A square of floor with a round opening: fans from each corner region to the circle."""
    positions, indices = [], []
    for i in range(segments):
        a0, a1 = 2 * math.pi * i / segments, 2 * math.pi * (i + 1) / segments
        inner = [(radius * math.cos(a), 0.0, radius * math.sin(a)) for a in (a0, a1)]
        # Each circle point projects to the square's edge along its direction.
        outer = []
        for a in (a0, a1):
            c, s = math.cos(a), math.sin(a)
            k = half / max(abs(c), abs(s))
            outer.append((k * c, 0.0, k * s))
        base = len(positions)
        positions += [inner[0], inner[1], outer[0], outer[1]]
        indices += [base, base + 1, base + 2, base + 2, base + 1, base + 3]
        # The square's corner between the two edge points, when the segment turns a corner.
        for corner in ((half, half), (-half, half), (-half, -half), (half, -half)):
            ca = math.atan2(corner[1], corner[0]) % (2 * math.pi)
            if a0 < ca < a1:
                c = len(positions)
                positions += [outer[0], (corner[0], 0.0, corner[1]), outer[1]]
                indices += [c, c + 1, c + 2]
    return oriented(positions, indices, up_or_out)


def write_hole_assets():
    half = HOLE_SIZE / 2
    meshes = {
        "HolePlate": plate_mesh(half, HOLE_RADIUS, 32),
        "HoleWell": well_mesh(HOLE_RADIUS, 2.5, 32),
        "HoleRimA": ring_mesh(HOLE_RADIUS, HOLE_RADIUS + 0.22, 0.07, 16, lambda i: i % 2 == 0),
        "HoleRimB": ring_mesh(HOLE_RADIUS, HOLE_RADIUS + 0.22, 0.07, 16, lambda i: i % 2 == 1),
        "HoleShadow": ring_mesh(HOLE_RADIUS + 0.2, HOLE_RADIUS + 0.85, 0.0, 32),
    }
    for name, geometry in meshes.items():
        write_asset("assets/track/" + name, {"type": "Mesh", "fields": {
            "geometry": geometry, "doubleSided": name == "HoleWell"}})
    material("assets/track/Pit", [0.05, 0.05, 0.08, 1])
    material("assets/track/PitWall", [0.2, 0.18, 0.22, 1])
    material("assets/track/RimYellow", [1.0, 0.82, 0.15, 1])
    material("assets/track/RimDark", [0.13, 0.13, 0.16, 1])
    material("assets/track/ShadowTint", [0.0, 0.0, 0.05, 0.35])


def hole_template():
    """The pit, its striped rim and its shadow: what a hole block puts under its Hole Ground."""
    return obj("Hole Marks", children=[
        obj("Well", position=(0, 0.5, 0), components=[mesh("assets/track/HoleWell", "assets/track/PitWall")]),
        obj("Bottom", position=(0, -1.95, 0), scale=(2.0, 0.05, 2.0), components=[mesh("Cylinder", "assets/track/Pit")]),
        obj("Shadow", position=(0, 0.515, 0), components=[mesh("assets/track/HoleShadow", "assets/track/ShadowTint")]),
        obj("Rim A", position=(0, 0.5, 0), components=[mesh("assets/track/HoleRimA", "assets/track/RimYellow")]),
        obj("Rim B", position=(0, 0.5, 0), components=[mesh("assets/track/HoleRimB", "assets/track/RimDark")]),
    ])


# ---- Track pieces per theme ---------------------------------------------------------------------

def theme_material(theme, role):
    return f"assets/themes/{theme}/{role}"


def slab(name, x0, x1, z0, z1, material_path, top=0.0):
    """A floor piece covering [x0, x1] x [z0, z1], its top at y = top."""
    return obj(name, position=((x0 + x1) / 2, top - 0.5, (z0 + z1) / 2), scale=[x1 - x0, 1, z1 - z0],
               layer="Ground", components=[mesh("Box", material_path), box()])


def kerbs(theme, offset=HALF_WIDTH + 0.25):
    return [obj(f"Kerb {side}", position=(sign * offset, -0.3, 0), scale=[0.5, 1, BLOCK_LENGTH],
                layer="Ground", components=[mesh("Box", theme_material(theme, "Kerb")), box()])
            for side, sign in (("L", -1), ("R", 1))]


def verges(theme):
    half = BLOCK_LENGTH / 2
    x0, x1 = HALF_WIDTH + 0.5, HALF_WIDTH + 0.5 + VERGE
    return [slab("Verge L", -x1, -x0, -half, half, theme_material(theme, "Verge")),
            slab("Verge R", x0, x1, -half, half, theme_material(theme, "Verge"))]


def block(name, state, floor, trigger=True, extra=()):
    components = [{"type": "Block", "fields": {"state": state}}]
    if trigger:
        # The whole segment, from the floor up past the largest tornado.
        components.append(box(size=(2 * HALF_WIDTH, 8, BLOCK_LENGTH), center=(0, 4, 0), trigger=True))
    # On its own layer, which meets only the tornado's body: the props and people on the segment
    # never pair with its volume.
    return obj(name, layer="Block", components=components, children=[*floor, *extra])


def hole_block(theme, name, hx):
    h = HOLE_SIZE / 2
    half = BLOCK_LENGTH / 2
    track = theme_material(theme, "Track")
    floor = [slab("Floor L", -HALF_WIDTH, hx - h, -half, half, track),
             slab("Floor R", hx + h, HALF_WIDTH, -half, half, track),
             slab("Floor Back", hx - h, hx + h, -half, -h, track), slab("Floor Front", hx - h, hx + h, h, half, track)]
    floor = [f for f in floor if f["scale"][0] > 0 and f["scale"][2] > 0]
    # The hole's parent is the ground piece it cuts: props that touch the hole stop colliding
    # with it and drop through. The ground piece draws no box: the plate with its round
    # opening, the well under it, the rim and the shadow show the hole.
    pit = obj("Hole Ground", position=(hx, -0.5, 0), layer="Ground", components=[box(size=(HOLE_SIZE, 1, HOLE_SIZE))],
              children=[obj("Plate", position=(0, 0.5, 0), components=[mesh("assets/track/HolePlate", track)]),
                        {"template": "templates/Track/Hole", "name": "Marks"},
                        obj("Hole", tag="Hole", position=(0, 0.52, 0),
                            components=[{"type": "Hole", "fields": {"type": "Hole"}},
                                        box(size=(2.2, 1.2, 2.2), center=(0, 0.6, 0), trigger=True, exclude=BONES)])])
    return block(name, "DEFAULT", floor + kerbs(theme) + verges(theme), extra=[pit])


def pieces(theme):
    half = BLOCK_LENGTH / 2
    m = lambda role: theme_material(theme, role)
    # Behind the start pad, an apron of the same ground: the camera's lower edge looks back past
    # the pad's end.
    x0, x1 = HALF_WIDTH + 0.5, HALF_WIDTH + 0.5 + VERGE
    apron = [slab("Apron", -HALF_WIDTH - 0.5, HALF_WIDTH + 0.5, -half - 10, -half, m("TrackLight")),
             slab("Apron Verge L", -x1, -x0, -half - 10, -half, m("Verge")),
             slab("Apron Verge R", x0, x1, -half - 10, -half, m("Verge"))]
    yield "Start", block("Start", "DEFAULT", [slab("Floor", -HALF_WIDTH, HALF_WIDTH, -half, half, m("TrackLight"))]
                         + kerbs(theme) + verges(theme) + apron, trigger=False)
    yield "Block", block("Block", "DEFAULT", [slab("Floor", -HALF_WIDTH, HALF_WIDTH, -half, half, m("Track"))]
                         + kerbs(theme) + verges(theme))
    yield "BlockLight", block("BlockLight", "DEFAULT",
                              [slab("Floor", -HALF_WIDTH, HALF_WIDTH, -half, half, m("TrackLight"))]
                              + kerbs(theme) + verges(theme))
    water = obj("Water", position=(0, -3, 0), scale=[40, 0.2, BLOCK_LENGTH], components=[mesh("Box", m("Water"))])
    rails = [obj(f"Rail {side}", position=(sign * 4.45, 0.55, 0), scale=[0.12, 0.12, BLOCK_LENGTH],
                 components=[mesh("Box", m("Kerb"))]) for side, sign in (("L", -1), ("R", 1))]
    posts = [obj(f"Post {side}{i}", position=(sign * 4.45, 0.3, -half + 1.25 + 2.5 * i), scale=[0.15, 0.6, 0.15],
                 components=[mesh("Box", m("Kerb"))]) for side, sign in (("L", -1), ("R", 1)) for i in range(4)]
    yield "Bridge", block("Bridge", "BRIDGE", [slab("Deck", -4, 4, -half, half, m("Deck"))] + kerbs(theme, 4.25),
                          extra=[water] + rails + posts)
    yield "Plaza", obj("Plaza", children=[slab("Floor", -3 * HALF_WIDTH, 3 * HALF_WIDTH, 0, 40, m("Verge"))])
    for side, hx in HOLE_X.items():
        name = {"L": "HoleLeft", "C": "HoleCentre", "R": "HoleRight"}[side]
        yield name, hole_block(theme, name, hx)


def write_theme(theme, palette):
    for role in ("track", "light", "kerb", "verge", "water", "deck"):
        name = {"track": "Track", "light": "TrackLight", "kerb": "Kerb", "verge": "Verge", "water": "Water",
                "deck": "Deck"}[role]
        material(theme_material(theme, name), palette[role])
    for name, data in pieces(theme):
        write(CONTENT / "templates/Track" / theme / f"{name}.json", data,
              f"{theme} track piece {name}, written by {LEVELS}/make_levels.py.")


# ---- Clusters: a few props as one template, laid out around its origin ---------------------------

class Cluster:
    """A cluster template: (prop, x, z) triples about the origin; `extent` its half width in x."""

    def __init__(self, name, items):
        self.name = name
        self.items = items
        self.extent = max(abs(x) + FOOTPRINT[p][0] / 2 for p, x, _ in items)
        self.depth = max(abs(z) + FOOTPRINT[p][1] / 2 for p, _, z in items)
        self.living = any(p in LIVING for p, _, _ in items)

    def count(self):
        return len(self.items)


def grid(props, cols, rows, dx, dz, rng, jitter=0.06):
    """A loose grid: each prop a little off its point, so that a field does not read as a lattice."""
    items = []
    for r in range(rows):
        for c in range(cols):
            items.append((rng.choice(props), (c - (cols - 1) / 2) * dx + rng.uniform(-jitter, jitter),
                          (r - (rows - 1) / 2) * dz + rng.uniform(-jitter, jitter)))
    return items


def theme_clusters(t, rng):
    """The clusters of a theme, by kind; each kind a few variants."""
    small, medium, large, big, huge = t["small"], t["medium"], t["large"], t["big"], t["huge"]
    people, cars = t["people"], t["cars"]
    still_medium = [p for p in medium if p not in LIVING] or ["Bush"]
    loose = [p for p in small if p != "Fence"] or ["Crate"]  # fit a 1 m grid
    trees = [p for p in large if p in ("Tree", "TreeAutumn", "Pine", "Palm")] or large
    c = {}
    c["Field"] = [Cluster(f"Field{i}", grid(loose, 3, 3, 1.05, 1.1, rng))
                  for i in range(3)]
    c["Row"] = [Cluster(f"Row{i}", grid([rng.choice(loose)], 5, 1, 1.05, 1, rng))
                for i in range(2)]
    c["Crowd"] = [Cluster(f"Crowd{i}", grid(people, 3, 2, 0.95, 0.95, rng)) for i in range(2)]
    c["Set"] = [Cluster("Set0", [(still_medium[0], 0, 0), (loose[0], 1.3, 0),
                                 (rng.choice(loose), -1.3, 0)]),
                Cluster("Set1", [(rng.choice(still_medium), -0.9, 0), (rng.choice(still_medium), 0.9, 0)])]
    c["Parked"] = [Cluster(f"Parked{i}", [(rng.choice(cars), 0, -1.3), (rng.choice(cars), 0, 1.3)]) for i in range(2)]
    c["Grove"] = [Cluster(f"Grove{i}", [(rng.choice(trees), -1.1, 0), (rng.choice(still_medium), 1.2, 0.6),
                                        (rng.choice(loose), 1.2, -0.9)]) for i in range(2)]
    fences = [("Fence", -1.7 + 1.7 * i, 2.2) for i in range(3)]
    c["Yard"] = [Cluster(f"Yard{i}", [(huge[i % len(huge)], 0, -0.4)] + fences +
                         [("Mailbox", 2.3, 1.9), ("Bush", -2.3, 0.4 - 0.5 * i)]) for i in range(min(2, len(huge)) or 1)]
    c["Big"] = [Cluster(f"Big{i}", [(big[i % len(big)], 0, 0), (rng.choice(loose), -1.7, -2.0), (rng.choice(loose), 1.7, 2.0)])
                for i in range(len(big))]
    c["Large"] = [Cluster(f"Large{i}", [(large[i % len(large)], 0, 0), (rng.choice(loose), 1.7, 0)])
                  for i in range(len(large))]
    c["Huge"] = [Cluster(f"Huge{i}", [(huge[i % len(huge)], 0, 0)]) for i in range(len(huge))]
    c["Stall"] = [Cluster("Stall0", [("Kiosk", 0, 0), ("Crate", -1.6, 1.3), ("Barrel", 1.6, 1.3), ("Crate", 0, 1.6)]),
                  Cluster("Stall1", [("Parasol", -1.0, 0), ("Parasol", 1.0, 0), ("Crate", 0, 1.4), ("Barrel", -1.2, 1.4),
                                     ("Barrel", 1.2, 1.4)])]
    c["Sunbed"] = [Cluster("Sunbed0", [("Parasol", 0, 0), ("Crate", -1.3, -0.3), ("Bin", 1.3, -0.3)]),
                   Cluster("Sunbed1", [("Parasol", -1.0, 0), ("Parasol", 1.0, 0), ("Bin", 0, 1.2)])]
    c["Hay"] = [Cluster("Hay0", grid(["HayBale"], 3, 1, 1.6, 1, rng)), Cluster("Hay1", grid(["HayBale", "Crate"], 2, 2, 1.6, 1.5, rng))]
    c["Quay"] = [Cluster("Quay0", grid(["Crate", "Barrel"], 3, 2, 1.0, 1.0, rng)),
                 Cluster("Quay1", grid(["Barrel"], 2, 2, 0.9, 0.9, rng) + [("Lamp", 0, 1.4)])]
    return c


def write_clusters(theme, clusters, rng):
    for kind, variants in clusters.items():
        for cl in variants:
            counts = {}
            children = []
            for prop_name, x, z in cl.items:
                counts[prop_name] = counts.get(prop_name, 0) + 1
                # Small things and people turned a little each (vehicles keep to the road).
                turn = {}
                if SIZE[prop_name] == 0 and prop_name != "Fence":
                    turn = {"rotation": [0, round(rng.uniform(-12, 12)), 0]}
                children.append(copy(PROPS + prop_name, x, z, name=f"{prop_name} {counts[prop_name]}", **turn))
            write(CONTENT / "templates/Clusters" / theme / f"{cl.name}.json", obj(cl.name, children=children),
                  f"{theme} cluster {cl.name} ({kind}), written by {LEVELS}/make_levels.py.")


# ---- Dressings: what one block carries; slots in the lane and on the verges ----------------------
# A dressing returns (cluster kind, x, z) for clusters and ("prop:Name", x, z) for single props,
# local to the block. The lane runs over x in [-4.2, 4.2]; the verges from 6 outwards.

LANE_X = (-3.1, 0.0, 3.1)
FACE_THE_LANE = {"Huge", "Yard"}  # verge clusters without vehicles whose front is their +z side
VERGE_X = 7.0


def dressing(kind, rng, living):
    pick = lambda seq: rng.choice(seq)
    side = pick((-1, 1))
    out = []
    if kind == "meadow":    # small props filling the lane
        out += [("Field", x, pick((-2.6, -2.2))) for x in LANE_X]
        out += [("Row", pick((-1.5, 1.5)), 2.6)]
        out += [("Set", side * VERGE_X, 0.0)]
    elif kind == "rows":      # rows across the lane and a large prop on a verge
        out += [("Row", -2.2, z) for z in (-3.6, 0.0, 3.6)] + [("Row", 2.2, z) for z in (-1.8, 1.8)]
        out += [("Large", side * VERGE_X, 0.0)]
    elif kind == "furniture":  # benches, bins and lamps in the lane, trees along it
        out += [("Set", x, z) for x, z in ((-2.6, -3.2), (2.6, -3.2), (0.0, 0.0), (-2.6, 3.2), (2.6, 3.2))]
        out += [("Row", 0.0, pick((-2.0, 2.0)))]
        out += [("Grove", -VERGE_X, -2.0), ("Grove", VERGE_X, 2.5)]
    elif kind == "grove":      # trees in the lane: a bigger bite
        out += [("Large", -2.6, -2.5), ("Large", 2.6, 2.5), ("Field", 0.0, -2.5), ("Field", 0.0, 2.8)]
        out += [("Grove", side * VERGE_X, 0.0)]
    elif kind == "crowd":      # people standing about: they run when the tornado nears
        if living:
            out += [("Crowd", x, z) for x, z in ((-2.6, -2.6), (2.6, -2.6), (0.0, 1.0))]
        else:
            out += [("Field", x, -2.6) for x in (-2.6, 2.6)]
        out += [("Row", pick((-2.0, 2.0)), 3.6), ("Set", side * VERGE_X, 0)]
    elif kind == "parking":    # cars parked along both sides of the lane, a crowd between
        out += [("Parked", x, 0.0) for x in (-3.4, 3.4)]
        out += [("Crowd" if living else "Field", 0.0, -2.4), ("Row", 0.0, 2.4)]
        out += [("Big", side * VERGE_X, 0.0)]
    elif kind == "traffic":    # a big vehicle in the lane, small props around it
        out += [("Big", side * 2.4, 0.0), ("Field", -side * 2.4, -2.6), ("Field", -side * 2.4, 2.6)]
        out += [("Large", -side * VERGE_X, 0.0)]
    elif kind == "shops":      # shops on the verges, a field of small props in the lane
        out += [("Huge", -VERGE_X, 0.0), ("Huge", VERGE_X, 0.0)]
        out += [("Field", x, -2.4) for x in LANE_X] + [("Row", pick((-1.5, 1.5)), 2.4), ("Set", 0, 3.8)]
    elif kind == "yards":      # houses with fenced yards on the verges, the lane full of small things
        out += [("Yard", side * (VERGE_X + 0.3), 0.0)]
        out += [("Field", x, pick((-2.6, 2.6))) for x in LANE_X] + [("Set", 0.0, pick((-0.2, 0.2)))]
        out += [("Large", -side * VERGE_X, 0.0)]
    elif kind == "docks":      # crates and barrels on the quay, a container or a boat
        out += [("Quay", x, -2.6) for x in LANE_X] + [("Quay", pick((-2.6, 2.6)), 2.2)]
        out += [("Big", side * VERGE_X, 0.0)]
    elif kind == "farm":       # hay bales and fences; a barn-like house on a verge
        out += [("Hay", x, z) for x, z in ((-2.4, -2.8), (2.4, 2.8))] + [("Field", x, z) for x, z in ((2.4, -2.6), (-2.4, 2.6))]
        out += [("Yard", side * (VERGE_X + 0.3), 0.0)]
    elif kind == "beach":      # parasols and sun beds
        out += [("Sunbed", x, z) for x, z in ((-2.6, -2.8), (2.6, -2.8), (0.0, 2.6))]
        out += [("Row", pick((-2.2, 2.2)), 0.2), ("Large", side * VERGE_X, 0.0)]
    elif kind == "market":     # stalls and kiosks, a crowd between
        out += [("Stall", side * 2.4, -2.0), ("Crowd" if living else "Field", -side * 2.4, -2.4), ("Field", -side * 2.4, 2.6)]
        out += [("Row", side * 2.2, 3.4), ("Huge", -side * VERGE_X, 0.0)]
    else:
        raise ValueError(kind)
    return out


def overlaps(a, b):
    (ax, az, aw, ad), (bx, bz, bw, bd) = a, b
    return abs(ax - bx) < aw + bw + 0.15 and abs(az - bz) < ad + bd + 0.15


def place_block(kind, clusters, rng, living, hole_x=None, keep_low=False):
    """The clusters of one block as level entries, with their props; clusters that would touch
    another, fall off the lane's floor, hide a hole or stand in it are left out."""
    placed, boxes, props = [], [], []
    for name, x, z in dressing(kind, rng, living):
        variant = rng.choice(clusters[name])
        if variant.living and not living:
            continue
        extent, depth, yaw = variant.extent, variant.depth, 0
        if abs(x) >= VERGE_X:  # on a verge: its inner edge just past the kerb
            if name in FACE_THE_LANE:  # turned a quarter so that its front faces the lane
                extent, depth, yaw = depth, extent, (90 if x < 0 else -90)
            x = math.copysign(HALF_WIDTH + 0.8 + extent, x)
        if abs(z) + depth > BLOCK_LENGTH / 2 - 0.1:
            z = math.copysign(BLOCK_LENGTH / 2 - 0.1 - depth, z) if z else 0.0
        bx = (x, z, extent, depth)
        in_lane = abs(x) < HALF_WIDTH
        if in_lane and abs(x) + extent > HALF_WIDTH - 0.3:
            continue
        if not in_lane and abs(x) - extent < HALF_WIDTH + 0.7:
            continue
        if hole_x is not None and overlaps(bx, (hole_x, 0.0, HOLE_SIZE / 2 + 0.4, HOLE_SIZE / 2 + 0.4)):
            continue
        tallest = max(SIZE[p] for p, _, _ in variant.items)
        if keep_low and in_lane and tallest >= 2:
            continue  # nothing tall in the lane ahead of a hole: the hole shows from afar
        if any(overlaps(bx, other) for other in boxes):
            continue
        boxes.append(bx)
        placed.append((variant, x, z, yaw))
        props += [(p, x + px, z + pz) for p, px, pz in variant.items]
    return placed, props


def spawner(path, rate, bursts, interval):
    """A spawner whose box (a trigger, so nothing rests on it) hangs over the lane."""
    return obj("Spawner", position=(0, 7, 0), components=[
        box(size=(6, 1, 6), trigger=True, exclude=BONES),
        {"type": "RandomSpawner", "fields": {
            "_propTemplates": [PROPS + p for p in SPAWN_TEMPLATES],
            "_boxVolume": {"object": path, "component": "BoxCollider"},
            "Rate": rate, "Bursts": bursts, "BurstInterval": interval, "Active": True}}])


def level(spec, clusters, rng):
    name, theme = spec["name"], spec["theme"]
    track = f"templates/Track/{theme}"
    cluster_path = f"templates/Clusters/{theme}"
    children = [{"template": f"{track}/Start", "name": "Start"}]
    holes, bridges = spec["holes"], set(spec["bridges"])
    # Blocks just before a hole keep tall props off the lane.
    before_hole = {h - d for h in holes for d in (0, 1, 2)}
    light = False
    total = 0
    mix = spec["mix"]
    for i in range(1, spec["blocks"] + 1):
        if i in holes:
            piece = {"L": "HoleLeft", "C": "HoleCentre", "R": "HoleRight"}[holes[i]]
        elif i in bridges:
            piece = "Bridge"
        else:
            piece = "BlockLight" if light else "Block"
            light = not light
        entry = {"template": f"{track}/{piece}", "name": f"Block {i}", "position": [0, 0, BLOCK_LENGTH * i]}
        # The first block eases the start: one kind, then the mix in turn with a random twist.
        kind = mix[0] if i == 1 else (mix[(i - 1) % len(mix)] if rng.random() < 0.6 else rng.choice(mix))
        placed, props = place_block(kind, clusters, rng, spec["living"], hole_x=HOLE_X.get(holes.get(i)),
                                    keep_low=i in before_hole)
        if piece == "Bridge":  # a bridge has no verges: keep what stands on its deck
            keep = [(v, x, z, yaw) for v, x, z, yaw in placed if abs(x) + v.extent < 3.9]
            props = [p for v, x, z, _ in keep for p in [(q, x + px, z + pz) for q, px, pz in v.items]]
            placed = keep
        total += len(props)
        entries = [copy(f"{cluster_path}/{v.name}", x, z, **({"rotation": [0, yaw, 0]} if yaw else {}))
                   for v, x, z, yaw in placed]
        if i in spec["spawners"]:
            entries.append(spawner(f"{name}/Block {i}/Spawner", 1, 3, 4))
        if entries:
            entry["children"] = entries
        children.append(entry)
    end_z = BLOCK_LENGTH * (spec["blocks"] + 1)
    children.append({"template": END_BLOCK, "name": "End", "position": [0, 0, end_z]})
    # Ground under the staircase beyond the end block, for the props that roll off the wall.
    children.append({"template": f"{track}/Plaza", "name": "Plaza", "position": [0, 0, end_z + BLOCK_LENGTH / 2]})
    children.append(obj("Catch Floor", position=(0, CATCH_DEPTH, end_z / 2), scale=[80, 1, end_z + 80],
                        layer="Ground", components=[box()]))
    data = {"name": name, "components": [{"type": "Level", "fields": {"TotalLevelLenght": end_z}}],
            "children": children}
    return data, total


def main():
    write_hole_assets()
    write(CONTENT / "templates/Track/Hole.json", hole_template(),
          f"The marks of a hole (well, rim, shadow), written by {LEVELS}/make_levels.py.")
    # A random source of its own per theme and per level: a change to one leaves the others be.
    clusters = {}
    for theme, palette in THEMES.items():
        write_theme(theme, palette)
        rng = random.Random(f"20261224 {theme}")
        clusters[theme] = theme_clusters(palette, rng)
        write_clusters(theme, clusters[theme], rng)
    for spec in LEVEL_TABLE:
        data, total = level(spec, clusters[spec["theme"]], random.Random(f"20261224 {spec['name']}"))
        write(CONTENT / LEVELS / f"{spec['name']}.json", data,
              f"{spec['name']} ({spec['theme']}), written by make_levels.py: {spec['blocks']} blocks, {total} props.")
        if not 300 <= total <= 1500:
            raise SystemExit(f"{spec['name']}: {total} props; a level carries 300 to 1,500")
        holes = " ".join(f"{b}{s}" for b, s in sorted(spec["holes"].items())) or "none"
        print(f"{spec['name']:8} {spec['theme']:12} {spec['blocks']:3} blocks {total:5} props  holes {holes}")


if __name__ == "__main__":
    main()
