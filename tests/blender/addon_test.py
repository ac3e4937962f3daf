"""Runs inside headless Blender:

    blender -b --factory-startup --python-exit-code 1 --python addon_test.py -- MODULE_DIR TOOL WORK_DIR

Registers the add-on, bakes a generated scene through it and checks the Mesh Cache playback
against the kelvane tool's bake of the same scene, builds a corrective from a sculpt and
checks it reproduces the sculpt, and checks the live shape key against the module."""
import os
import subprocess
import sys

import bpy
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
MODULE_DIR, TOOL, WORK = sys.argv[sys.argv.index("--") + 1:][:3]
sys.path[:0] = [MODULE_DIR, os.path.join(HERE, "..", "..", "blender"), os.path.join(HERE, "..", "python")]

import kelvane  # noqa: E402
import kelvane_addon  # noqa: E402
import scene_files  # noqa: E402

FRAMES = 6


def mesh_object(name, positions, faces, uvs=None):
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(positions.tolist(), [], faces.tolist())
    if uvs is not None:
        layer = mesh.uv_layers.new()
        corners = np.array([v for f in faces for v in f])
        layer.data.foreach_set("uv", uvs[corners].ravel())
    mesh.update()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def add_bend(obj):
    cache = obj.modifiers.new("bend", 'MESH_CACHE')
    cache.cache_format = 'PC2'
    cache.filepath = os.path.join(WORK, "bend.pc2")
    cache.frame_start = 0.0
    return cache


def key_weight(obj, channel, keys):
    for frame, value in keys:
        channel.weight = value
        obj.keyframe_insert('kelvane.channels[0].weight', frame=frame)
    for fcurve in obj.animation_data.action.fcurves:
        for point in fcurve.keyframe_points:
            point.interpolation = 'LINEAR'


def make_active(obj, *selected):
    for o in bpy.context.view_layer.objects:
        o.select_set(False)
    for o in (obj,) + selected:
        o.select_set(True)
    bpy.context.view_layer.objects.active = obj


def evaluated(obj, frame):
    bpy.context.scene.frame_set(frame)
    depsgraph = bpy.context.evaluated_depsgraph_get()
    return kelvane_addon.mesh_arrays.evaluated_positions(obj, depsgraph)


def check(label, got, expected, tolerance):
    error = float(np.abs(got - expected).max())
    print("%s: max error %.3g" % (label, error))
    assert error <= tolerance, "%s: max error %g above %g" % (label, error, tolerance)


def test_registers():
    assert hasattr(bpy.types, "KELVANE_PT_object")
    for op in ("bake", "live", "build_corrective", "channel_add", "channel_remove"):
        assert hasattr(bpy.ops.kelvane, op), op
    assert hasattr(bpy.types.Object, "kelvane")


def test_bake_plays_back_the_tools_output(positions, faces, uvs):
    scene = scene_files.write_scene(WORK, FRAMES)
    tool_pc2 = os.path.join(WORK, "tool.pc2")
    subprocess.run([TOOL, "bake", scene, "--pc2", tool_pc2, "-q"], check=True)
    expected = kelvane.read_pc2(tool_pc2).samples()

    grid = mesh_object("grid", positions, faces, uvs)
    add_bend(grid)
    bulge = mesh_object("bulge", scene_files.bulge(positions), faces, uvs)
    make_active(grid)
    bpy.ops.kelvane.channel_add()
    settings = grid.kelvane
    settings.channels[0].target = bulge
    settings.channels[0].morph_type = "1"
    key_weight(grid, settings.channels[0], [(0, 0.0), (FRAMES - 1, 1.0)])
    # A range that does not start at 0, so the cache's start frame matters.
    settings.use_scene_range = False
    settings.frame_start, settings.frame_end = 1, FRAMES - 1
    settings.pc2_path = os.path.join(WORK, "blender.pc2")
    assert bpy.ops.kelvane.bake() == {'FINISHED'}
    cache = grid.modifiers["Kelvane"]
    assert (cache.type, cache.frame_start, grid.modifiers[-1].name) == ('MESH_CACHE', 1.0, "Kelvane")
    for frame in range(1, FRAMES):
        check("bake frame %d" % frame, evaluated(grid, frame), expected[frame], 1e-5)


def test_corrective_reproduces_the_sculpt(positions, faces, uvs):
    posed_frame = 4
    body = mesh_object("body", positions, faces, uvs)
    add_bend(body)
    posed = evaluated(body, posed_frame)
    sculpted = posed.copy()
    sculpted[18:27, 1] += 0.05
    sculpted[18:27, 2] += 0.1
    sculpt = mesh_object("body_sculpt", sculpted, faces, uvs)
    make_active(body, sculpt)
    assert bpy.ops.kelvane.build_corrective() == {'FINISHED'}
    corrective = bpy.data.objects["body_corrective"]
    assert body.kelvane.channels[0].target == corrective
    settings = body.kelvane
    settings.use_scene_range = False
    settings.frame_start, settings.frame_end = 0, FRAMES - 1
    settings.pc2_path = os.path.join(WORK, "body.pc2")
    make_active(body)
    assert bpy.ops.kelvane.bake() == {'FINISHED'}
    check("corrective at frame %d" % posed_frame, evaluated(body, posed_frame), sculpted, 1e-4)


def test_live_shape_key_follows_the_weight(positions, faces, uvs):
    target = scene_files.bulge(positions)
    plain = mesh_object("plain", positions, faces, uvs)
    bulge = bpy.data.objects["bulge"]
    make_active(plain)
    bpy.ops.kelvane.channel_add()
    plain.kelvane.channels[0].target = bulge
    key_weight(plain, plain.kelvane.channels[0], [(0, 0.0), (FRAMES - 1, 1.0)])
    # Another shape key below the morph: half of a lift along z.
    plain.shape_key_add(name="Basis", from_mix=False)
    lift = plain.shape_key_add(name="lift", from_mix=False)
    lifted = positions + np.float32([0.0, 0.0, 0.2])
    kelvane_addon.mesh_arrays.set_coordinates(lift.data, lifted)
    lift.value = 0.5
    below = evaluated(plain, 0)
    np.testing.assert_allclose(below, positions + np.float32([0.0, 0.0, 0.1]), atol=1e-6)
    assert bpy.ops.kelvane.live(enable=True) == {'FINISHED'}
    mod = kelvane.Modifier(positions, faces, uvs=uvs)
    mod.add_channel(target)
    mod.set("MorphType", [1])
    mod.evaluate(0, positions)
    for frame in (3, 5, 2):
        mod.set("WeightList", [frame / (FRAMES - 1)])
        expected = mod.evaluate(frame, below)
        assert np.abs(expected - below).max() > 0.1
        check("live frame %d" % frame, evaluated(plain, frame), expected, 1e-5)
    add_bend(plain)
    try:
        bpy.ops.kelvane.live(enable=True)
        raise AssertionError("live mode ran on an object with a modifier")
    except RuntimeError as error:
        assert "live mode needs an object without modifiers" in str(error), error


def test_vertex_count_change_below_is_named(positions, faces, uvs):
    """A Subdivision below Kelvane is named, with what to do; done, the bake runs and the
    Subdivision after the Kelvane Mesh Cache subdivides the baked shapes."""
    smooth = mesh_object("smooth", positions, faces, uvs)
    make_active(smooth)
    bpy.ops.kelvane.channel_add()
    smooth.kelvane.channels[0].target = bpy.data.objects["bulge"]
    settings = smooth.kelvane
    settings.use_scene_range = False
    settings.frame_start, settings.frame_end = 0, 2
    settings.pc2_path = os.path.join(WORK, "smooth.pc2")
    subdivision = smooth.modifiers.new("Subdivision", 'SUBSURF')
    try:
        bpy.ops.kelvane.bake()
        raise AssertionError("baked through a Subdivision below Kelvane")
    except RuntimeError as error:
        message = str(error)
    count = len(positions)
    assert ("smooth: Subdivision below Kelvane changes the vertex count (%d vertices to %d)" % (
        count, len(evaluated(smooth, 0)))) in message, message
    assert "move it after the Kelvane Mesh Cache" in message, message
    subdivision.show_viewport = False
    assert bpy.ops.kelvane.bake() == {'FINISHED'}
    bpy.ops.object.modifier_move_to_index(modifier="Subdivision", index=len(smooth.modifiers) - 1)
    subdivision.show_viewport = True
    assert bpy.ops.kelvane.bake() == {'FINISHED'}
    assert len(evaluated(smooth, 1)) > count


def test_docs_example():
    """The script of docs/blender.md prints what the page shows."""
    import contextlib
    import io
    import re
    with open(os.path.join(HERE, "..", "..", "docs", "blender.md")) as f:
        code, expected = re.search(r"```python\n(.*?)```\s*```text\n(.*?)```", f.read(), re.S).groups()
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        exec(compile(code, "docs/blender.md", "exec"), {})
    # Operators' reports go to stdout too in background mode; the page shows the script's prints.
    printed = "".join(line for line in io.StringIO(out.getvalue()) if not line.startswith("Info: "))
    assert printed == expected, out.getvalue()
    grid = bpy.data.objects["Grid"]
    baked = kelvane.read_pc2(grid.modifiers["Kelvane"].filepath)
    assert baked.num_samples == 24 and baked.start_frame == 1.0
    samples = baked.samples()
    assert abs(samples[0] - samples[-1]).max() > 0.4  # the raised middle arrived


def main():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    kelvane_addon.register()
    positions, faces, uvs = scene_files.grid()
    test_registers()
    test_bake_plays_back_the_tools_output(positions, faces, uvs)
    test_corrective_reproduces_the_sculpt(positions, faces, uvs)
    test_live_shape_key_follows_the_weight(positions, faces, uvs)
    test_vertex_count_change_below_is_named(positions, faces, uvs)
    test_docs_example()
    print("Kelvane add-on: all checks passed")


main()
