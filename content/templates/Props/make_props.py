#!/usr/bin/env python3
"""Writes the prop templates under templates/Props/, the end block (templates/EndBlock) with its
wall block and multiplier label (templates/EndWall/), and the props' materials (assets/props/).

Every prop stands on its base at y = 0 (the floor's top), faces +z, and carries on its root:
a kinematic Rigidbody (asleep until the tornado or a heavier prop wakes it), one BoxCollider
fitted around its visual parts, and a Prop with its size class (a Vehicle for the car, van, bus
and truck). Mass doubles per size class. The person is the exception: a People with a trigger on
its root and a ragdoll of kinematic bones under it (BONES), on the layer "Ragdoll".
The output is deterministic: run it after changing the tables below and diff the JSON.
"""

import json
from pathlib import Path

CONTENT = Path(__file__).resolve().parents[2]
CONFIG = "assets/Configs"

MATERIALS = {
    "Bark": [0.52, 0.36, 0.24, 1], "Leaf": [0.33, 0.68, 0.34, 1], "LeafDark": [0.24, 0.55, 0.3, 1],
    "Orange": [1.0, 0.52, 0.12, 1], "White": [0.97, 0.97, 0.97, 1], "Steel": [0.55, 0.58, 0.63, 1],
    "Dark": [0.18, 0.18, 0.22, 1], "Red": [0.88, 0.24, 0.22, 1], "Blue": [0.3, 0.55, 0.92, 1],
    "Yellow": [0.99, 0.8, 0.2, 1], "Wood": [0.76, 0.55, 0.33, 1], "Brick": [0.8, 0.45, 0.36, 1],
    "Roof": [0.45, 0.24, 0.26, 1], "Green": [0.25, 0.6, 0.35, 1], "Skin": [0.98, 0.82, 0.68, 1],
    "DarkGreen": [0.16, 0.4, 0.24, 1], "LeafLight": [0.5, 0.78, 0.36, 1], "Glass": [0.55, 0.78, 0.95, 1],
    "Autumn": [0.93, 0.5, 0.18, 1], "AutumnDark": [0.78, 0.3, 0.16, 1], "Hay": [0.93, 0.8, 0.42, 1],
    "Teal": [0.2, 0.65, 0.68, 1], "Cream": [0.96, 0.9, 0.76, 1], "Sky": [0.62, 0.8, 0.93, 1],
    "Mint": [0.6, 0.88, 0.74, 1], "RoofGrey": [0.38, 0.4, 0.46, 1], "BlueDark": [0.2, 0.38, 0.7, 1],
    "Purple": [0.6, 0.4, 0.85, 1], "Pink": [0.96, 0.56, 0.7, 1],
    "WallBlock": [1, 1, 1, 1],
    # The tornado's inner funnel and its dust ring (scene "Main").
    "FunnelInner": [0.74, 0.77, 0.84, 0.65], "Dust": [0.78, 0.74, 0.68, 0.45],
}

# Wall block colours (from the bottom step up; the first group takes colour 0, later groups
# cycle through the others).
STACK_COLOURS = ["#f46b6b", "#faa854", "#fadb5c", "#8fdb75", "#6bbdf5", "#a885f0"]


def mat(name):
    return "assets/props/" + name


def part(name, mesh, material, position, scale, rotation=None):
    o = {"name": name, "position": [round(v, 3) for v in position], "scale": [round(v, 3) for v in scale]}
    if rotation:
        o["rotation"] = rotation
    o["components"] = [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": mat(material)}}]
    return o


def wheels(half_width, length, radius, y=None):
    """Four wheels (cylinders turned onto their side) at the corners of a vehicle."""
    y = radius if y is None else y
    z = length / 2 - radius * 1.6
    return [part("Wheel %s" % tag, "Cylinder", "Dark", (sx * half_width, y, sz * z), (radius * 2, 0.25, radius * 2),
                 rotation=[0, 0, 90])
            for tag, sx, sz in (("FL", -1, 1), ("FR", 1, 1), ("BL", -1, -1), ("BR", 1, -1))]


def cast_one_shadow(parts, caster):
    """Only `caster` (a part's name; the first part when None) drops a blob shadow: one soft
    shadow per prop reads cleaner than one per part and costs one blend instead of many."""
    caster = caster or parts[0]["name"]
    for p in parts:
        for c in p.get("components", []):
            if c["type"] == "MeshRenderer":
                c["fields"]["castShadows"] = p["name"] == caster
    return parts


def prop(name, size, collider_size, parts, comment, kind="Prop", fields=None, shadow=None):
    parts = cast_one_shadow(parts, shadow)
    collider = {"size": [round(v, 3) for v in collider_size], "center": [0, round(collider_size[1] / 2, 3), 0]}
    return comment, {
        "name": name, "layer": "Prop",
        "components": [
            {"type": "Rigidbody", "fields": {"mass": float(2 ** size), "isKinematic": True}},
            {"type": "BoxCollider", "fields": collider},
            {"type": kind, "fields": {"_config": CONFIG, "_size": size, **(fields or {})}},
        ],
        "children": parts,
    }


def vehicle(name, size, collider_size, parts, comment, static=False, shadow=None):
    """A prop that drives along its "Forward" marker (at its nose, facing +z) once activated,
    unless it is static."""
    marker = {"name": "Forward", "position": [0, round(collider_size[1] / 2, 3), round(collider_size[2] / 2, 3)]}
    return prop(name, size, collider_size, parts + [marker], comment, kind="Vehicle",
                fields={"_static": static, "_forwardTransform": name + "/Forward"}, shadow=shadow)


# ---- People: a ragdoll of eleven bones under the pelvis, given here with each origin at its joint
# (person() moves each bone to its collider's centre).
# (name, parent, position in the parent bone, collider, mass, joint (axis, swing axis, twist,
# swing 1, swing 2) or None for the root, visual parts (mesh, material, position, scale)).
# Elbows and knees are hinges (swing 2 of 0 locks it): on the narrow elliptical cone they had
# (swing 2 of 5 degrees), the cone's push back inside its limit turned a lying person's light
# forearms about their own length at 5 to 11 rad/s, which held the ragdoll and what it touched
# awake. A hinge pushes at right angles to the limb; the small twist stays free.
def capsule(radius, height, down):
    return {"type": "CapsuleCollider", "fields": {"radius": radius, "height": height,
                                                   "center": [0, round(-down, 3), 0]}}


def limb(radius, length, material):
    # The capsule mesh is 0.5 across and 1 long.
    return [("Capsule", material, (0, -length / 2, 0), (radius * 4, length, radius * 4))]


BONES = [
    ("Pelvis", None, (0, 0.95, 0), {"type": "BoxCollider", "fields": {"size": [0.34, 0.2, 0.2]}}, 3.0, None,
     [("Box", "Blue", (0, 0, 0), (0.34, 0.2, 0.2))]),
    ("Spine", "Pelvis", (0, 0.1, 0), {"type": "BoxCollider", "fields": {"size": [0.36, 0.42, 0.22],
                                                                        "center": [0, 0.21, 0]}}, 3.0,
     ((0, 1, 0), (1, 0, 0), 15, 25, 15), [("Box", "Red", (0, 0.21, 0), (0.36, 0.42, 0.22))]),
    ("Head", "Spine", (0, 0.44, 0), {"type": "SphereCollider", "fields": {"radius": 0.13, "center": [0, 0.13, 0]}},
     1.0, ((0, 1, 0), (1, 0, 0), 40, 35, 25), [("Sphere", "Skin", (0, 0.13, 0), (0.26, 0.26, 0.26))]),
]
for side, sx in (("L", -1), ("R", 1)):
    BONES += [
        ("UpperArm " + side, "Spine", (sx * 0.255, 0.38, 0), capsule(0.06, 0.32, 0.15), 0.8,
         ((0, -1, 0), (0, 0, 1), 30, 80, 60), limb(0.06, 0.3, "Red")),
        ("LowerArm " + side, "UpperArm " + side, (0, -0.3, 0), capsule(0.05, 0.3, 0.14), 0.6,
         ((0, -1, 0), (1, 0, 0), 10, 70, 0), limb(0.05, 0.28, "Skin")),
        ("UpperLeg " + side, "Pelvis", (sx * 0.1, -0.08, 0), capsule(0.08, 0.45, 0.21), 1.5,
         ((0, -1, 0), (1, 0, 0), 10, 60, 25), limb(0.08, 0.43, "Blue")),
        ("LowerLeg " + side, "UpperLeg " + side, (0, -0.43, 0), capsule(0.07, 0.44, 0.21), 1.0,
         ((0, -1, 0), (1, 0, 0), 5, 70, 0), limb(0.07, 0.42, "Dark")),
    ]


def person(name="Person", shirt="Red", trousers="Blue", comment="a passer-by"):
    tint = {"Red": shirt, "Blue": trousers}
    paths = {}
    nodes = {}
    centres = {}
    for bone, parent, position, collider, mass, joint, visuals in BONES:
        paths[bone] = (paths[parent] + "/" if parent else name + "/") + bone
        # The bone object sits at its collider's centre and the joint's anchor at the joint:
        # the body's shape is then the collider itself (no compound around an offset child),
        # and its centre of mass lies in the limb, not at the joint it hangs from.
        collider = {"type": collider["type"], "fields": dict(collider["fields"])}
        centre = collider["fields"].pop("center", [0, 0, 0])
        centres[bone] = centre
        offset = centres[parent] if parent else [0, 0, 0]
        position = [round(p + c - o, 3) for p, c, o in zip(position, centre, offset)]
        components = [{"type": "Rigidbody", "fields": {"mass": mass, "isKinematic": True, "angularDrag": 0.85}},
                      collider]
        if joint:
            axis, swing, twist, swing1, swing2 = joint
            components.append({"type": "CharacterJoint", "fields": {
                "connectedBody": {"object": paths[parent], "component": "Rigidbody"},
                "anchor": [round(-c, 3) + 0.0 for c in centre],
                "axis": list(axis), "swingAxis": list(swing), "lowTwistLimit": -twist, "highTwistLimit": twist,
                "swing1Limit": swing1, "swing2Limit": swing2}})
        meshes = [part("Mesh" if i == 0 else "Mesh %d" % i, m, tint.get(c, c),
                       [v - w for v, w in zip(rest[0], centre)], *rest[1:])
                  for i, (m, c, *rest) in enumerate(visuals)]
        # The body's trunk alone drops the person's shadow.
        cast_one_shadow(meshes, "Mesh" if bone == "Spine" else "none")
        # The bones' own layer: they collide as props do, but the triggers on the track (the
        # tornado's range, holes, other people's volumes) have no use for them.
        node = {"name": bone, "layer": "Ragdoll", "position": list(position), "components": components,
                "children": meshes}
        nodes[bone] = node
        if parent:
            nodes[parent]["children"].append(node)
    animator = {"type": "AnimationController", "fields": {
        "target": name + "/Pelvis",
        # Standing still costs nothing: the bones sleep until the person is scared.
        "states": [{"name": "Idle", "bob": 0},
                   {"name": "Scared", "bob": 0.05, "bobFrequency": 5, "shake": 0.05, "shakeFrequency": 12,
                    "lean": -12, "duration": 0.4, "next": "Running"},
                   {"name": "Running", "bob": 0.06, "bobFrequency": 3.2, "lean": 14}],
        "transitions": [{"trigger": "Scare", "from": "", "to": "Scared"}]}}
    return comment + ": a ragdoll that stands, scares, runs and falls", {
        "name": name, "layer": "Prop",
        "components": [
            # The person's own collider: a trigger around the standing body that the tornado's
            # range and the props' trigger rule meet; the bones carry the solid colliders. It
            # excludes the bones, its own and other people's: none of them carries a prop, so
            # their overlaps would be reported for nothing, and a crowd's running bones would
            # test every neighbour's volume each step.
            {"type": "CapsuleCollider", "fields": {"isTrigger": True, "radius": 0.3, "height": 1.7,
                                                   "center": [0, 0.85, 0], "excludeLayers": ["Ragdoll"]}},
            animator,
            {"type": "CharacterController", "fields": {
                "_ragdollParent": name + "/Pelvis",
                "_animator": {"object": name, "component": "AnimationController"}}},
            {"type": "People", "fields": {"_config": CONFIG, "_size": 0,
                                          "_charController": {"object": name, "component": "CharacterController"}}},
        ],
        "children": [nodes["Pelvis"]],
    }


def car(name, body, comment):
    return vehicle(name, 1, (0.95, 1.05, 1.9), [
        part("Body", "Box", body, (0, 0.42, 0), (0.95, 0.44, 1.9)),
        part("Cabin", "Box", body, (0, 0.8, -0.12), (0.86, 0.36, 1.05)),
        part("Glass", "Box", "Glass", (0, 0.8, -0.12), (0.88, 0.26, 0.95)),
        part("Bumper F", "Box", "Dark", (0, 0.26, 0.96), (0.97, 0.12, 0.06)),
        part("Bumper B", "Box", "Dark", (0, 0.26, -0.96), (0.97, 0.12, 0.06)),
        part("Light L", "Box", "Yellow", (-0.32, 0.45, 0.96), (0.18, 0.1, 0.03)),
        part("Light R", "Box", "Yellow", (0.32, 0.45, 0.96), (0.18, 0.1, 0.03)),
    ] + wheels(0.45, 1.9, 0.2), comment)


def house(name, walls, roof, comment):
    return prop(name, 4, (3.2, 4.4, 3.2), [
        part("Walls", "Box", walls, (0, 1.3, 0), (3.2, 2.6, 3.2)),
        # A pitched roof: two slabs leaning on each other, and the gables under them.
        part("Roof L", "Box", roof, (-0.85, 3.25, 0), (2.05, 0.16, 3.5), rotation=[0, 0, 38]),
        part("Roof R", "Box", roof, (0.85, 3.25, 0), (2.05, 0.16, 3.5), rotation=[0, 0, -38]),
        part("Gable", "Box", walls, (0, 3.05, 0), (1.7, 0.9, 3.1), rotation=[0, 0, 0]),
        part("Chimney", "Box", "Brick", (0.9, 3.8, -0.6), (0.35, 0.8, 0.35)),
        part("Door", "Box", "Wood", (0, 0.6, 1.61), (0.7, 1.2, 0.04)),
        part("Window L", "Box", "Glass", (-0.9, 1.6, 1.61), (0.6, 0.6, 0.04)),
        part("Window R", "Box", "Glass", (0.9, 1.6, 1.61), (0.6, 0.6, 0.04)),
        part("Window S", "Box", "Glass", (1.61, 1.6, 0), (0.04, 0.6, 0.8)),
        part("Window S2", "Box", "Glass", (-1.61, 1.6, 0), (0.04, 0.6, 0.8)),
    ], comment)


def shop(name, walls, awning, comment):
    return prop(name, 4, (3.6, 4.2, 3.0), [
        part("Walls", "Box", walls, (0, 2.0, 0), (3.6, 4.0, 3.0)),
        part("Parapet", "Box", "White", (0, 4.08, 0), (3.7, 0.16, 3.1)),
        part("Shop Window", "Box", "Glass", (0, 1.1, 1.51), (2.8, 1.4, 0.04)),
        part("Awning", "Box", awning, (0, 2.05, 1.8), (3.2, 0.1, 0.7), rotation=[-18, 0, 0]),
        part("Sign", "Box", "White", (0, 2.55, 1.52), (2.4, 0.4, 0.04)),
        part("Window L", "Box", "Glass", (-1.0, 3.2, 1.51), (0.8, 0.7, 0.04)),
        part("Window R", "Box", "Glass", (1.0, 3.2, 1.51), (0.8, 0.7, 0.04)),
    ], comment)


# Passers-by in a few outfits, so that a crowd reads as people rather than copies.
PEOPLE = [person(), person("PersonGreen", "Green", "Dark", "a passer-by in green"),
          person("PersonYellow", "Yellow", "Blue", "a passer-by in yellow"),
          person("PersonPurple", "Purple", "Dark", "a passer-by in purple")]


PROPS = [
    # ---- Size class 0: things a small tornado can take.
    prop("Cone", 0, (0.5, 0.8, 0.5), [
        part("Base", "Box", "Orange", (0, 0.03, 0), (0.55, 0.06, 0.55)),
        part("Body", "Cone", "Orange", (0, 0.42, 0), (0.42, 0.75, 0.42)),
        part("Stripe", "Cylinder", "White", (0, 0.42, 0), (0.27, 0.1, 0.27)),
    ], "a traffic cone"),
    prop("Bin", 0, (0.6, 0.9, 0.6), [
        part("Body", "Cylinder", "Green", (0, 0.4, 0), (0.55, 0.8, 0.55)),
        part("Lid", "Cylinder", "Dark", (0, 0.84, 0), (0.6, 0.08, 0.6)),
        part("Band", "Cylinder", "DarkGreen", (0, 0.62, 0), (0.57, 0.06, 0.57)),
    ], "a litter bin"),
    prop("Crate", 0, (0.7, 0.7, 0.7), [
        part("Box", "Box", "Wood", (0, 0.35, 0), (0.7, 0.7, 0.7)),
        part("Band", "Box", "Bark", (0, 0.35, 0), (0.72, 0.12, 0.72)),
        part("Slat", "Box", "Bark", (0, 0.35, 0), (0.12, 0.72, 0.72)),
    ], "a wooden crate"),
    prop("Barrel", 0, (0.6, 0.85, 0.6), [
        part("Body", "Cylinder", "Red", (0, 0.42, 0), (0.6, 0.85, 0.6)),
        part("Ring Low", "Cylinder", "Steel", (0, 0.2, 0), (0.62, 0.05, 0.62)),
        part("Ring High", "Cylinder", "Steel", (0, 0.65, 0), (0.62, 0.05, 0.62)),
    ], "an oil barrel"),
    prop("Fence", 0, (1.6, 0.9, 0.14), [
        part("Post L", "Box", "White", (-0.75, 0.45, 0), (0.1, 0.9, 0.1)),
        part("Post R", "Box", "White", (0.75, 0.45, 0), (0.1, 0.9, 0.1)),
        part("Rail Low", "Box", "White", (0, 0.3, 0.02), (1.5, 0.08, 0.05)),
        part("Rail High", "Box", "White", (0, 0.65, 0.02), (1.5, 0.08, 0.05)),
    ] + [part("Picket %d" % i, "Box", "White", (x, 0.42, 0.05), (0.09, 0.84, 0.03))
         for i, x in enumerate((-0.45, -0.15, 0.15, 0.45))], "a section of picket fence"),
    prop("Mailbox", 0, (0.45, 1.2, 0.5), [
        part("Post", "Box", "Dark", (0, 0.45, 0), (0.1, 0.9, 0.1)),
        part("Box", "Box", "Blue", (0, 0.98, 0), (0.36, 0.3, 0.5)),
        part("Top", "Cylinder", "Blue", (0, 1.13, 0), (0.36, 0.5, 0.3), rotation=[90, 0, 0]),
        part("Flag", "Box", "Red", (0.2, 1.1, -0.1), (0.03, 0.28, 0.08)),
    ], "a mailbox on its post"),
    prop("Hydrant", 0, (0.4, 0.75, 0.4), [
        part("Foot", "Cylinder", "Red", (0, 0.04, 0), (0.36, 0.08, 0.36)),
        part("Body", "Cylinder", "Red", (0, 0.33, 0), (0.26, 0.55, 0.26)),
        part("Cap", "Sphere", "Red", (0, 0.62, 0), (0.28, 0.24, 0.28)),
        part("Nozzles", "Cylinder", "Steel", (0, 0.42, 0), (0.1, 0.4, 0.1), rotation=[0, 0, 90]),
    ], "a fire hydrant"),
    # ---- Size class 1.
    prop("Bench", 1, (1.4, 0.9, 0.5), [
        part("Seat", "Box", "Wood", (0, 0.45, 0), (1.4, 0.08, 0.45)),
        part("Back", "Box", "Wood", (0, 0.72, 0.2), (1.4, 0.35, 0.06)),
        part("Leg L", "Box", "Dark", (-0.6, 0.22, 0), (0.08, 0.44, 0.42)),
        part("Leg R", "Box", "Dark", (0.6, 0.22, 0), (0.08, 0.44, 0.42)),
    ], "a park bench"),
    car("Car", "Red", "a small red car"),
    car("CarBlue", "Blue", "a small blue car"),
    car("CarYellow", "Yellow", "a small yellow taxi"),
    car("CarGreen", "Green", "a small green car"),
    car("CarWhite", "White", "a small white car"),
    prop("Bush", 1, (1.1, 0.9, 1.1), [
        part("Leaves", "Sphere", "Leaf", (0, 0.42, 0), (1.1, 0.84, 1.1)),
        part("Top", "Sphere", "LeafDark", (0.15, 0.68, -0.1), (0.6, 0.45, 0.6)),
        part("Side", "Sphere", "LeafLight", (-0.22, 0.5, 0.2), (0.5, 0.4, 0.5)),
    ], "a round bush"),
    prop("Lamp", 1, (0.5, 3.0, 0.5), [
        part("Foot", "Cylinder", "Dark", (0, 0.1, 0), (0.35, 0.2, 0.35)),
        part("Post", "Cylinder", "Dark", (0, 1.4, 0), (0.12, 2.6, 0.12)),
        part("Arm", "Box", "Dark", (0, 2.72, 0.12), (0.08, 0.08, 0.3)),
        part("Hood", "Cone", "Dark", (0, 2.86, 0.22), (0.38, 0.22, 0.38)),
        part("Light", "Sphere", "Yellow", (0, 2.72, 0.22), (0.24, 0.16, 0.24)),
    ], "a street lamp", shadow="Foot"),
    prop("Parasol", 1, (1.6, 2.2, 1.6), [
        part("Pole", "Cylinder", "White", (0, 1.0, 0), (0.07, 2.0, 0.07)),
        part("Canopy", "Cone", "Red", (0, 1.95, 0), (1.9, 0.5, 1.9)),
        part("Tip", "Sphere", "White", (0, 2.22, 0), (0.12, 0.12, 0.12)),
        part("Base", "Cylinder", "Dark", (0, 0.05, 0), (0.4, 0.1, 0.4)),
    ], "a beach parasol", shadow="Canopy"),
    prop("HayBale", 1, (1.2, 1.1, 1.0), [
        part("Bale", "Cylinder", "Hay", (0, 0.55, 0), (1.1, 1.0, 1.1), rotation=[0, 0, 90]),
        part("Band", "Cylinder", "Wood", (0, 0.55, 0), (1.12, 0.08, 1.12), rotation=[0, 0, 90]),
    ], "a round hay bale"),
    # ---- Size class 2.
    vehicle("Van", 2, (1.2, 1.6, 2.8), [
        part("Body", "Box", "White", (0, 0.9, -0.15), (1.2, 1.3, 2.4)),
        part("Nose", "Box", "White", (0, 0.6, 1.15), (1.2, 0.7, 0.5)),
        part("Windscreen", "Box", "Glass", (0, 1.2, 1.06), (1.1, 0.45, 0.04)),
        part("Stripe", "Box", "Blue", (0, 0.8, -0.15), (1.22, 0.15, 2.3)),
        part("Bumper", "Box", "Dark", (0, 0.3, 1.4), (1.22, 0.14, 0.06)),
    ] + wheels(0.55, 2.8, 0.25), "a delivery van"),
    prop("Tree", 2, (1.6, 3.2, 1.6), [
        part("Trunk", "Cylinder", "Bark", (0, 0.7, 0), (0.3, 1.4, 0.3)),
        part("Crown", "Sphere", "Leaf", (0, 2.2, 0), (1.6, 1.6, 1.6)),
        part("Crown Top", "Sphere", "LeafDark", (0.2, 2.85, 0.1), (0.9, 0.7, 0.9)),
        part("Crown Side", "Sphere", "LeafLight", (-0.45, 2.05, 0.3), (0.8, 0.7, 0.8)),
    ], "a leafy tree", shadow="Crown"),
    prop("TreeAutumn", 2, (1.6, 3.2, 1.6), [
        part("Trunk", "Cylinder", "Bark", (0, 0.7, 0), (0.3, 1.4, 0.3)),
        part("Crown", "Sphere", "Autumn", (0, 2.2, 0), (1.6, 1.6, 1.6)),
        part("Crown Top", "Sphere", "AutumnDark", (0.2, 2.85, 0.1), (0.9, 0.7, 0.9)),
        part("Crown Side", "Sphere", "Yellow", (-0.45, 2.05, 0.3), (0.8, 0.7, 0.8)),
    ], "a tree in autumn colours", shadow="Crown"),
    prop("Pine", 2, (1.5, 3.6, 1.5), [
        part("Trunk", "Cylinder", "Bark", (0, 0.4, 0), (0.28, 0.8, 0.28)),
        part("Low", "Cone", "LeafDark", (0, 1.3, 0), (1.5, 1.3, 1.5)),
        part("Mid", "Cone", "LeafDark", (0, 2.2, 0), (1.15, 1.1, 1.15)),
        part("Top", "Cone", "Leaf", (0, 3.0, 0), (0.8, 1.0, 0.8)),
    ], "a pine tree", shadow="Low"),
    prop("Palm", 2, (1.6, 4.0, 1.6), [
        part("Trunk Low", "Cylinder", "Bark", (0, 1.0, 0), (0.3, 2.0, 0.3)),
        part("Trunk High", "Cylinder", "Bark", (0.12, 2.8, 0), (0.24, 1.7, 0.24), rotation=[0, 0, -8]),
        part("Nuts", "Sphere", "Bark", (0.22, 3.6, 0), (0.35, 0.3, 0.35)),
    ] + [part("Frond %d" % i, "Box", "Leaf", (0.22 + 0.55 * dx, 3.65, 0.55 * dz), (0.22, 0.06, 1.2),
              rotation=[-18 * 1.0, angle, 0])
         for i, (angle, dx, dz) in enumerate(((0, 0, 1), (72, 0.95, 0.31), (144, 0.59, -0.81),
                                               (216, -0.59, -0.81), (288, -0.95, 0.31)))],
         "a palm tree"),
    prop("Kiosk", 2, (2.2, 2.7, 1.8), [
        part("Booth", "Box", "Teal", (0, 1.1, 0), (2.2, 2.2, 1.8)),
        part("Counter", "Box", "White", (0, 0.95, 0.95), (2.0, 0.1, 0.25)),
        part("Hatch", "Box", "Dark", (0, 1.45, 0.91), (1.7, 0.8, 0.04)),
        part("Awning", "Box", "Red", (0, 2.0, 1.2), (2.3, 0.08, 0.8), rotation=[-20, 0, 0]),
        part("Roof", "Box", "White", (0, 2.3, 0), (2.4, 0.2, 2.0)),
        part("Sign", "Box", "Yellow", (0, 2.55, 0.5), (1.4, 0.3, 0.06)),
    ], "a snack kiosk"),
    # ---- Size class 3.
    vehicle("Bus", 3, (1.7, 2.3, 5.6), [
        part("Body", "Box", "Yellow", (0, 1.25, 0), (1.7, 1.9, 5.6)),
        part("Windows", "Box", "Glass", (0, 1.6, 0), (1.72, 0.55, 5.2)),
        part("Windscreen", "Box", "Glass", (0, 1.45, 2.8), (1.5, 0.9, 0.04)),
        part("Roof", "Box", "White", (0, 2.23, 0), (1.6, 0.08, 5.4)),
        part("Bumper", "Box", "Dark", (0, 0.4, 2.81), (1.72, 0.2, 0.06)),
    ] + wheels(0.8, 5.6, 0.32), "a city bus, parked for good", static=True),
    vehicle("Truck", 3, (1.8, 2.6, 5.2), [
        part("Box", "Box", "White", (0, 1.35, -0.6), (1.8, 2.3, 3.8)),
        part("Cab", "Box", "Red", (0, 1.05, 2.0), (1.8, 1.7, 1.2)),
        part("Windscreen", "Box", "Glass", (0, 1.5, 2.61), (1.6, 0.6, 0.04)),
        part("Stripe", "Box", "Orange", (0, 1.0, -0.6), (1.82, 0.2, 3.7)),
        part("Rear Doors", "Box", "Steel", (0, 1.35, -2.51), (1.6, 2.1, 0.04)),
        part("Rear Light L", "Box", "Red", (-0.75, 0.5, -2.52), (0.2, 0.14, 0.04)),
        part("Rear Light R", "Box", "Red", (0.75, 0.5, -2.52), (0.2, 0.14, 0.04)),
    ] + wheels(0.85, 5.2, 0.35), "a delivery truck"),
    prop("Container", 3, (2.4, 2.6, 6.0), [
        part("Box", "Box", "Blue", (0, 1.3, 0), (2.4, 2.6, 6.0)),
    ] + [part("Rib %d" % i, "Box", "BlueDark", (0, 1.3, -2.5 + i * 1.0), (2.46, 2.5, 0.12)) for i in range(6)]
      + [part("Doors", "Box", "BlueDark", (0, 1.3, -3.01), (2.2, 2.4, 0.04))], "a shipping container"),
    prop("Boat", 3, (2.0, 3.2, 5.0), [
        part("Hull", "Box", "White", (0, 0.6, 0), (2.0, 1.2, 4.2)),
        part("Bow", "Box", "White", (0, 0.7, 2.1), (1.42, 1.0, 1.42), rotation=[0, 45, 0]),
        part("Keel Stripe", "Box", "Red", (0, 0.25, 0), (2.04, 0.3, 4.22)),
        part("Cabin", "Box", "White", (0, 1.6, -0.6), (1.4, 0.8, 1.8)),
        part("Cabin Glass", "Box", "Glass", (0, 1.7, -0.6), (1.44, 0.35, 1.6)),
        part("Mast", "Cylinder", "Steel", (0, 2.5, 0.4), (0.08, 1.6, 0.08)),
    ], "a small fishing boat on the quay", shadow="Hull"),
    # ---- Size class 4.
    house("House", "Brick", "Roof", "a small brick house"),
    house("HouseCream", "Cream", "RoofGrey", "a small cream house"),
    house("HouseBlue", "Sky", "Roof", "a small blue house"),
    shop("Shop", "Cream", "Red", "a corner shop"),
    shop("ShopGreen", "Mint", "Green", "a corner shop with a green awning"),
]


def end_wall():
    block = {"name": "WallBlock", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": mat("WallBlock"), "castShadows": False}},
        {"type": "EndWallStackBlock", "fields": {"_textTemplate": "templates/EndWall/MultiplierLabel",
                                                  "_textParent": "WallBlock/Label Anchor",
                                                  "onLanded": [{"object": "WallBlock", "component": "SoundCue",
                                                                "method": "Play", "args": ["land"]}]}},
        {"type": "SoundCue"}],
        # On the front face (local -z), a little proud of it so the label is never hidden.
        "children": [{"name": "Label Anchor", "position": [0, 0, -0.52]}]}
    label = {"name": "MultiplierLabel", "components": [
        {"type": "WorldLabel", "fields": {"text": "x1.00", "size": 0.7, "resolution": 96, "bold": True,
                                          "color": [1, 1, 1, 1], "outlineWidth": 5,
                                          "outlineColor": [0.15, 0.15, 0.25, 1], "alignment": "MiddleCenter"}}]}
    floor = lambda name, x, sx, y=-0.5, material="assets/demo/TrackDark": {
        "name": name, "layer": "Ground", "position": [x, y, 0], "scale": [sx, 1, 10.0],
        "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": material, "castShadows": False}},
                       {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}
    end = {"name": "EndBlock", "components": [
        {"type": "EndBlock", "fields": {
            "state": "END", "_wallStackParent": "EndBlock/Wall Foot", "_tornadoParent": "EndBlock/Tornado Stop",
            "_stackColors": STACK_COLOURS, "_defaultMaterial": mat("WallBlock"), "_config": CONFIG,
            "_blockTemplate": "templates/EndWall/WallBlock"}},
        # The end block's volume, which the tornado's body enters; the spat people's bones in
        # the heap under it are left out (it takes nothing from them).
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [10.0, 8, 10.0], "center": [0, 4, 0],
                                           "excludeLayers": ["Ragdoll"]}}],
        "children": [
            floor("Floor", 0, 10.0, material="assets/demo/TrackLight"),
            floor("Kerb L", -5.25, 0.5, y=-0.3, material="assets/demo/Kerb"),
            floor("Kerb R", 5.25, 0.5, y=-0.3, material="assets/demo/Kerb"),
            # Step 0 sits on the floor: its centre half a block up. Row 0's props land on the
            # floor one run in front of it.
            {"name": "Wall Foot", "position": [0, 0.5, 3.0]},
            {"name": "Tornado Stop", "position": [0, 0, -3.0]}]}
    return {"templates/EndWall/WallBlock": ("one step of the end wall; coloured and labelled at run time", block),
            "templates/EndWall/MultiplierLabel": ("the multiplier on a wall block's front", label),
            "templates/EndBlock": ("the last block of a level: the tornado stops, the wall rises", end)}


def write(path, comment, body):
    text = "// %s: %s. Written by templates/Props/make_props.py.\n" % (path.split("/")[-1], comment)
    (CONTENT / (path + ".json")).write_text(text + json.dumps(body) + "\n")


def main():
    (CONTENT / "assets/props").mkdir(parents=True, exist_ok=True)
    for name, colour in MATERIALS.items():
        (CONTENT / ("assets/props/%s.json" % name)).write_text(
            json.dumps({"type": "Material", "fields": {"color": colour}}) + "\n")
    for comment, body in PROPS + PEOPLE:
        write("templates/Props/" + body["name"], comment, body)
    (CONTENT / "templates/EndWall").mkdir(parents=True, exist_ok=True)
    for path, (comment, body) in end_wall().items():
        write(path, comment, body)


if __name__ == "__main__":
    main()
