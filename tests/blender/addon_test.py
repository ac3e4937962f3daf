"""Runs inside headless Blender:

    blender -b --factory-startup --python-exit-code 1 --python addon_test.py -- MODULE_DIR TOOL WORK_DIR

Registers the add-on, bakes a generated scene through it and checks the Mesh Cache playback
against the kelvane tool's bake of the same scene, builds a corrective from a sculpt and
checks it reproduces the sculpt, and checks live mode against the module. On an arm rigged to
two bones: live mode against the tool's bake of the same deformation, the weight driven by the
elbow, the sculpt -> build -> edit loop, and a file saved live opened without the add-on."""
import json
import math
import os
import subprocess
import sys

import bpy
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
MODULE_DIR, TOOL, WORK = sys.argv[sys.argv.index("--") + 1:][:3]
sys.path[:0] = [MODULE_DIR, HERE, os.path.join(HERE, "..", "..", "blender"), os.path.join(HERE, "..", "python")]

import kelvane  # noqa: E402
import kelvane_addon  # noqa: E402
import rigged_tube  # noqa: E402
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
    # A file where the bake's folder should be: said in the status bar, not a traceback.
    blocker = os.path.join(WORK, "not_a_folder")
    open(blocker, "w").close()
    settings.pc2_path = os.path.join(blocker, "grid.pc2")
    try:
        bpy.ops.kelvane.bake()
        raise AssertionError("baked into a file's folder")
    except RuntimeError as error:
        assert "not_a_folder" in str(error) and "Traceback" not in str(error), error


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


def test_live_follows_the_weight_and_what_lies_below(positions, faces, uvs):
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
    # A modifier below (Live on again puts it on top): the Mesh Cache replaces the keyed shape.
    bent = kelvane.read_pc2(add_bend(plain).filepath).samples()
    assert bpy.ops.kelvane.live(enable=True) == {'FINISHED'}
    assert plain.modifiers[-1].name == "Kelvane Live"
    for frame in (4, 1):
        mod.set("WeightList", [frame / (FRAMES - 1)])
        check("live over a cache, frame %d" % frame, evaluated(plain, frame), mod.evaluate(frame, bent[frame]), 1e-5)
    # Baking for the farm from live: live mode stops, the Mesh Cache plays the same morph.
    settings = plain.kelvane
    settings.use_scene_range = False
    settings.frame_start, settings.frame_end = 0, FRAMES - 1
    settings.pc2_path = os.path.join(WORK, "plain.pc2")
    assert bpy.ops.kelvane.bake() == {'FINISHED'}
    assert not settings.live and "Kelvane Live" not in plain.modifiers
    mod.set("WeightList", [3 / (FRAMES - 1)])
    check("baked from live, frame 3", evaluated(plain, 3), mod.evaluate(3, bent[3]), 1e-5)
    plain.modifiers.remove(plain.modifiers["Kelvane"])
    assert bpy.ops.kelvane.live(enable=True) == {'FINISHED'}
    # A modifier that changes the vertex count, above or below: live mode stops and says why.
    for index, where in ((None, "Subdivision above Kelvane Live changes the vertex count"),
                         (0, "Subdivision below Kelvane changes the vertex count (45 vertices to 153)")):
        subdivision = plain.modifiers.new("Subdivision", 'SUBSURF')
        if index is not None:
            subdivision.show_viewport = False
            bpy.ops.object.modifier_move_to_index(modifier="Subdivision", index=index)
            subdivision.show_viewport = True
        bpy.context.evaluated_depsgraph_get()
        assert not plain.kelvane.live and "Kelvane Live" not in plain.modifiers
        assert where in plain.kelvane.live_error, plain.kelvane.live_error
        plain.modifiers.remove(subdivision)
        assert bpy.ops.kelvane.live(enable=True) == {'FINISHED'} and not plain.kelvane.live_error
    assert bpy.ops.kelvane.live(enable=False) == {'FINISHED'}
    assert "Kelvane Live" not in plain.modifiers
    check("live off", evaluated(plain, 4), bent[4], 0.0)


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
    assert "Move it after Kelvane's modifier in the stack" in message, message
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


class Arm:
    """The rigged tube with the swelling as a channel driven by the elbow, and a twin rigged the
    same way without Kelvane: its evaluated mesh is the mesh below."""
    SIDES, RINGS = 12, 17

    def __init__(self):
        self.positions, self.quads = rigged_tube.tube(self.SIDES, self.RINGS)
        self.rig = rigged_tube.armature()
        self.obj = rigged_tube.mesh_object("arm", self.positions, self.quads)
        rigged_tube.rig_to(self.obj, self.rig)
        self.twin = rigged_tube.mesh_object("arm_below", self.positions, self.quads)
        rigged_tube.rig_to(self.twin, self.rig)
        self.target = rigged_tube.swelling(self.positions)
        swell = rigged_tube.mesh_object("swell", self.target, self.quads)
        swell.hide_set(True)
        make_active(self.obj)
        bpy.ops.kelvane.channel_add()
        self.obj.kelvane.channels[0].target = swell
        assert bpy.ops.kelvane.drive_by_bone(armature="rig", bone="forearm", axis='X') == {'FINISHED'}

    def shown(self):
        return kelvane_addon.mesh_arrays.evaluated_positions(self.obj, bpy.context.evaluated_depsgraph_get())

    def below(self):
        return kelvane_addon.mesh_arrays.evaluated_positions(self.twin, bpy.context.evaluated_depsgraph_get())

    def weight(self, channel=0):
        return self.obj.evaluated_get(bpy.context.evaluated_depsgraph_get()).kelvane.channels[channel].weight

    def expected(self, frame, below, weights):
        mod = kelvane.Modifier(self.positions, self.quads)
        mod.add_channel(self.target)
        mod.set("MorphType", [1])
        mod.evaluate(0, self.positions)
        mod.set("WeightList", weights)
        return mod.evaluate(frame, below)


class EvaluationCount:
    """How often the add-on evaluated a morph while in the with block."""

    def __enter__(self):
        self.count, self.original = 0, kelvane_addon.morph.ObjectMorph.evaluate

        def counted(morph, *args):
            self.count += 1
            return self.original(morph, *args)
        kelvane_addon.morph.ObjectMorph.evaluate = counted
        return self

    def __exit__(self, *exc):
        kelvane_addon.morph.ObjectMorph.evaluate = self.original


def test_live_on_a_rig_equals_the_tools_bake(arm):
    """The elbow keyed from 0 to 90 degrees over frames 0-4; the tool bakes the mesh below,
    exported as PC2, with the weights the driver gave."""
    rig = arm.rig
    for frame, degrees in ((0, 0.0), (4, 90.0)):
        rigged_tube.bend(rig, degrees)
        rig.keyframe_insert('pose.bones["forearm"].rotation_euler', index=0, frame=frame)
    for point in rig.animation_data.action.fcurves[0].keyframe_points:
        point.interpolation = 'LINEAR'
    make_active(arm.obj)
    assert bpy.ops.kelvane.live(enable=True) == {'FINISHED'}
    shown, below, weights = [], [], []
    for frame in range(5):
        with EvaluationCount() as evaluations:
            bpy.context.scene.frame_set(frame)
            shown.append(arm.shown())
        assert evaluations.count == 1, "frame %d: %d evaluations" % (frame, evaluations.count)
        below.append(arm.below())
        weights.append(arm.weight())
    np.testing.assert_allclose(weights, [0.0, 0.25, 0.5, 0.75, 1.0], atol=1e-6)
    assert np.abs(shown[4] - below[4]).max() > 0.05  # the swelling shows at the bent elbow

    folder = os.path.join(WORK, "arm")
    os.makedirs(folder, exist_ok=True)
    scene_files.write_obj(os.path.join(folder, "arm.obj"), arm.positions, arm.quads)
    scene_files.write_obj(os.path.join(folder, "swell.obj"), arm.target, arm.quads)
    kelvane.write_pc2(os.path.join(folder, "below.pc2"), np.stack(below))
    scene = {
        "nodes": [{"name": "arm", "obj": "arm.obj", "animation": {"pc2": "below.pc2"}},
                  {"name": "swell", "obj": "swell.obj", "hidden": True}],
        "modifier": {"nodes": ["arm"], "parameters": {"SurfaceAlgorithm": 4}},
        "channels": [{"name": "swell", "targets": [{"node": "swell"}],
                      "settings": {"MorphType": 1,
                                   "WeightList": {"keys": [[f, w] for f, w in enumerate(weights)]}}}],
        "frames": {"start": 0, "end": 4},
    }
    with open(os.path.join(folder, "scene.json"), "w") as f:
        json.dump(scene, f)
    baked = os.path.join(folder, "baked.pc2")
    subprocess.run([TOOL, "bake", os.path.join(folder, "scene.json"), "--pc2", baked, "-q"], check=True)
    for frame, expected in enumerate(kelvane.read_pc2(baked).samples()):
        check("live on the rig, frame %d" % frame, shown[frame], expected, 1e-5)
    test_render_shows_what_the_viewport_shows(arm, 3, shown[3], below[3])


def render_pixels(path, animation_frame=None):
    """A tiny Cycles render (one sample, fixed seed) of the scene, as an array: the animation's
    one frame animation_frame, so the render changes frames itself, or the current frame."""
    scene = bpy.context.scene
    if animation_frame is None:
        scene.render.filepath = path
        bpy.ops.render.render(write_still=True)
    else:
        scene.frame_start = scene.frame_end = animation_frame
        scene.render.filepath = path + "_"
        bpy.ops.render.render(animation=True)
        path = "%s_%04d.png" % (path, animation_frame)
    image = bpy.data.images.load(path)
    pixels = np.empty(len(image.pixels), dtype=np.float32)
    image.pixels.foreach_get(pixels)
    bpy.data.images.remove(image)
    return pixels


def test_render_shows_what_the_viewport_shows(arm, frame, shown, below):
    """Rendering frame from another frame: the render's own evaluation carries the morph, the
    same pixels as a plain mesh holding the positions the viewport showed there."""
    scene = bpy.context.scene
    scene.render.engine = 'CYCLES'
    scene.cycles.samples, scene.cycles.use_denoising, scene.cycles.seed = 1, False, 0
    scene.render.resolution_x = scene.render.resolution_y = 48
    scene.render.image_settings.file_format = 'PNG'
    camera = bpy.data.objects.new("camera", bpy.data.cameras.new("camera"))
    camera.data.type, camera.data.ortho_scale = 'ORTHO', 2.4
    camera.location, camera.rotation_euler = (5.0, -0.5, 1.0), (math.radians(90), 0.0, math.radians(90))
    sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", 'SUN'))
    sun.rotation_euler = (0.0, math.radians(60), 0.0)
    for obj in (camera, sun):
        scene.collection.objects.link(obj)
    scene.camera = camera
    for obj in scene.objects:
        obj.hide_render = obj.type == 'MESH'
    arm.obj.hide_render = False
    scene.frame_set(frame + 1)
    live = render_pixels(os.path.join(WORK, "live"), animation_frame=frame)
    arm.obj.hide_render = True
    plain = {}
    for name, points in (("shown", shown), ("below", below)):
        still = rigged_tube.mesh_object("still_" + name, points, arm.quads)
        plain[name] = render_pixels(os.path.join(WORK, "still_%s.png" % name))
        still.hide_render = True
    assert np.abs(plain["below"] - plain["shown"]).max() > 0.1  # the render can tell them apart
    check("render of frame %d" % frame, live, plain["shown"], 0.0)
    arm.obj.hide_render = False


def test_bone_drives_the_weight_at_once(arm):
    """Posing the elbow, with no frame change, moves the weight and what is shown."""
    arm.rig.animation_data_clear()
    for degrees in (45.0, 60.0):
        with EvaluationCount() as evaluations:
            rigged_tube.bend(arm.rig, degrees)
            shown = arm.shown()
        assert evaluations.count == 1, evaluations.count
        assert abs(arm.weight() - degrees / 90.0) < 1e-6, (degrees, arm.weight())
        below = arm.below()
        check("elbow at %g degrees" % degrees, shown, arm.expected(0, below, [degrees / 90.0]), 1e-5)
    with EvaluationCount() as evaluations:  # an update that changes nothing below evaluates nothing
        arm.obj.data.update_tag()
        arm.shown()
    assert evaluations.count == 0, evaluations.count


def sculpt_and_build(arm, change):
    """The active sculpt copy moved by change(positions), built; returns the sculpt."""
    copy = bpy.context.object
    name = copy.name
    assert copy.kelvane.sculpt_source == arm.obj and arm.obj.hide_get()
    check("the sculpt copy shows the pose", kelvane_addon.mesh_arrays.positions(copy.data), arm.shown(), 1e-6)
    sculpted = change(kelvane_addon.mesh_arrays.positions(copy.data))
    kelvane_addon.mesh_arrays.set_coordinates(copy.data.vertices, sculpted)
    assert bpy.ops.kelvane.build_corrective() == {'FINISHED'}
    assert name not in bpy.data.objects and not arm.obj.hide_get() and bpy.context.object == arm.obj
    return sculpted


def test_sculpt_build_edit_loop(arm):
    rigged_tube.bend(arm.rig, 90.0)
    near_elbow = np.abs(arm.positions[:, 2] - 1.0) < 0.2

    def pinch(points):
        points = points.copy()
        points[near_elbow, 1] -= 0.04
        return points

    def lift(points):
        points = points.copy()
        points[near_elbow, 0] += 0.03
        return points

    assert bpy.ops.kelvane.sculpt_corrective() == {'FINISHED'}
    sculpted = sculpt_and_build(arm, pinch)
    assert len(arm.obj.kelvane.channels) == 2
    check("sculpt -> build -> live", arm.shown(), sculpted, 1e-4)
    # Edited where the corrective shows at half weight: rebuilt, the pose shows the new sculpt.
    settings = arm.obj.kelvane
    settings.channels[1].weight = 0.5
    settings.active_channel = 1
    target = settings.channels[1].target
    assert bpy.ops.kelvane.edit_corrective() == {'FINISHED'}
    sculpted = sculpt_and_build(arm, lift)
    assert len(settings.channels) == 2 and settings.channels[1].target == target
    check("edit -> build -> live", arm.shown(), sculpted, 1e-4)


def test_refused_sculpt_is_shown_and_can_be_forced(arm):
    """A sculpt moved off the pose as a whole (as if exported with another up axis) is refused:
    the copy stays, its panel says why and offers Build anyway, which builds."""
    channels = len(arm.obj.kelvane.channels)
    assert bpy.ops.kelvane.sculpt_corrective() == {'FINISHED'}
    copy = bpy.context.object
    moved = kelvane_addon.mesh_arrays.positions(copy.data)[:, [0, 2, 1]] * np.float32([1, 1, -1])
    kelvane_addon.mesh_arrays.set_coordinates(copy.data.vertices, moved)
    try:
        bpy.ops.kelvane.build_corrective()
        raise AssertionError("built a sculpt off the pose")
    except RuntimeError as error:
        message = str(error)
    refusal = copy.kelvane.sculpt_refusal
    print("refused: " + refusal)
    assert refusal and refusal in message, message
    assert "turned from Z up to Y up" in refusal and "(Build anyway builds it)" in refusal, refusal
    assert bpy.context.object == copy and len(arm.obj.kelvane.channels) == channels
    assert bpy.ops.kelvane.build_corrective(force=True) == {'FINISHED'}
    assert len(arm.obj.kelvane.channels) == channels + 1
    bpy.ops.kelvane.channel_remove()


def test_saved_live_file_opens_without_the_addon(arm):
    path = os.path.join(WORK, "live.blend")
    shown = arm.shown()
    bpy.ops.wm.save_as_mainfile(filepath=path)
    check("still live after saving", arm.shown(), shown, 0.0)
    kelvane_addon.unregister()
    bpy.ops.wm.open_mainfile(filepath=path)
    obj = bpy.data.objects["arm"]
    assert obj.modifiers[-1].name == "Kelvane Live"
    depsgraph = bpy.context.evaluated_depsgraph_get()
    below = kelvane_addon.mesh_arrays.evaluated_positions(bpy.data.objects["arm_below"], depsgraph)
    assert np.abs(shown - below).max() > 0.05
    check("opened without the add-on", kelvane_addon.mesh_arrays.evaluated_positions(obj, depsgraph), below, 0.0)


def main():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    kelvane_addon.register()
    positions, faces, uvs = scene_files.grid()
    test_registers()
    test_bake_plays_back_the_tools_output(positions, faces, uvs)
    test_corrective_reproduces_the_sculpt(positions, faces, uvs)
    test_live_follows_the_weight_and_what_lies_below(positions, faces, uvs)
    test_vertex_count_change_below_is_named(positions, faces, uvs)
    test_docs_example()
    arm = Arm()
    test_live_on_a_rig_equals_the_tools_bake(arm)
    test_bone_drives_the_weight_at_once(arm)
    test_sculpt_build_edit_loop(arm)
    test_refused_sculpt_is_shown_and_can_be_forced(arm)
    test_saved_live_file_opens_without_the_addon(arm)
    print("Kelvane add-on: all checks passed")


main()
