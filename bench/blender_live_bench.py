"""Live updates per second of the Blender add-on on a rigged arm, and where the time goes.

    taskset -c 0-5 blender -b --factory-startup -t 6 --python bench/blender_live_bench.py -- \\
        build/release/python [--vertices 50000] [--updates 60]

A tube of about --vertices vertices rigged to two bones (tests/blender/rigged_tube.py) with two
surface-space channels, one driven by the elbow; Live on. Each update poses the elbow anew (no
frame change) and asks for the evaluated scene, as the viewport does while the user drags a
bone: Blender evaluates the armature, the add-on reads the mesh below, evaluates the morph and
writes the offset, and Blender evaluates the stack again with it. Prints updates per second and
the shares of the update spent in the module (Kelvane, with its conversion of the arrays), in
copying arrays between Blender and numpy (reading the mesh below, writing the offset), in the
add-on's other work (comparing inputs, the offset's subtraction) and in Blender's own
evaluation (the rest: both passes over the stack, drivers, the depsgraph).
Needs Blender (Debian package `blender`); nothing in the build or the tests runs it.
"""
import argparse
import os
import sys
import time

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
args = argparse.ArgumentParser()
args.add_argument("module_dir")
args.add_argument("--vertices", type=int, default=50000)
args.add_argument("--updates", type=int, default=60)
options = args.parse_args(sys.argv[sys.argv.index("--") + 1:])
sys.path[:0] = [options.module_dir, os.path.join(HERE, "..", "blender"), os.path.join(HERE, "..", "tests", "blender")]

import kelvane_addon  # noqa: E402
import rigged_tube  # noqa: E402
from kelvane_addon import live, live_modifier, morph  # noqa: E402


class Timed:
    """Wraps a function of a module or class and sums the time spent in it."""

    def __init__(self, owner, name):
        self.owner, self.name, self.seconds, self.calls = owner, name, 0.0, 0
        self.original = getattr(owner, name)

        def timed(*a, **k):
            start = time.perf_counter()
            try:
                return self.original(*a, **k)
            finally:
                self.seconds += time.perf_counter() - start
                self.calls += 1
        setattr(owner, name, timed)

    def reset(self):
        self.seconds, self.calls = 0.0, 0


def build_scene(vertices):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    kelvane_addon.register()
    sides = 100
    positions, quads = rigged_tube.tube(sides, max(2, round(vertices / sides)))
    rig = rigged_tube.armature()
    arm = rigged_tube.mesh_object("arm", positions, quads)
    rigged_tube.rig_to(arm, rig)
    swell = rigged_tube.mesh_object("swell", rigged_tube.swelling(positions), quads)
    pinch = rigged_tube.mesh_object("pinch", rigged_tube.swelling(positions, -0.04), quads)
    for target in (swell, pinch):
        target.hide_set(True)
    bpy.context.view_layer.objects.active = arm
    for target in (swell, pinch):
        bpy.ops.kelvane.channel_add()
        arm.kelvane.channels[-1].target = target
    arm.kelvane.active_channel = 0
    bpy.ops.kelvane.drive_by_bone(armature=rig.name, bone="forearm", axis='X')
    assert bpy.ops.kelvane.live(enable=True) == {'FINISHED'}
    return arm, rig


def main():
    arm, rig = build_scene(options.vertices)
    handler = Timed(live, "update")
    kelvane = Timed(morph.ObjectMorph, "evaluate")
    reads = Timed(live_modifier, "below")
    writes = Timed(live_modifier, "write_offset")
    timers = (handler, kelvane, reads, writes)
    for warm in range(3):
        rigged_tube.bend(rig, 10.0 + warm)
        bpy.context.evaluated_depsgraph_get()
    for timer in timers:
        timer.reset()
    start = time.perf_counter()
    for update in range(options.updates):
        rigged_tube.bend(rig, 90.0 * (update % 30) / 30.0 + 0.5)
        bpy.context.evaluated_depsgraph_get()
    total = time.perf_counter() - start
    assert kelvane.calls == options.updates, (kelvane.calls, options.updates)
    copies = reads.seconds + writes.seconds
    shares = (("Kelvane", kelvane.seconds), ("copying arrays", copies),
              ("the add-on's other work", handler.seconds - kelvane.seconds - copies),
              ("Blender's evaluation", total - handler.seconds))
    print("Kelvane live bench: %d vertices, 2 surface-space channels, %d updates, %d cores" % (
        len(arm.data.vertices), options.updates, len(os.sched_getaffinity(0))))
    print("updates per second: %.1f (%.2f ms per update)" % (options.updates / total, 1000 * total / options.updates))
    for label, seconds in shares:
        print("  %-24s %7.2f ms  %5.1f%%" % (label, 1000 * seconds / options.updates, 100 * seconds / total))

main()
