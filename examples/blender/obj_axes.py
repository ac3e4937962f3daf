"""What the guide's Blender scripts share: their arguments (after Blender's own `--`), the
OBJ import and export axes that keep a Z-up file's coordinates as they are, and saving the
result for the interface to open."""
import argparse
import os
import sys

import bpy

# Our scenes are Z up, like Blender: with these axes the importer and the exporter leave the
# coordinates alone and the object unturned. (The importer's own default, -Z forward and Y
# up, keeps the coordinates too but turns the object a quarter turn about X.)
AXES = {"forward_axis": 'Y', "up_axis": 'Z'}


def parse(description, add_arguments):
    parser = argparse.ArgumentParser(prog="blender --python " + os.path.basename(sys.argv[0]), description=description)
    add_arguments(parser)
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    return parser.parse_args(argv)


def import_obj(path):
    """The OBJ as one mesh object with the file's coordinates, selected and active."""
    if not os.path.isfile(path):
        sys.exit("no such OBJ file: %s" % path)
    bpy.ops.wm.obj_import(filepath=os.path.abspath(path), **AXES)
    imported = [o for o in bpy.context.selected_objects if o.type == 'MESH']
    if len(imported) != 1:
        sys.exit("%s holds %d meshes; the guide's steps take one" % (path, len(imported)))
    bpy.context.view_layer.objects.active = imported[0]
    return imported[0]


def export_selected(path):
    """The selected meshes as an OBJ with the file's vertex order and faces as they are."""
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.wm.obj_export(filepath=os.path.abspath(path), export_selected_objects=True,
                          export_triangulated_mesh=False, export_materials=False, **AXES)


def empty_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def save(path):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.wm.save_as_mainfile(filepath=os.path.abspath(path))
    print("saved %s" % path)
