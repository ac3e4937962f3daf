"""Finding the kelvane module: on Blender's Python path (cmake --install puts it there), or in
the folder the add-on's preferences name (a build tree's python/ folder)."""
import importlib
import os
import sys

import bpy

ADDON = __package__


class KelvanePreferences(bpy.types.AddonPreferences):
    bl_idname = ADDON

    module_folder: bpy.props.StringProperty(
        name="Module folder",
        description="Folder holding the kelvane module when it is not installed (e.g. build/default/python)",
        subtype='DIR_PATH',
    )

    def draw(self, context):
        self.layout.prop(self, "module_folder")


class ModuleMissing(Exception):
    pass


def kelvane():
    """The kelvane module, or ModuleMissing with what to do about it."""
    addon = bpy.context.preferences.addons.get(ADDON)
    folder = addon.preferences.module_folder if addon else ""
    folder = bpy.path.abspath(folder) if folder else os.environ.get("KELVANE_PYTHON_PATH", "")
    if folder and folder not in sys.path:
        sys.path.insert(0, folder)
    try:
        return importlib.import_module("kelvane")
    except ImportError as error:
        raise ModuleMissing(
            "the kelvane module is not found (%s): install it with cmake --install, "
            "or name its folder in the add-on's preferences" % error) from error
