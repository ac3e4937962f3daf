"""Makes the pictures of docs/blender.md from the rigged arm of the add-on's test:

    xvfb-run -a -s "-screen 0 1400x900x24" blender --factory-startup --python docs/images/blender_pictures.py -- \
        build/default/python docs/images

blender_elbow.png holds two Cycles renders of the arm bent at the elbow by 90 degrees, side by
side: without its corrective, and with it shown live; blender_panel.png is the Kelvane panel. Renders need no display; the panel needs Blender's window (Xvfb here)."""
import math
import os
import sys

import bpy
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
MODULE_DIR, OUT = sys.argv[sys.argv.index("--") + 1:][:2]
sys.path[:0] = [MODULE_DIR, os.path.join(HERE, "..", "..", "blender"), os.path.join(HERE, "..", "..", "tests", "blender")]

# Where the Kelvane panel lies in the Properties editor (the startup layout in an 820 x 1150
# window, its 3D view made the editor), in pixels from the top.
PANEL_FROM_TOP, PANEL_HEIGHT = 538, 480

import kelvane_addon  # noqa: E402
import rigged_tube  # noqa: E402
from kelvane_addon import mesh_arrays  # noqa: E402


def elbow_scene():
    for obj in list(bpy.data.objects):  # the startup file's cube, camera and light
        bpy.data.objects.remove(obj)
    kelvane_addon.register()
    positions, quads = rigged_tube.tube(48, 97)
    rig = rigged_tube.armature()
    arm = rigged_tube.mesh_object("arm", positions, quads)
    arm.data.polygons.foreach_set("use_smooth", np.ones(len(arm.data.polygons), dtype=bool))
    rigged_tube.rig_to(arm, rig)
    rigged_tube.bend(rig, 90.0)
    bpy.context.view_layer.objects.active = arm
    return arm, rig


def thickness_restored(points, radius=0.25):
    """The sculpt: every point pushed back to the tube's radius from the nearest bone."""
    heads = np.array([[0, 0, 0], [0, 0, 1]], dtype=np.float64)
    tails = np.array([[0, 0, 1], [0, -1, 1]], dtype=np.float64)  # the forearm bent by 90 degrees about x
    best, centre = np.full(len(points), np.inf), np.zeros_like(points, dtype=np.float64)
    for head, tail in zip(heads, tails):
        t = np.clip((points - head) @ (tail - head), 0.0, 1.0)
        nearest = head + t[:, None] * (tail - head)
        distance = np.linalg.norm(points - nearest, axis=1)
        closer = distance < best
        best[closer], centre[closer] = distance[closer], nearest[closer]
    thin = best < radius * 0.999
    out = points.astype(np.float64).copy()
    out[thin] = centre[thin] + (points[thin] - centre[thin]) * (radius / np.maximum(best[thin], 1e-9))[:, None]
    return out.astype(np.float32)


def corrective(arm, rig):
    """The rigger's loop: sculpt at the bent pose, build, drive by the elbow, go live."""
    assert bpy.ops.kelvane.sculpt_corrective() == {'FINISHED'}
    copy = bpy.context.object
    if copy.mode != 'OBJECT':
        bpy.ops.object.mode_set(mode='OBJECT')
    mesh_arrays.set_coordinates(copy.data.vertices, thickness_restored(mesh_arrays.positions(copy.data)))
    assert bpy.ops.kelvane.build_corrective() == {'FINISHED'}
    assert bpy.ops.kelvane.drive_by_bone(armature=rig.name, bone="forearm", axis='X') == {'FINISHED'}
    assert bpy.ops.kelvane.live(enable=True) == {'FINISHED'}


def stage(arm):
    scene = bpy.context.scene
    material = bpy.data.materials.new("skin")
    material.diffuse_color = (0.8, 0.55, 0.45, 1.0)
    material.use_nodes = True
    material.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.8, 0.55, 0.45, 1.0)
    arm.data.materials.append(material)
    camera = bpy.data.objects.new("camera", bpy.data.cameras.new("camera"))
    camera.data.type, camera.data.ortho_scale = 'ORTHO', 1.15
    camera.location, camera.rotation_euler = (5.0, -0.3, 0.95), (math.radians(90), 0.0, math.radians(90))
    sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", 'SUN'))
    sun.data.energy = 3.0
    sun.rotation_euler = (math.radians(40), math.radians(30), math.radians(60))
    for obj in (camera, sun):
        scene.collection.objects.link(obj)
    scene.camera = camera
    scene.world = bpy.data.worlds.new("world")
    scene.world.color = (0.05, 0.05, 0.06)
    scene.render.engine = 'CYCLES'
    scene.cycles.samples = 32
    scene.cycles.use_denoising = False
    scene.cycles.device = 'CPU'
    scene.render.resolution_x = scene.render.resolution_y = 420
    scene.render.film_transparent = False


def render():
    """The scene's render as (height, width, 4) floats."""
    bpy.ops.render.render()
    result = bpy.data.images["Render Result"]
    path = os.path.join(bpy.app.tempdir, "kelvane_render.png")
    result.save_render(path)
    image = bpy.data.images.load(path)
    width, height = image.size
    pixels = np.empty(width * height * 4, dtype=np.float32)
    image.pixels.foreach_get(pixels)
    bpy.data.images.remove(image)
    return pixels.reshape(height, width, 4)


def save_side_by_side(path, left, right, gap=8):
    between = np.ones((left.shape[0], gap, 4), dtype=np.float32)
    save_image(path, np.concatenate([left, between, right], axis=1))


def save_image(path, pixels):
    """Saves (height, width, 4) floats, bottom row first, as a PNG."""
    image = bpy.data.images.new(os.path.basename(path), pixels.shape[1], pixels.shape[0])
    image.pixels.foreach_set(np.ascontiguousarray(pixels, dtype=np.float32).ravel())
    image.filepath_raw, image.file_format = path, 'PNG'
    image.save()


def without_splash():
    bpy.ops.wm.read_homefile()  # the startup file again, without the splash over it
    bpy.app.timers.register(panel, first_interval=0.5)


def panel():
    """Second step in the window: the scene, and the largest area made a Properties editor."""
    arm, rig = elbow_scene()
    corrective(arm, rig)
    area = max(bpy.context.window.screen.areas, key=lambda a: a.width * a.height)
    area.type = 'PROPERTIES'
    bpy.app.timers.register(lambda: shoot_panel(area), first_interval=1.0)


def shoot_panel(area):
    """Once the editor is drawn: its Object tab, then the window's screenshot cropped to it."""
    space = area.spaces.active
    if space.context != 'OBJECT':
        space.context = 'OBJECT'
        return 1.0  # drawn on the next turn
    whole = os.path.join(bpy.app.tempdir, "kelvane_window.png")
    bpy.ops.screen.screenshot(filepath=whole)
    image = bpy.data.images.load(whole)
    width, height = image.size
    pixels = np.empty(width * height * 4, dtype=np.float32)
    image.pixels.foreach_get(pixels)
    pixels = pixels.reshape(height, width, 4)  # rows from the bottom, as Blender's window
    top = area.y + area.height - PANEL_FROM_TOP
    cropped = pixels[max(0, top - PANEL_HEIGHT):top, area.x:area.x + area.width]
    save_image(os.path.join(OUT, "blender_panel.png"), cropped)
    bpy.ops.wm.quit_blender()
    return None


def main():
    if not bpy.app.background:  # the window, once it is up: the panel only
        bpy.app.timers.register(without_splash, first_interval=0.5)
        return
    arm, rig = elbow_scene()
    stage(arm)
    before = render()
    corrective(arm, rig)
    save_side_by_side(os.path.join(OUT, "blender_elbow.png"), before, render())


if __name__ == "__main__":
    main()
