"""The add-on's operators: channels, the bake into a PC2 file played by a Mesh Cache modifier,
the live switch, and building a corrective target from a sculpt."""
import os

import bpy
import numpy as np

from . import live, mesh_arrays, morph
from .module_loader import ModuleMissing, kelvane


def _mesh_object(context):
    obj = context.object
    return obj if obj is not None and obj.type == 'MESH' else None


def frame_range(context, settings):
    if settings.use_scene_range:
        return context.scene.frame_start, context.scene.frame_end
    return settings.frame_start, settings.frame_end


def pc2_path(obj):
    """The bake's file: the setting, with OBJECT.pc2 added when it names a folder."""
    path = bpy.path.abspath(obj.kelvane.pc2_path or "//kelvane/")
    if path.endswith(os.sep) or os.path.isdir(path):
        path = os.path.join(path, bpy.path.clean_name(obj.name) + ".pc2")
    return path


def bake(context, obj, start, end, path):
    """Evaluates frames start..end through the module, writes the PC2 file and puts a Mesh
    Cache modifier on top of the stack that plays it from frame start."""
    if end < start:
        raise morph.MorphError("the end frame %d is before the start frame %d" % (end, start))
    scene = context.scene
    current = scene.frame_current
    frames = []
    try:
        built = morph.ObjectMorph(obj, start)
        for frame in range(start, end + 1):
            scene.frame_set(frame)
            below = morph.below_positions(context, obj)
            frames.append(built.evaluate(obj, context.evaluated_depsgraph_get(), frame, below))
    finally:
        scene.frame_set(current)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    kelvane().write_pc2(path, np.stack(frames), start_frame=float(start), sample_rate=1.0)
    cache = obj.modifiers.get(morph.CACHE_MODIFIER)
    if cache is None or cache.type != 'MESH_CACHE':
        cache = obj.modifiers.new(morph.CACHE_MODIFIER, 'MESH_CACHE')
    cache.cache_format = 'PC2'
    cache.filepath = path
    cache.play_mode = 'SCENE'
    cache.time_mode = 'FRAME'
    cache.interpolation = 'LINEAR'
    cache.deform_mode = 'OVERWRITE'
    cache.frame_scale = 1.0
    # The cache's first sample is the bake's first frame.
    cache.frame_start = float(start)
    cache.show_viewport = cache.show_render = True
    return len(frames)


class KELVANE_OT_channel_add(bpy.types.Operator):
    bl_idname = "kelvane.channel_add"
    bl_label = "Add Kelvane channel"
    bl_description = "Add a channel; pick its target object in the list"
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        return _mesh_object(context) is not None

    def execute(self, context):
        settings = context.object.kelvane
        settings.channels.add()
        settings.active_channel = len(settings.channels) - 1
        context.object.update_tag()
        return {'FINISHED'}


class KELVANE_OT_channel_remove(bpy.types.Operator):
    bl_idname = "kelvane.channel_remove"
    bl_label = "Remove Kelvane channel"
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        obj = _mesh_object(context)
        return obj is not None and len(obj.kelvane.channels) > 0

    def execute(self, context):
        settings = context.object.kelvane
        settings.channels.remove(settings.active_channel)
        settings.active_channel = max(0, min(settings.active_channel, len(settings.channels) - 1))
        context.object.update_tag()
        return {'FINISHED'}


class KELVANE_OT_bake(bpy.types.Operator):
    bl_idname = "kelvane.bake"
    bl_label = "Bake to Mesh Cache"
    bl_description = "Evaluate the frame range through Kelvane into a PC2 file and play it with a Mesh Cache modifier"
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        return _mesh_object(context) is not None

    def execute(self, context):
        obj = context.object
        start, end = frame_range(context, obj.kelvane)
        path = pc2_path(obj)
        try:
            frames = bake(context, obj, start, end, path)
        except (ModuleMissing, morph.MorphError, RuntimeError, ValueError) as error:
            self.report({'ERROR'}, str(error))
            return {'CANCELLED'}
        self.report({'INFO'}, "Kelvane: baked %d frames of %s to %s" % (frames, obj.name, path))
        return {'FINISHED'}


class KELVANE_OT_live(bpy.types.Operator):
    bl_idname = "kelvane.live"
    bl_label = "Live"
    bl_description = "Switch live evaluation into the shape key 'Kelvane' on or off"
    bl_options = {'REGISTER', 'UNDO'}

    enable: bpy.props.BoolProperty(default=True)

    @classmethod
    def poll(cls, context):
        return _mesh_object(context) is not None

    def execute(self, context):
        obj = context.object
        if not self.enable:
            obj.kelvane.live = False
            live.forget(obj.name)
            key = obj.data.shape_keys.key_blocks.get(morph.LIVE_KEY) if obj.data.shape_keys else None
            if key is not None:
                key.mute = True
            return {'FINISHED'}
        problem = live.live_problem(obj)
        if problem:
            obj.kelvane.live = False
            live.forget(obj.name)
            self.report({'ERROR'}, problem)
            return {'CANCELLED'}
        try:
            obj.kelvane.live = True
            live.update(obj, context, context.scene.frame_current)
        except (ModuleMissing, morph.MorphError, RuntimeError, ValueError) as error:
            obj.kelvane.live = False
            self.report({'ERROR'}, str(error))
            return {'CANCELLED'}
        return {'FINISHED'}


class KELVANE_OT_build_corrective(bpy.types.Operator):
    bl_idname = "kelvane.build_corrective"
    bl_label = "Build corrective from sculpt"
    bl_description = ("From the active object as posed at this frame and a sculpted copy of it (the other "
                      "selected mesh), make the rest-space target object and add it as a channel")
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        return _mesh_object(context) is not None and cls.sculpt_of(context) is not None

    @staticmethod
    def sculpt_of(context):
        others = [o for o in context.selected_objects if o != context.object and o.type == 'MESH']
        return others[0] if len(others) == 1 else None

    def execute(self, context):
        obj, sculpt = context.object, self.sculpt_of(context)
        frame = context.scene.frame_current
        try:
            corrective = build_corrective(context, obj, sculpt, frame)
        except (ModuleMissing, morph.MorphError, RuntimeError, ValueError) as error:
            self.report({'ERROR'}, str(error))
            return {'CANCELLED'}
        self.report({'INFO'}, "Kelvane: made %s, added as a channel of %s" % (corrective.name, obj.name))
        return {'FINISHED'}


def build_corrective(context, obj, sculpt, frame):
    """The rest-space target object for the sculpt, made through the modifier's BuildTarget
    and added to obj's channels at weight 1 in surface space."""
    if len(sculpt.data.vertices) != len(obj.data.vertices):
        raise morph.MorphError("the sculpt %s has %d vertices, %s has %d" % (
            sculpt.name, len(sculpt.data.vertices), obj.name, len(obj.data.vertices)))
    built = morph.ObjectMorph(obj, frame, require_channels=False)
    depsgraph = context.evaluated_depsgraph_get()
    posed = built.evaluate(obj, depsgraph, frame, morph.below_positions(context, obj))
    # The sculpt in the posed object's space.
    to_local = obj.matrix_world.inverted() @ sculpt.matrix_world
    points = mesh_arrays.evaluated_positions(sculpt, depsgraph)
    rotation = np.array(to_local.to_3x3(), dtype=np.float64)
    offset = np.array(to_local.translation, dtype=np.float64)
    local = (points.astype(np.float64) @ rotation.T + offset).astype(np.float32)
    target = built.mod.build_target(posed, local, frame=frame, rest=built.rest)

    mesh = obj.data.copy()
    mesh.name = obj.data.name + "_corrective"
    corrective = bpy.data.objects.new(obj.name + "_corrective", mesh)
    if mesh.shape_keys is not None:
        corrective.shape_key_clear()
    mesh_arrays.set_coordinates(mesh.vertices, target)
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
    obj.update_tag()
    return corrective
