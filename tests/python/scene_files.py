"""Small generated scenes for the Python and Blender tests: a quad grid bent over a few
frames by a PC2 animation, with a bulge target, written as the kelvane tool reads them.
Coordinates are multiples of 1/64 so an OBJ file holds them exactly."""
import json
import os
import subprocess

import numpy as np

import kelvane

NX, NY = 9, 5


def grid():
    """Positions (n, 3) float32, quads (m, 4), per-vertex UVs (n, 2)."""
    xs, ys = np.meshgrid(np.arange(NX) * 0.25, np.arange(NY) * 0.25)
    positions = np.stack([xs.ravel(), ys.ravel(), np.zeros(NX * NY)], axis=1).astype(np.float32)
    quads = [[y * NX + x, y * NX + x + 1, (y + 1) * NX + x + 1, (y + 1) * NX + x]
             for y in range(NY - 1) for x in range(NX - 1)]
    uvs = np.stack([xs.ravel() / 2.0, ys.ravel()], axis=1).astype(np.float32)
    return positions, np.array(quads, dtype=np.int64), uvs


def bulge(positions):
    """The target: the grid's middle raised."""
    target = positions.copy()
    x, y = positions[:, 0], positions[:, 1]
    target[:, 2] = np.round(np.maximum(0.0, 0.5 - np.abs(x - 1.0) - np.abs(y - 0.5)) * 64) / 64
    return target


def bend(positions, frames):
    """(frames, n, 3): the grid rolled up around the y axis, a little more at each frame."""
    samples = []
    for f in range(frames):
        out = positions.astype(np.float64)
        if f > 0:
            r = 2.0 / (f * 0.15)  # radius of the roll
            x = out[:, 0].copy()
            out[:, 0] = r * np.sin(x / r)
            out[:, 2] = r * (1 - np.cos(x / r))
        samples.append(out)
    return np.array(samples, dtype=np.float32)


def write_obj(path, positions, faces, uvs=None):
    with open(path, "w") as f:
        for p in positions:
            f.write("v %r %r %r\n" % tuple(float(c) for c in p))
        if uvs is not None:
            for uv in uvs:
                f.write("vt %r %r\n" % tuple(float(c) for c in uv))
        for face in faces:
            corners = ["%d/%d" % (i + 1, i + 1) if uvs is not None else "%d" % (i + 1) for i in face]
            f.write("f " + " ".join(corners) + "\n")


def write_scene(folder, frames=6, morph_type=1):
    """Writes grid.obj, bulge.obj, bend.pc2 and scene.json; returns the scene path."""
    folder = str(folder)
    positions, faces, uvs = grid()
    write_obj(os.path.join(folder, "grid.obj"), positions, faces, uvs)
    write_obj(os.path.join(folder, "bulge.obj"), bulge(positions), faces, uvs)
    kelvane.write_pc2(os.path.join(folder, "bend.pc2"), bend(positions, frames))
    scene = {
        "nodes": [
            {"name": "grid", "obj": "grid.obj", "animation": {"pc2": "bend.pc2"}},
            {"name": "bulge", "obj": "bulge.obj", "hidden": True},
        ],
        "modifier": {"nodes": ["grid"], "parameters": {"SurfaceAlgorithm": 4}},
        "channels": [{
            "name": "bulge",
            "targets": [{"node": "bulge"}],
            "settings": {"MorphType": morph_type, "WeightList": {"keys": [[0, 0.0], [frames - 1, 1.0]]}},
        }],
        "frames": {"start": 0, "end": frames - 1},
    }
    path = os.path.join(folder, "scene.json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=2)
    return path


def tool():
    return os.environ.get("KELVANE_CLI") or os.path.join(
        os.path.dirname(__file__), "..", "..", "build", "default", "app", "kelvane")


def run_tool(*args):
    """Runs the kelvane tool; returns (exit code, stderr)."""
    done = subprocess.run([tool(), *map(str, args)], capture_output=True, text=True)
    return done.returncode, done.stderr
