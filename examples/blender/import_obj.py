"""Imports an OBJ (a posed mesh to sculpt, say) with its coordinates as they are, and saves
the scene to open in Blender:

    blender -b --factory-startup --python examples/blender/import_obj.py -- POSED.obj --save SCENE.blend
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import obj_axes  # noqa: E402

args = obj_axes.parse("Import an OBJ keeping its coordinates.", lambda p: (
    p.add_argument("obj", help="the OBJ file"),
    p.add_argument("--save", required=True, help="the .blend file to write")))
obj_axes.empty_scene()
obj_axes.import_obj(args.obj)
obj_axes.save(args.save)
