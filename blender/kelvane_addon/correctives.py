"""Correctives sculpted at a pose. "Sculpt corrective" (or "Edit corrective", for a channel's
target) makes a plain mesh copy of the object as shown at the current pose; the copy keeps the
mesh below the morph and the shape the corrective starts from as point attributes, so building
does not depend on the pose or frame at build time. Building turns the sculpt into the rest-space
target through the modifier's BuildTarget: at that pose, with the channel at the weight it had
there, the object shows the sculpt."""
import bpy
import numpy as np

from . import live, live_modifier, mesh_arrays, morph

SCULPT_BELOW = "kelvane_sculpt_below"  # the mesh below the morph at the pose
SCULPT_BASE = "kelvane_sculpt_base"    # what the object showed there without the corrective


def sculpt_copy(context, obj, channel=-1):
    """A sculptable copy of obj at the current pose, for a new corrective (channel -1) or for the
    target of channel (shown with it), made active with obj hidden."""
    frame = context.scene.frame_current
    depsgraph = context.evaluated_depsgraph_get()
    built = morph.ObjectMorph(obj, frame, require_channels=False)
    below = morph.below_positions(context, obj)
    weights = built.weights(obj, depsgraph)
    weight = 1.0
    if channel >= 0:
        if channel not in built.indices:
            raise morph.MorphError("channel %d of %s has no target to edit" % (channel + 1, obj.name))
        position = built.indices.index(channel)
        weight = weights[position]
        if abs(weight) < 1e-3:
            raise morph.MorphError("the channel's weight is %g at this pose: edit its corrective at a pose "
                                   "where it shows" % weight)
    shown = built.evaluate(frame, below, weights) if built.indices else below
    if channel >= 0:
        weights[position] = 0.0
    base = built.evaluate(frame, below, weights) if built.indices else below

    mesh = obj.data.copy()
    mesh.name = obj.data.name + "_sculpt"
    copy = bpy.data.objects.new(obj.name + "_sculpt", mesh)
    if mesh.shape_keys is not None:
        copy.shape_key_clear()
    mesh_arrays.set_coordinates(mesh.vertices, shown)
    mesh_arrays.set_point_vectors(mesh, SCULPT_BELOW, below)
    mesh_arrays.set_point_vectors(mesh, SCULPT_BASE, base)
    mesh.update()
    copy.matrix_world = obj.matrix_world
    for collection in obj.users_collection:
        collection.objects.link(copy)
    settings = copy.kelvane
    settings.sculpt_source, settings.sculpt_channel = obj, channel
    settings.sculpt_frame, settings.sculpt_weight = frame, weight
    obj.hide_set(True)
    _make_active(context, copy)
    return copy


def build_from_copy(context, copy, force=False):
    """Builds the copy's sculpt into its object's target (a new channel, or the edited channel's
    target replaced), then deletes the copy and shows the object again. Returns the target."""
    obj, settings = copy.kelvane.sculpt_source, copy.kelvane
    if obj is None:
        raise morph.MorphError("%s is not a sculpt copy: its object was deleted" % copy.name)
    if copy.mode != 'OBJECT':
        bpy.ops.object.mode_set(mode='OBJECT')  # writes the sculpt into the mesh
    below, base = (mesh_arrays.point_vectors(copy.data, name) for name in (SCULPT_BELOW, SCULPT_BASE))
    if below is None or base is None or len(copy.data.vertices) != len(obj.data.vertices):
        raise morph.MorphError("%s no longer matches %s (vertices added or removed); sculpt a new copy" % (
            copy.name, obj.name))
    channel = settings.sculpt_channel
    target = build(obj, settings.sculpt_frame, below, base, _in_space_of(obj, copy), settings.sculpt_weight,
                   channel, force)
    _delete(copy)
    obj.hide_set(False)
    _make_active(context, obj)
    return target


def build_from_selection(context, obj, sculpt, frame, force=False):
    """A new corrective from a sculpt of obj made elsewhere (another selected object), at frame."""
    if len(sculpt.data.vertices) != len(obj.data.vertices):
        raise morph.MorphError("the sculpt %s has %d vertices, %s has %d" % (
            sculpt.name, len(sculpt.data.vertices), obj.name, len(obj.data.vertices)))
    built = morph.ObjectMorph(obj, frame, require_channels=False)
    below = morph.below_positions(context, obj)
    weights = built.weights(obj, context.evaluated_depsgraph_get())
    base = built.evaluate(frame, below, weights) if built.indices else below
    depsgraph = context.evaluated_depsgraph_get()
    return build(obj, frame, below, base, _in_space_of(obj, sculpt, depsgraph), 1.0, -1, force)


def build(obj, frame, below, base, sculpt, weight, channel, force=False):
    """The rest-space target that, at weight on top of base (the pose's shape without it), shows
    sculpt: BuildTarget with the mesh below, whose frames carry the offset, and below plus the
    sculpted change scaled to weight 1. Written into channel's target, or a new channel (-1)."""
    built = morph.ObjectMorph(obj, frame, require_channels=False)
    change = (sculpt - base.astype(np.float64)) / weight
    checks = {"force": True} if force else {}
    rest = built.mod.build_target(below, (below + change).astype(np.float32), frame=frame, rest=built.rest, **checks)
    if channel >= 0:
        target = obj.kelvane.channels[channel].target
        mesh_arrays.set_coordinates(target.data.vertices, rest)
        target.data.update()
    else:
        target = _new_target(obj, rest)
    live.forget(obj.name)
    obj.update_tag()
    return target


def _new_target(obj, rest):
    mesh = obj.data.copy()
    mesh.name = obj.data.name + "_corrective"
    corrective = bpy.data.objects.new(obj.name + "_corrective", mesh)
    if mesh.shape_keys is not None:
        corrective.shape_key_clear()
    for name in (SCULPT_BELOW, SCULPT_BASE, live_modifier.OFFSET):
        if mesh.attributes.get(name) is not None:
            mesh.attributes.remove(mesh.attributes[name])
    mesh_arrays.set_coordinates(mesh.vertices, rest)
    mesh.update()
    corrective.matrix_world = obj.matrix_world
    for collection in obj.users_collection:
        collection.objects.link(corrective)
    corrective.hide_set(True)
    corrective.hide_render = True
    channel = obj.kelvane.channels.add()
    channel.target = corrective
    channel.weight = 1.0
    channel.morph_type = "1"
    obj.kelvane.active_channel = len(obj.kelvane.channels) - 1
    return corrective


def _in_space_of(obj, sculpt, depsgraph=None):
    """The sculpt's positions (its evaluated mesh with a depsgraph, else its own) in obj's space."""
    points = (mesh_arrays.evaluated_positions(sculpt, depsgraph) if depsgraph is not None
              else mesh_arrays.positions(sculpt.data))
    to_local = obj.matrix_world.inverted() @ sculpt.matrix_world
    rotation = np.array(to_local.to_3x3(), dtype=np.float64)
    offset = np.array(to_local.translation, dtype=np.float64)
    return points.astype(np.float64) @ rotation.T + offset


def _delete(obj):
    mesh = obj.data
    bpy.data.objects.remove(obj)
    if mesh.users == 0:
        bpy.data.meshes.remove(mesh)


def _make_active(context, obj):
    for other in context.view_layer.objects.selected:
        other.select_set(False)
    obj.select_set(True)
    context.view_layer.objects.active = obj


def cancel(context, copy):
    """Deletes a sculpt copy without building and shows its object again."""
    obj = copy.kelvane.sculpt_source
    if copy.mode != 'OBJECT':
        bpy.ops.object.mode_set(mode='OBJECT')
    _delete(copy)
    if obj is not None:
        obj.hide_set(False)
        _make_active(context, obj)

