"""The Kelvane panel in the object properties of a mesh."""
import textwrap

import bpy

from . import drivers, module_loader


class KELVANE_UL_channels(bpy.types.UIList):
    def draw_item(self, context, layout, data, item, icon, active_data, active_property, index=0):
        row = layout.row(align=True)
        row.prop(item, "enabled", text="")
        # The target's name gets most of the row; a weight needs only a few digits.
        split = row.split(factor=0.72, align=True)
        split.prop(item, "target", text="")
        split.prop(item, "weight", text="")


class KELVANE_PT_object(bpy.types.Panel):
    bl_label = "Kelvane"
    bl_space_type = 'PROPERTIES'
    bl_region_type = 'WINDOW'
    bl_context = "object"

    @classmethod
    def poll(cls, context):
        return context.object is not None and context.object.type == 'MESH'

    def draw(self, context):
        layout = self.layout
        settings = context.object.kelvane
        try:
            module_loader.kelvane()
        except module_loader.ModuleMissing as missing:
            layout.label(text=str(missing), icon='ERROR')
        if settings.sculpt_source is not None:
            self.draw_sculpt(layout, settings)
            return
        # Labels on their own rows: beside a field they are cut at the editor's default width.
        layout.label(text="Surface algorithm")
        layout.prop(settings, "surface_algorithm", text="")
        row = layout.row()
        row.template_list("KELVANE_UL_channels", "", settings, "channels", settings, "active_channel", rows=3)
        buttons = row.column(align=True)
        buttons.operator("kelvane.channel_add", icon='ADD', text="")
        buttons.operator("kelvane.channel_remove", icon='REMOVE', text="")
        if 0 <= settings.active_channel < len(settings.channels):
            layout.row().prop(settings.channels[settings.active_channel], "morph_type", expand=True)
            driver = drivers.driver_of(context.object, settings.active_channel)
            if driver is not None:
                rig, bone, axis = driver
                layout.label(text="Weight driven by %s: %s, rotation %s" % (rig.name, bone, axis), icon='DRIVER')
            layout.operator("kelvane.drive_by_bone", icon='BONE_DATA')

        row = layout.row()
        if settings.live:
            row.operator("kelvane.live", text="Stop live", icon='PAUSE', depress=True).enable = False
        else:
            row.operator("kelvane.live", text="Live", icon='PLAY').enable = True
        if settings.live_error:
            layout.label(text=settings.live_error, icon='ERROR')

        box = layout.box()
        box.label(text="Correctives at this pose", icon='SCULPTMODE_HLT')
        row = box.row(align=True)
        row.operator("kelvane.sculpt_corrective", text="Sculpt corrective")
        row.operator("kelvane.edit_corrective", text="Edit corrective")
        box.operator("kelvane.build_corrective", text="Build corrective from selected sculpt")

        box = layout.box()
        box.prop(settings, "use_scene_range")
        if not settings.use_scene_range:
            range_row = box.row(align=True)
            range_row.prop(settings, "frame_start")
            range_row.prop(settings, "frame_end")
        box.prop(settings, "pc2_path")
        box.operator("kelvane.bake", icon='FILE_CACHE')

    @staticmethod
    def draw_sculpt(layout, settings):
        box = layout.box()
        what = ("a new corrective" if settings.sculpt_channel < 0
                else "channel %d's corrective" % (settings.sculpt_channel + 1))
        box.label(text="Sculpting %s of %s" % (what, settings.sculpt_source.name), icon='SCULPTMODE_HLT')
        box.label(text="Posed at frame %d" % settings.sculpt_frame)
        row = box.row(align=True)
        row.operator("kelvane.build_corrective", icon='CHECKMARK')
        row.operator("kelvane.cancel_sculpt", icon='CANCEL')
        if settings.sculpt_refusal:
            refusal = box.box()
            for line in textwrap.wrap(settings.sculpt_refusal, 48):
                refusal.label(text=line)
            refusal.operator("kelvane.build_corrective", text="Build anyway", icon='ERROR').force = True
