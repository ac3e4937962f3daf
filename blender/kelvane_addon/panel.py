"""The Kelvane panel in the object properties of a mesh."""
import bpy

from . import module_loader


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

        box = layout.box()
        box.prop(settings, "use_scene_range")
        if not settings.use_scene_range:
            range_row = box.row(align=True)
            range_row.prop(settings, "frame_start")
            range_row.prop(settings, "frame_end")
        box.prop(settings, "pc2_path")
        box.operator("kelvane.bake", icon='FILE_CACHE')

        row = layout.row()
        if settings.live:
            row.operator("kelvane.live", text="Stop live", icon='PAUSE', depress=True).enable = False
        else:
            row.operator("kelvane.live", text="Live", icon='PLAY').enable = True
        layout.operator("kelvane.build_corrective", icon='SCULPTMODE_HLT')
