#!/usr/bin/python3
"""The farm against one process: a 1M-vertex scene with two surface-space channels over 240
frames, baked by one `kelvane bake` and by kelvane.farm on 1, 2 and 4 Dask workers of 3
threads each (a scheduler and workers on the loopback address); prints the wall times, the
speed-ups, a chunk's start (reading the scene and caching the reference) and the farm's
overhead per chunk, and checks that every farm bake gives the one process's bytes.

    PYTHONPATH=build/release/python bench/farm_bench.py [--kelvane build/release/app/kelvane] [--chunk 24]

Not run by the tests: it takes minutes and several GB of memory.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

import kelvane
import kelvane.farm

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "python"))
from dask_cluster import DaskCluster  # noqa: E402

FRAMES = 240
SAMPLES = 25  # the animation's samples, one every 10 frames


def write_obj(path, positions, quads):
    with open(path, "w") as f:
        np.savetxt(f, positions, fmt="v %.6g %.6g %.6g")
        np.savetxt(f, quads + 1, fmt="f %d %d %d %d")


def write_scene(folder, side):
    """A side x side grid waving over the frames, with two bumps as surface-space targets."""
    xs, ys = np.meshgrid(np.arange(side, dtype=np.float32), np.arange(side, dtype=np.float32))
    rest = np.stack([xs.ravel(), ys.ravel(), np.zeros(side * side, np.float32)], axis=1) / side
    a = np.arange(side - 1)
    corner = (a[None, :] + side * a[:, None]).ravel()
    quads = np.stack([corner, corner + 1, corner + side + 1, corner + side], axis=1)
    write_obj(os.path.join(folder, "grid.obj"), rest, quads)
    for c, centre in enumerate([(0.3, 0.3), (0.7, 0.6)]):
        target = rest.copy()
        target[:, 2] = 0.05 * np.exp(-((rest[:, 0] - centre[0]) ** 2 + (rest[:, 1] - centre[1]) ** 2) / 0.02)
        write_obj(os.path.join(folder, "bump%d.obj" % c), target, quads)
    samples = np.repeat(rest[None], SAMPLES, axis=0)
    for s in range(SAMPLES):
        samples[s, :, 2] = 0.1 * np.sin(6.0 * rest[:, 0] + 0.3 * s) * rest[:, 1]
    kelvane.write_pc2(os.path.join(folder, "wave.pc2"), samples, 0.0, 10.0)
    scene = {
        "nodes": [{"name": "grid", "obj": "grid.obj", "animation": {"pc2": "wave.pc2"}}] +
                 [{"name": "bump%d" % c, "obj": "bump%d.obj" % c, "hidden": True} for c in range(2)],
        "modifier": {"nodes": ["grid"], "parameters": {"SurfaceAlgorithm": 4}},
        "channels": [{"name": "bump%d" % c, "targets": [{"node": "bump%d" % c}],
                      "settings": {"MorphType": 1, "WeightList": {"keys": [[0, 0.0], [FRAMES - 1, 1.0]]}}}
                     for c in range(2)],
        "frames": {"start": 0, "end": FRAMES - 1},
    }
    path = os.path.join(folder, "wave.json")
    with open(path, "w") as f:
        json.dump(scene, f)
    return path


def timed(function):
    start = time.perf_counter()
    value = function()
    return time.perf_counter() - start, value


def chunk_start(scene):
    """Seconds of a chunk's start: reading the scene and caching the reference, measured as a
    one-frame bake less a frame's share of a ten-frame bake."""
    kelvane.set_threads(3)
    one, _ = timed(lambda: kelvane.Scene(scene).bake(start=0, end=0, outputs=False))
    ten, _ = timed(lambda: kelvane.Scene(scene).bake(start=0, end=9, outputs=False))
    frame = (ten - one) / 9
    return one - frame, frame


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--kelvane", default="build/release/app/kelvane")
    p.add_argument("--side", type=int, default=1000)
    p.add_argument("--chunk", type=int, default=24)
    p.add_argument("--workers", default="1,2,4")
    args = p.parse_args()
    folder = tempfile.mkdtemp(prefix="kelvane_farm_bench_")
    try:
        scene = write_scene(folder, args.side)
        print("scene: %d vertices, 2 surface-space channels, %d frames; load %s"
              % (args.side ** 2, FRAMES, open("/proc/loadavg").read().split()[0]))
        start, frame = chunk_start(scene)
        print("chunk start %.2f s, one frame %.3f s (3 threads)" % (start, frame))
        whole = os.path.join(folder, "whole.pc2")
        singles = {}
        for threads in (3, 0):
            singles[threads], _ = timed(lambda: subprocess.run(
                [args.kelvane, "bake", scene, "--start", "0", "--end", str(FRAMES - 1), "--pc2", whole, "-q"] +
                (["--threads", str(threads)] if threads else []), check=True))
            print("one process, %s: %.2f s" % ("%d threads" % threads if threads else "every core", singles[threads]))
        chunks = -(-FRAMES // args.chunk)
        for workers in map(int, args.workers.split(",")):
            cluster = DaskCluster(os.path.join(folder, "cluster%d" % workers), workers=workers, threads=3)
            try:
                with cluster.client() as client:
                    out = os.path.join(folder, "out%d" % workers)
                    seconds, results = timed(lambda: kelvane.farm.bake([scene], client=client, chunk_frames=args.chunk,
                                                                       out_dir=out))
            finally:
                cluster.close()
            assert results[0].exit_code == 0, results[0]
            with open(whole, "rb") as a, open(results[0].outputs[0], "rb") as b:
                same = a.read() == b.read()
            overhead = (seconds * workers - singles[3]) / chunks
            print("%d worker%s x 3 threads, %d chunks of %d: %.2f s, speed-up %.2f against one process of 3 threads, "
                  "%.2f against every core; overhead %.2f worker-s per chunk; same bytes: %s"
                  % (workers, "s" if workers > 1 else "", chunks, args.chunk, seconds, singles[3] / seconds,
                     singles[0] / seconds, overhead, same))
            assert same
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
