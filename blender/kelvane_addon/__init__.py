"""Kelvane inside Blender: a surface-space morph of a mesh object by target objects, baked to
a PC2 cache played by a Mesh Cache modifier, or shown live on top of the modifier stack as you
pose; correctives sculpted at a pose, weights driven by bones. Pure Python over the kelvane
module (docs/blender.md)."""

bl_info = {
    "name": "Kelvane",
    "author": "Kelvane",
    "version": (0, 1, 0),
    "blender": (3, 4, 0),
    "location": "Properties > Object > Kelvane",
    "description": "Surface-space morph targets: bake to a Mesh Cache, live preview, correctives from sculpts",
    "category": "Animation",
}

if "bpy" in locals():
    import importlib
    for _name in ("module_loader", "mesh_arrays", "live_modifier", "morph", "properties", "live", "drivers",
                  "correctives", "operators", "panel"):
        if _name in locals():
            importlib.reload(locals()[_name])

import bpy

from . import live, module_loader, operators, panel, properties

_classes = (
    module_loader.KelvanePreferences,
    properties.KelvaneChannel,
    properties.KelvaneSettings,
    operators.KELVANE_OT_channel_add,
    operators.KELVANE_OT_channel_remove,
    operators.KELVANE_OT_bake,
    operators.KELVANE_OT_live,
    operators.KELVANE_OT_sculpt_corrective,
    operators.KELVANE_OT_edit_corrective,
    operators.KELVANE_OT_cancel_sculpt,
    operators.KELVANE_OT_build_corrective,
    operators.KELVANE_OT_drive_by_bone,
    panel.KELVANE_UL_channels,
    panel.KELVANE_PT_object,
)


def register():
    for cls in _classes:
        bpy.utils.register_class(cls)
    bpy.types.Object.kelvane = bpy.props.PointerProperty(type=properties.KelvaneSettings)
    live.register()


def unregister():
    live.unregister()
    del bpy.types.Object.kelvane
    for cls in reversed(_classes):
        bpy.utils.unregister_class(cls)
