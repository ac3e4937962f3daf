#!/usr/bin/python3
"""Peak memory of kelvane bake against the number of frames: the same 1M-vertex scene with
10 object-space channels, over an animation read from PC2, baked to PC2 for 10 and for 100
frames; prints the peak resident set of each bake (GNU time's maximum RSS).

    bench/bake_peak_memory.py [--kelvane build/release/app/kelvane] [--side 1000]
"""
import argparse, array, json, math, os, re, subprocess, tempfile


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--kelvane", default="build/release/app/kelvane")
    p.add_argument("--side", type=int, default=1000)
    p.add_argument("--channels", type=int, default=10)
    args = p.parse_args()
    kelvane = os.path.abspath(args.kelvane)
    side, n = args.side, args.side * args.side
    folder = tempfile.mkdtemp(prefix="kelvane_peak_memory_")
    z = [0.1 * math.sin(0.3 * i) * math.cos(0.2 * j) for j in range(side) for i in range(side)]
    faces = "".join("f %d %d %d %d\n" % (a + 1, a + 2, a + side + 2, a + side + 1)
                    for a in (j * side + i for j in range(side - 1) for i in range(side - 1)))
    for c in range(-1, args.channels):
        with open(os.path.join(folder, "grid.obj" if c < 0 else "t%d.obj" % c), "w") as f:
            f.write("".join("v %d %d %.7g\n" % (k % side, k // side, z[k] + (0.01 * ((k + c) % 7) if c >= 0 else 0.0))
                            for k in range(n)))
            f.write(faces)
    frames = 100
    with open(os.path.join(folder, "anim.pc2"), "wb") as f:
        f.write(b"POINTCACHE2\0")
        array.array("i", [1, n]).tofile(f)
        array.array("f", [0.0, 1.0]).tofile(f)
        array.array("i", [frames]).tofile(f)
        for s in range(frames):
            array.array("f", [v for k in range(n) for v in (k % side, k // side, z[k] + 0.001 * s)]).tofile(f)
    scene = {
        "nodes": [{"name": "grid", "obj": "grid.obj", "animation": {"pc2": "anim.pc2"}}] +
                 [{"name": "t%d" % c, "obj": "t%d.obj" % c, "hidden": True} for c in range(args.channels)],
        "modifier": {"nodes": ["grid"]},
        "channels": [{"targets": [{"node": "t%d" % c}],
                      "settings": {"WeightList": {"keys": [[0, 0.0], [frames, 1.0]]}}} for c in range(args.channels)],
    }
    with open(os.path.join(folder, "scene.json"), "w") as f:
        json.dump(scene, f)
    peaks = {}
    for count in (10, frames):
        out = subprocess.run(["/usr/bin/time", "-v", kelvane, "bake", "scene.json", "--start", "0", "--end", str(count - 1),
                              "--pc2", "out.pc2"], cwd=folder, capture_output=True, text=True, check=True).stderr
        peaks[count] = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", out).group(1))
        per_frame = re.search(r"\(([0-9.]+) ms per frame\)", out).group(1)
        print("%3d frames: peak %.1f MB, %s ms per frame" % (count, peaks[count] / 1024.0, per_frame))
    print("100 frames / 10 frames: %.3f" % (peaks[frames] / peaks[10]))


if __name__ == "__main__":
    main()
