#!/usr/bin/python3
"""How far the vertex-limited evaluation strays from a whole-mesh evaluation at the listed
vertices: the example's cylinder with its bulge as target, the vertices the bulge moves
listed, the mesh below the modifier twisted about its axis (non-rigid) or moved rigidly.
Prints the largest distance between the two results, also as a share of the offset there.

    PYTHONPATH=build/default/python bench/vertex_limit_twist.py
"""
import os

import numpy as np

import kelvane

EXAMPLE = os.path.join(os.path.dirname(__file__), "..", "examples", "bent_cylinder")


def read_obj(path):
    points, faces = [], []
    for line in open(path):
        p = line.split()
        if p and p[0] == "v":
            points.append([float(x) for x in p[1:4]])
        elif p and p[0] == "f":
            faces.append([int(c.split("/")[0]) - 1 for c in p[1:]])
    return np.array(points, np.float32), faces


def turned(points, angles, shift=(0.0, 0.0, 0.0)):
    c, s = np.cos(angles), np.sin(angles)
    x, y, z = points[:, 0], points[:, 1], points[:, 2]
    return (np.stack([c * x - s * y, s * x + c * y, z], 1) + np.float32(shift)).astype(np.float32)


def evaluate(rest, faces, target, below, morph_type, listed=None):
    mod = kelvane.Modifier(rest, faces)
    mod.add_channel(target)
    mod.set("MorphType", [morph_type])
    if listed is not None:
        mod.set("DoVertLimit", 1)
        mod.call("SetLimitToArray", [int(v) + 1 for v in listed])
    mod.evaluate(0, rest)
    return mod.evaluate(1, below)


def main():
    rest, faces = read_obj(os.path.join(EXAMPLE, "cylinder.obj"))
    target, _ = read_obj(os.path.join(EXAMPLE, "bulge.obj"))
    listed = np.nonzero(np.linalg.norm(target - rest, axis=1) > 1e-4)[0]
    height = (rest[:, 2] - rest[:, 2].min()) / np.ptp(rest[:, 2])
    cases = [("twist 1/4 turn", turned(rest, 0.5 * np.pi * height), 1),
             ("twist 1/2 turn", turned(rest, np.pi * height), 1),
             ("twist 1 turn", turned(rest, 2 * np.pi * height), 1),
             ("rigid motion", turned(rest, np.full(len(rest), 1.0), (0.3, -0.2, 0.5)), 1),
             ("twist 1/2 turn, object space", turned(rest, np.pi * height), 0)]
    print("%d listed vertices of %d" % (len(listed), len(rest)))
    for name, below, morph_type in cases:
        whole = evaluate(rest, faces, target, below, morph_type)[listed]
        limited = evaluate(rest, faces, target, below, morph_type, listed)[listed]
        offset = np.linalg.norm(whole - below[listed], axis=1)
        apart = np.linalg.norm(whole - limited, axis=1)
        share = (apart / np.maximum(offset, 1e-9))[offset > 1e-3].max()
        print("%-30s largest difference %.3g (%.1f%% of the offset)" % (name, apart.max(), 100 * share))


if __name__ == "__main__":
    main()
