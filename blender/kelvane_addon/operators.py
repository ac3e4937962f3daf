"""The add-on's operators: channels and their bone drivers, the bake into a PC2 file played by a
Mesh Cache modifier, the live switch, and the correctives sculpted at a pose."""
import math
import os
import sys

import bpy
import numpy as np

from . import correctives, drivers, live, morph
from .module_loader import ModuleMissing, kelvane


def user_errors():
    """What the add-on's work can raise that the user can act on: reported, never a traceback.
    Looked up when an error is caught, since the module (and its Error) loads on first use."""
    errors = (ModuleMissing, morph.MorphError, RuntimeError, ValueError, OSError)
    module = sys.modules.get("kelvane")
    return errors + ((module.Error,) if module is not None and hasattr(module, "Error") else ())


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
    if obj.kelvane.live:  # the cache plays the morph now
        live.stop(obj)
    scene = context.scene
    current = scene.frame_current
    frames = []
    try:
        built = morph.ObjectMorph(obj, start)
        for frame in range(start, end + 1):
            scene.frame_set(frame)
            below = morph.below_positions(context, obj)
            weights = built.weights(obj, context.evaluated_depsgraph_get())
            frames.append(built.evaluate(frame, below, weights))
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
        drivers.forget_channel(context.object, settings.active_channel)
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
        except user_errors() as error:
            self.report({'ERROR'}, str(error))
            return {'CANCELLED'}
        self.report({'INFO'}, "Kelvane: baked %d frames of %s to %s" % (frames, obj.name, path))
        return {'FINISHED'}


class KELVANE_OT_live(bpy.types.Operator):
    bl_idname = "kelvane.live"
    bl_label = "Live"
    bl_description = ("Switch live mode on or off: the morph shown on top of the modifier stack, "
                      "updated as you pose and play")
    bl_options = {'REGISTER', 'UNDO'}

    enable: bpy.props.BoolProperty(default=True)

    @classmethod
    def poll(cls, context):
        return _mesh_object(context) is not None

    def execute(self, context):
        obj = context.object
        if not self.enable:
            live.stop(obj)
            return {'FINISHED'}
        try:
            kelvane()
            hid_cache = live.start(obj)
            live.update(obj, context.evaluated_depsgraph_get(), context.scene.frame_current)
        except user_errors() as error:
            live.stop(obj)
            self.report({'ERROR'}, str(error))
            return {'CANCELLED'}
        if hid_cache:
            self.report({'INFO'}, "Kelvane: the baked Mesh Cache of %s is off while live" % obj.name)
        return {'FINISHED'}


def _sculpt_copy(context):
    obj = _mesh_object(context)
    return obj if obj is not None and obj.kelvane.sculpt_source is not None else None


class KELVANE_OT_sculpt_corrective(bpy.types.Operator):
    bl_idname = "kelvane.sculpt_corrective"
    bl_label = "Sculpt corrective"
    bl_description = ("Make a sculptable copy of the object as posed now, for a new corrective; "
                      "then Build corrective")
    bl_options = {'REGISTER', 'UNDO'}

    edit: bpy.props.BoolProperty(default=False, options={'SKIP_SAVE'},
                                 description="Edit the active channel's target instead of making a new one")

    @classmethod
    def poll(cls, context):
        return _mesh_object(context) is not None and _sculpt_copy(context) is None

    def execute(self, context):
        obj = context.object
        channel = obj.kelvane.active_channel if self.edit else -1
        try:
            copy = correctives.sculpt_copy(context, obj, channel)
        except user_errors() as error:
            self.report({'ERROR'}, str(error))
            return {'CANCELLED'}
        try:
            bpy.ops.object.mode_set(mode='SCULPT')
        except RuntimeError:  # no 3D view to sculpt in (a script); the copy is ready anyway
            pass
        self.report({'INFO'}, "Kelvane: sculpt %s, then Build corrective" % copy.name)
        return {'FINISHED'}


class KELVANE_OT_edit_corrective(bpy.types.Operator):
    bl_idname = "kelvane.edit_corrective"
    bl_label = "Edit corrective"
    bl_description = ("Bring the active channel's target back as a sculptable copy at the current pose; "
                      "Build corrective replaces the target")
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        obj = _mesh_object(context)
        if obj is None or _sculpt_copy(context) is not None:
            return False
        settings = obj.kelvane
        return 0 <= settings.active_channel < len(settings.channels) and \
            settings.channels[settings.active_channel].target is not None

    def execute(self, context):
        return bpy.ops.kelvane.sculpt_corrective(edit=True)


class KELVANE_OT_cancel_sculpt(bpy.types.Operator):
    bl_idname = "kelvane.cancel_sculpt"
    bl_label = "Cancel sculpt"
    bl_description = "Delete this sculpt copy without building, and show its object again"
    bl_options = {'REGISTER', 'UNDO'}

    @classmethod
    def poll(cls, context):
        return _sculpt_copy(context) is not None

    def execute(self, context):
        correctives.cancel(context, context.object)
        return {'FINISHED'}


class KELVANE_OT_build_corrective(bpy.types.Operator):
    bl_idname = "kelvane.build_corrective"
    bl_label = "Build corrective"
    bl_description = ("Turn the sculpt into the channel's rest-space target: the active sculpt copy, or "
                      "another selected sculpt of the active object as posed at this frame")
    bl_options = {'REGISTER', 'UNDO'}

    force: bpy.props.BoolProperty(name="Build anyway", default=False, options={'SKIP_SAVE'},
                                  description="Build even when the sculpt does not seem to lie on the pose")

    @classmethod
    def poll(cls, context):
        return _sculpt_copy(context) is not None or (
            _mesh_object(context) is not None and cls.sculpt_of(context) is not None)

    @staticmethod
    def sculpt_of(context):
        others = [o for o in context.selected_objects if o != context.object and o.type == 'MESH']
        return others[0] if len(others) == 1 else None

    def execute(self, context):
        copy = _sculpt_copy(context)
        try:
            if copy is not None:
                obj = copy.kelvane.sculpt_source
                target = correctives.build_from_copy(context, copy, self.force)
            else:
                obj = context.object
                target = correctives.build_from_selection(context, obj, self.sculpt_of(context),
                                                          context.scene.frame_current, self.force)
        except user_errors() as error:
            # The module names its override for scripts; here it is the panel's button.
            message = str(error).replace("force=True builds anyway", "Build anyway builds it")
            if copy is not None:
                copy.kelvane.sculpt_refusal = message
            self.report({'ERROR'}, message)
            return {'CANCELLED'}
        self.report({'INFO'}, "Kelvane: %s is a corrective of %s" % (target.name, obj.name))
        return {'FINISHED'}


class KELVANE_OT_drive_by_bone(bpy.types.Operator):
    bl_idname = "kelvane.drive_by_bone"
    bl_label = "Drive by bone..."
    bl_description = ("Drive the active channel's weight by a bone's rotation: 0 at rest, 1 at the full angle "
                      "(e.g. the elbow bent by 90 degrees)")
    bl_options = {'REGISTER', 'UNDO'}

    armature: bpy.props.StringProperty(name="Armature")
    bone: bpy.props.StringProperty(name="Bone")
    axis: bpy.props.EnumProperty(name="Axis", items=drivers.AXES, default="X")
    full_angle: bpy.props.FloatProperty(name="Full at", subtype='ANGLE', default=math.pi / 2,
                                        description="The rotation at which the weight reaches 1")

    @classmethod
    def poll(cls, context):
        obj = _mesh_object(context)
        return obj is not None and 0 <= obj.kelvane.active_channel < len(obj.kelvane.channels)

    def invoke(self, context, event):
        rig = next((m.object for m in context.object.modifiers if m.type == 'ARMATURE' and m.object), None)
        if rig is not None and not self.armature:
            self.armature = rig.name
        return context.window_manager.invoke_props_dialog(self)

    def draw(self, context):
        layout = self.layout
        layout.prop_search(self, "armature", context.scene, "objects")
        rig = context.scene.objects.get(self.armature)
        if rig is not None and rig.type == 'ARMATURE':
            layout.prop_search(self, "bone", rig.data, "bones")
        layout.prop(self, "axis", expand=True)
        layout.prop(self, "full_angle")

    def execute(self, context):
        obj = context.object
        try:
            drivers.drive_by_bone(obj, obj.kelvane.active_channel, context.scene.objects.get(self.armature),
                                  self.bone, self.axis, self.full_angle)
        except user_errors() as error:
            self.report({'ERROR'}, str(error))
            return {'CANCELLED'}
        return {'FINISHED'}
