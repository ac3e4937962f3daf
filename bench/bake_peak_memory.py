#!/usr/bin/python3
"""Peak memory of kelvane bake: one 1M-vertex grid over an animation read from PC2, baked to PC2
with object-space and with surface-space channels; each bake is run at two frame counts (the
peak should not grow with the frames) and with one more channel (what a channel costs).
Prints the peak resident set of each bake (GNU time's maximum RSS) and bytes per vertex.

    bench/bake_peak_memory.py [--kelvane build/release/app/kelvane] [--side 1000]
                              [--channels 10] [--frames 4,16] [--threads 4]
"""
import argparse, array, json, math, os, re, shutil, subprocess, tempfile


def write_inputs(folder, side, targets, frames):
    n = side * side
    z = [0.1 * math.sin(0.3 * i) * math.cos(0.2 * j) for j in range(side) for i in range(side)]
    faces = "".join("f %d %d %d %d\n" % (a + 1, a + 2, a + side + 2, a + side + 1)
                    for a in (j * side + i for j in range(side - 1) for i in range(side - 1)))
    for c in range(-1, targets):
        with open(os.path.join(folder, "grid.obj" if c < 0 else "t%d.obj" % c), "w") as f:
            f.write("".join("v %d %d %.7g\n" % (k % side, k // side, z[k] + (0.01 * ((k + c) % 7) if c >= 0 else 0.0))
                            for k in range(n)))
            f.write(faces)
    with open(os.path.join(folder, "anim.pc2"), "wb") as f:
        f.write(b"POINTCACHE2\0")
        array.array("i", [1, n]).tofile(f)
        array.array("f", [0.0, 1.0]).tofile(f)
        array.array("i", [frames]).tofile(f)
        for s in range(frames):
            array.array("f", [v for k in range(n) for v in (k % side, k // side, z[k] + 0.001 * s)]).tofile(f)


def write_scene(folder, channels, morph_type, frames):
    name = "scene_%d_%d.json" % (channels, morph_type)
    scene = {
        "nodes": [{"name": "grid", "obj": "grid.obj", "animation": {"pc2": "anim.pc2"}}] +
                 [{"name": "t%d" % c, "obj": "t%d.obj" % c, "hidden": True} for c in range(channels)],
        "modifier": {"nodes": ["grid"]},
        "channels": [{"targets": [{"node": "t%d" % c}],
                      "settings": {"MorphType": morph_type, "WeightList": {"keys": [[0, 0.0], [frames, 1.0]]}}}
                     for c in range(channels)],
    }
    with open(os.path.join(folder, name), "w") as f:
        json.dump(scene, f)
    return name


def bake(kelvane, folder, scene, frames, threads):
    out = subprocess.run(["/usr/bin/time", "-v", kelvane, "bake", scene, "--start", "0", "--end", str(frames - 1),
                          "--pc2", "out.pc2", "--threads", str(threads)],
                         cwd=folder, capture_output=True, text=True, check=True).stderr
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", out).group(1)) * 1024
    return peak, float(re.search(r"\(([0-9.]+) ms per frame\)", out).group(1))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--kelvane", default="build/release/app/kelvane")
    p.add_argument("--side", type=int, default=1000)
    p.add_argument("--channels", type=int, default=10)
    p.add_argument("--frames", default="4,16", help="two frame counts, fewer first")
    p.add_argument("--threads", type=int, default=4)
    args = p.parse_args()
    kelvane = os.path.abspath(args.kelvane)
    few, many = (int(f) for f in args.frames.split(","))
    folder = tempfile.mkdtemp(prefix="kelvane_peak_memory_")
    try:
        measure(kelvane, folder, args, few, many)
    finally:
        shutil.rmtree(folder)


def measure(kelvane, folder, args, few, many):
    n = args.side * args.side
    write_inputs(folder, args.side, args.channels + 1, many)
    print("%d vertices, %d threads, load %s" % (n, args.threads, open("/proc/loadavg").read().split()[0]))
    for morph_type, label in ((0, "object-space"), (1, "surface-space")):
        scene = write_scene(folder, args.channels, morph_type, many)
        more = write_scene(folder, args.channels + 1, morph_type, many)
        peaks = {}
        for count in (few, many):
            peaks[count], ms = bake(kelvane, folder, scene, count, args.threads)
            print("%2d %s channels, %3d frames: peak %7.1f MB, %6.0f bytes per vertex, %.1f ms per frame" % (
                args.channels, label, count, peaks[count] / 2**20, peaks[count] / n, ms))
        extra, _ = bake(kelvane, folder, more, few, args.threads)
        print("   %d frames / %d frames: %.3f; one more channel: %+.1f bytes per vertex" % (
            many, few, peaks[many] / peaks[few], (extra - peaks[few]) / n))


if __name__ == "__main__":
    main()
