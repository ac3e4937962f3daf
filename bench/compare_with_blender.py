#!/usr/bin/python3
"""Per-frame time of kelvane bake against Blender's relative shape keys, on the same grid,
in one run: the cases alternate, each repeated, each pinned to its own set of cores.

    bench/compare_with_blender.py [--kelvane build/release/app/kelvane] [--side 317]
                                  [--frames 40] [--rounds 3]

Needs Blender (Debian package `blender`) on PATH; the suite runs it on a tiny grid only.
Cases: 10 object-space channels (kelvane) against 10 shape keys, 1 surface-space channel
against 1 key (and against 1 key under a Corrective Smooth, which rebuilds the mesh's
tangent frames every frame), 10 surface-space channels against 10 keys. kelvane runs with 1 thread pinned
to one core and with 6 threads pinned to six; Blender runs with one thread (-t 1) pinned to
one core. Each key or channel's weight is keyed over the frames, so every frame evaluates
anew. The figures are milliseconds per frame: kelvane's own evaluation time from its
summary, Blender's frame_set time measured inside Blender.
"""
import argparse, json, math, os, re, statistics, subprocess, sys, tempfile

BLENDER_SCRIPT = r'''
import bpy, sys, time, numpy as np
argv = sys.argv[sys.argv.index("--") + 1:]
side, keys, frames = int(argv[0]), int(argv[1]), int(argv[2])
smoothed = len(argv) > 3 and argv[3] == "corrective-smooth"
bpy.ops.wm.read_factory_settings(use_empty=True)
i, j = np.meshgrid(np.arange(side, dtype=np.float32), np.arange(side, dtype=np.float32))
z = 0.1 * np.sin(0.3 * i) * np.cos(0.2 * j)
co = np.stack([i.ravel(), j.ravel(), z.ravel()], axis=1)
a = (np.arange(side - 1)[None, :] + side * np.arange(side - 1)[:, None]).ravel()
quads = np.stack([a, a + 1, a + side + 1, a + side], axis=1)
mesh = bpy.data.meshes.new("grid")
mesh.vertices.add(len(co)); mesh.vertices.foreach_set("co", co.ravel())
mesh.loops.add(quads.size); mesh.loops.foreach_set("vertex_index", quads.ravel().astype(np.int32))
mesh.polygons.add(len(quads))
mesh.polygons.foreach_set("loop_start", (np.arange(len(quads)) * 4).astype(np.int32))
mesh.polygons.foreach_set("loop_total", np.full(len(quads), 4, dtype=np.int32))
mesh.update(); mesh.validate()
obj = bpy.data.objects.new("grid", mesh)
bpy.context.scene.collection.objects.link(obj)
obj.shape_key_add(name="Basis")
k = np.arange(len(co))
for c in range(keys):
    sk = obj.shape_key_add(name="t%d" % c, from_mix=False)
    t = co.copy(); t[:, 2] += 0.01 * ((k + c) % 7)
    sk.data.foreach_set("co", t.ravel())
    sk.value = 0.0; sk.keyframe_insert("value", frame=0)
    sk.value = 1.0; sk.keyframe_insert("value", frame=frames)
if smoothed:
    # Rebuilds the mesh's tangent frames every frame, as a surface-space channel does.
    obj.modifiers.new("smooth", "CORRECTIVE_SMOOTH").rest_source = "ORCO"
scene = bpy.context.scene
scene.frame_set(0)
start = time.perf_counter()
for f in range(1, frames + 1):
    scene.frame_set(f)
    obj.evaluated_get(bpy.context.evaluated_depsgraph_get())
elapsed = time.perf_counter() - start
print("BLENDER_MS_PER_FRAME %.4f" % (elapsed / frames * 1000.0))
'''


def grid(side):
    pts = [(float(i), float(j), 0.1 * math.sin(0.3 * i) * math.cos(0.2 * j)) for j in range(side) for i in range(side)]
    faces = []
    for j in range(side - 1):
        for i in range(side - 1):
            a = j * side + i
            faces.append((a, a + 1, a + side + 1, a + side))
    return pts, faces


def write_obj(path, pts, faces, channel=None):
    with open(path, "w") as f:
        for k, (x, y, z) in enumerate(pts):
            if channel is not None:
                z += 0.01 * ((k + channel) % 7)
            f.write("v %.9g %.9g %.9g\n" % (x, y, z))
        for q in faces:
            f.write("f %d %d %d %d\n" % tuple(v + 1 for v in q))


def write_scene(folder, name, channels, morph_type, frames):
    scene = {
        "nodes": [{"name": "grid", "obj": "grid.obj"}] +
                 [{"name": "t%d" % c, "obj": "t%d.obj" % c, "hidden": True} for c in range(channels)],
        "modifier": {"nodes": ["grid"]},
        "channels": [{"targets": [{"node": "t%d" % c}],
                      "settings": {"MorphType": morph_type,
                                   "WeightList": {"keys": [[0, 0.0], [frames, 1.0]]}}} for c in range(channels)],
        "frames": {"start": 1, "end": frames},
    }
    with open(os.path.join(folder, name), "w") as f:
        json.dump(scene, f)


def kelvane_ms(kelvane, scene, threads, cores):
    # The bake must write something; the baked frames go beside the scene and are dropped.
    baked = os.path.join(os.path.dirname(scene), "baked.pc2")
    out = subprocess.run(["taskset", "-c", cores, kelvane, "bake", scene, "--threads", str(threads), "--pc2", baked],
                         capture_output=True, text=True, check=True).stderr
    os.remove(baked)
    return float(re.search(r"\(([0-9.]+) ms per frame\)", out).group(1))


def blender_ms(script, side, keys, frames, cores, extra=""):
    out = subprocess.run(["taskset", "-c", cores, "blender", "-b", "--factory-startup", "-t", "1", "--python", script,
                          "--", str(side), str(keys), str(frames), extra], capture_output=True, text=True, check=True,
                         cwd=os.path.dirname(script))
    found = re.search(r"BLENDER_MS_PER_FRAME ([0-9.]+)", out.stdout)
    if not found:
        sys.exit("blender gave no timing:\n" + out.stdout[-2000:] + out.stderr[-2000:])
    return float(found.group(1))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--kelvane", default="build/release/app/kelvane")
    p.add_argument("--side", type=int, default=317)
    p.add_argument("--frames", type=int, default=40)
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--one-core", default="2")
    p.add_argument("--six-cores", default="2-7")
    args = p.parse_args()
    kelvane = os.path.abspath(args.kelvane)
    folder = tempfile.mkdtemp(prefix="kelvane_vs_blender_")
    pts, faces = grid(args.side)
    write_obj(os.path.join(folder, "grid.obj"), pts, faces)
    for c in range(10):
        write_obj(os.path.join(folder, "t%d.obj" % c), pts, faces, c)
    script = os.path.join(folder, "shape_keys.py")
    with open(script, "w") as f:
        f.write(BLENDER_SCRIPT)
    cases = [("10 object-space channels", 10, 0), ("1 surface-space channel", 1, 1), ("10 surface-space channels", 10, 1)]
    for label, channels, morph_type in cases:
        write_scene(folder, "%d_%d.json" % (channels, morph_type), channels, morph_type, args.frames)
    samples = {}
    for r in range(args.rounds):
        for label, channels, morph_type in cases:
            scene = os.path.join(folder, "%d_%d.json" % (channels, morph_type))
            samples.setdefault((label, "k1"), []).append(kelvane_ms(kelvane, scene, 1, args.one_core))
            samples.setdefault((label, "b1"), []).append(blender_ms(script, args.side, channels, args.frames, args.one_core))
            samples.setdefault((label, "k6"), []).append(kelvane_ms(kelvane, scene, 6, args.six_cores))
        samples.setdefault("smooth", []).append(
            blender_ms(script, args.side, 1, args.frames, args.one_core, "corrective-smooth"))
    print("%d vertices, %d frames, %d rounds (median ms per frame)" % (args.side * args.side, args.frames, args.rounds))
    print("| case | kelvane 1 thread | kelvane 6 threads | Blender 1 thread | 1 thread / Blender | 6 threads / Blender | speed-up 1 to 6 |")
    print("|---|---|---|---|---|---|---|")
    for label, _, _ in cases:
        k1, k6, b1 = (statistics.median(samples[(label, key)]) for key in ("k1", "k6", "b1"))
        print("| %s | %.2f | %.2f | %.2f | %.2f | %.2f | %.1fx |" % (label, k1, k6, b1, k1 / b1, k6 / b1, k1 / k6))
    smooth = statistics.median(samples["smooth"])
    k1 = statistics.median(samples[("1 surface-space channel", "k1")])
    print("Blender 1 shape key + Corrective Smooth, 1 thread: %.2f ms; 1 surface-space channel, 1 thread / that: %.2f"
          % (smooth, k1 / smooth))


if __name__ == "__main__":
    main()
