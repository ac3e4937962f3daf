"""Exports the selected meshes of a saved scene (a sculpt, say) as an OBJ the kelvane tool
reads with the coordinates Blender shows:

    blender -b SCENE.blend --python examples/blender/export_obj.py -- SCULPT.obj
"""
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import obj_axes  # noqa: E402

args = obj_axes.parse("Export the selected meshes as an OBJ.", lambda p: p.add_argument("obj", help="the OBJ file to write"))
if not [o for o in bpy.context.selected_objects if o.type == 'MESH']:
    sys.exit("no mesh is selected in %s" % (bpy.data.filepath or "the scene"))
obj_axes.export_selected(args.obj)
print("wrote %s" % args.obj)
