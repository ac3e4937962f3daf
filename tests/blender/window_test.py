"""Undo of the add-on's steps and the drawing of its panel, in Blender's window under Xvfb:

    xvfb-run -a blender --factory-startup --python window_test.py -- MODULE_DIR

On the rigged arm: Sculpt corrective, then Ctrl Z takes the copy away and shows the arm again;
redo brings it back; Build corrective, then Ctrl Z takes the channel away and brings the copy
back; live mode shows the right morph after each undo. The Kelvane panel is drawn on the way,
for the arm (live, a driven channel) and for a sculpt copy (a refusal shown), without errors.
Exits 0 when every check passes."""
import os
import sys
import traceback

import bpy
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
MODULE_DIR = sys.argv[sys.argv.index("--") + 1]
sys.path[:0] = [MODULE_DIR, HERE, os.path.join(HERE, "..", "..", "blender")]

import kelvane  # noqa: E402
import kelvane_addon  # noqa: E402
import rigged_tube  # noqa: E402
from kelvane_addon import mesh_arrays  # noqa: E402


def shown(name):
    return mesh_arrays.evaluated_positions(bpy.data.objects[name], bpy.context.evaluated_depsgraph_get())


def expected_shown(positions, quads, below, targets):
    """The module's result with every target at weight 1 on the mesh below."""
    mod = kelvane.Modifier(positions, quads)
    for target in targets:
        mod.add_channel(target)
    mod.set("MorphType", [1] * len(targets))
    mod.evaluate(0, positions)
    return mod.evaluate(0, below) if targets else below


def check_close(label, got, expected, tolerance=1e-4):
    error = float(np.abs(got - expected).max())
    print("%s: max error %.3g" % (label, error))
    assert error <= tolerance, "%s: max error %g above %g" % (label, error, tolerance)


def in_window(operator):
    """Runs an undo operator as from the window (an undo step reloads the file's data, after
    which a timer's context has no window of its own)."""
    window = bpy.context.window_manager.windows[0]
    with bpy.context.temp_override(window=window, screen=window.screen):
        assert operator() == {'FINISHED'}, operator


def as_user(operator, **properties):
    """Calls an operator as the user's click does: with its undo step (a script's call has none)."""
    return operator('EXEC_DEFAULT', True, **properties)


def undo():
    in_window(bpy.ops.ed.undo)


def redo():
    in_window(bpy.ops.ed.redo)


def panel_drawn_cleanly():
    """Draws the window once with the Properties editor on the Object tab; returns whether the
    Kelvane panel was drawn, raising what its draw raised (Blender would only print it)."""
    window = bpy.context.window_manager.windows[0]
    area = next(a for a in window.screen.areas if a.type == 'PROPERTIES')
    area.spaces.active.context = 'OBJECT'
    region = next(r for r in area.regions if r.type == 'WINDOW')
    panel = kelvane_addon.panel.KELVANE_PT_object
    drawn, failures, original = [], [], panel.draw

    def recording(self, context):
        drawn.append(context.object.name)
        try:
            original(self, context)
        except Exception as error:
            failures.append(error)
            raise
    panel.draw = recording
    try:
        with bpy.context.temp_override(window=window, area=area, region=region):
            bpy.ops.wm.redraw_timer(type='DRAW_WIN_SWAP', iterations=2)
    finally:
        panel.draw = original
    if failures:
        raise failures[0]
    return drawn


def steps():
    for obj in list(bpy.data.objects):
        bpy.data.objects.remove(obj)
    kelvane_addon.register()
    positions, quads = rigged_tube.tube(12, 17)
    rig = rigged_tube.armature()
    arm = rigged_tube.mesh_object("arm", positions, quads)
    rigged_tube.rig_to(arm, rig)
    twin = rigged_tube.mesh_object("arm_below", positions, quads)
    rigged_tube.rig_to(twin, rig)
    rigged_tube.bend(rig, 90.0)
    bpy.context.view_layer.objects.active = arm
    arm.select_set(True)
    in_window(lambda: bpy.ops.ed.undo_push(message="the rigged arm"))
    assert as_user(bpy.ops.kelvane.live, enable=True) == {'FINISHED'}
    below = shown("arm_below")
    check_close("live with no channel", shown("arm"), below)
    bpy.ops.kelvane.channel_add()
    assert bpy.ops.kelvane.drive_by_bone(armature="rig", bone="forearm", axis='X') == {'FINISHED'}
    drawn = panel_drawn_cleanly()
    assert drawn and set(drawn) == {"arm"}, drawn
    bpy.ops.kelvane.channel_remove()

    assert as_user(bpy.ops.kelvane.sculpt_corrective) == {'FINISHED'}
    assert "arm_sculpt" in bpy.data.objects and bpy.context.object.name == "arm_sculpt"
    as_user(bpy.ops.object.mode_set, mode='OBJECT')
    undo()  # the mode change
    undo()  # the sculpt copy
    arm = bpy.data.objects["arm"]
    assert "arm_sculpt" not in bpy.data.objects, [o.name for o in bpy.data.objects]
    assert not arm.hide_get() and bpy.context.view_layer.objects.active == arm
    redo()
    assert "arm_sculpt" in bpy.data.objects and bpy.data.objects["arm"].hide_get()
    redo()

    copy = bpy.data.objects["arm_sculpt"]
    copy.kelvane.sculpt_refusal = "the sculpt is not on the deformed mesh (Build anyway builds it)"
    drawn = panel_drawn_cleanly()
    assert drawn and set(drawn) == {"arm_sculpt"}, drawn
    copy.kelvane.sculpt_refusal = ""
    sculpted = mesh_arrays.positions(copy.data)
    sculpted[np.abs(positions[:, 2] - 1.0) < 0.2, 1] -= 0.04
    mesh_arrays.set_coordinates(copy.data.vertices, sculpted)
    copy.data.update()
    in_window(lambda: bpy.ops.ed.undo_push(message="sculpted"))
    assert as_user(bpy.ops.kelvane.build_corrective) == {'FINISHED'}
    arm = bpy.data.objects["arm"]
    assert len(arm.kelvane.channels) == 1
    check_close("built", shown("arm"), sculpted)
    undo()
    arm = bpy.data.objects["arm"]
    assert len(arm.kelvane.channels) == 0 and "arm_sculpt" in bpy.data.objects
    check_close("the build undone: the mesh below again", shown("arm"), shown("arm_below"))
    redo()
    arm = bpy.data.objects["arm"]
    assert len(arm.kelvane.channels) == 1 and "arm_sculpt" not in bpy.data.objects
    target = mesh_arrays.positions(arm.kelvane.channels[0].target.data)
    check_close("the build redone", shown("arm"), expected_shown(positions, quads, shown("arm_below"), [target]))
    check_close("the build redone shows the sculpt", shown("arm"), sculpted)

    # An edit built and undone: the next pose shows the target as it was before the edit.
    assert as_user(bpy.ops.kelvane.edit_corrective) == {'FINISHED'}
    as_user(bpy.ops.object.mode_set, mode='OBJECT')
    copy = bpy.data.objects["arm_sculpt"]
    mesh_arrays.set_coordinates(copy.data.vertices, mesh_arrays.positions(copy.data) + np.float32([0.05, 0.0, 0.0]))
    in_window(lambda: bpy.ops.ed.undo_push(message="sculpted again"))
    assert as_user(bpy.ops.kelvane.build_corrective) == {'FINISHED'}
    for _ in range(4):
        undo()
    assert "arm_sculpt" not in bpy.data.objects
    rigged_tube.bend(bpy.data.objects["rig"], 60.0)
    check_close("posed after the edit was undone", shown("arm"),
                expected_shown(positions, quads, shown("arm_below"), [target]))


def run():
    try:
        steps()
        print("Kelvane add-on undo: all checks passed")
        code = 0
    except Exception:
        traceback.print_exc()
        code = 1
    sys.stdout.flush()
    os._exit(code)  # quit_blender from a timer would exit 0 whatever happened


bpy.app.timers.register(run, first_interval=0.5)
