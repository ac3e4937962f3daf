"""Plays a PC2 bake on its mesh: imports the mesh's OBJ with its coordinates as they are, adds
a Mesh Cache modifier at its default axes with Frame Start at the bake's first frame, sets
the scene's frame range to the bake's frames, and saves the scene to open in Blender:

    blender -b --factory-startup --python examples/blender/play_pc2.py -- MESH.obj BAKE.pc2 --save SCENE.blend

Mesh Cache does not read the first frame the PC2 file records; this script does, and sets
Frame Start to it (--frame-start N sets another).
"""
import os
import struct
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import obj_axes  # noqa: E402


def pc2_header(path):
    """(vertex count, first frame, sample count) of a PC2 file."""
    with open(path, "rb") as f:
        head = f.read(32)
    if len(head) < 32 or head[:12] != b"POINTCACHE2\0":
        sys.exit("%s is not a PC2 file" % path)
    _version, vertices, start, _rate, samples = struct.unpack("<iiffi", head[12:32])
    return vertices, start, samples


args = obj_axes.parse("Play a PC2 bake on its mesh with a Mesh Cache modifier.", lambda p: (
    p.add_argument("obj", help="the mesh the bake was made on (OBJ)"),
    p.add_argument("pc2", help="the bake (PC2)"),
    p.add_argument("--frame-start", type=float, help="the scene frame of the first sample (default: the file's)"),
    p.add_argument("--save", required=True, help="the .blend file to write")))
vertices, first, samples = pc2_header(args.pc2)
obj_axes.empty_scene()
mesh = obj_axes.import_obj(args.obj)
if len(mesh.data.vertices) != vertices:
    sys.exit("%s has %d vertices, %s %d" % (args.pc2, vertices, args.obj, len(mesh.data.vertices)))
cache = mesh.modifiers.new("Mesh Cache", 'MESH_CACHE')
cache.cache_format = 'PC2'
cache.filepath = os.path.abspath(args.pc2)
cache.frame_start = first if args.frame_start is None else args.frame_start
cache.frame_scale = 1.0  # the tool writes one sample per frame
scene = bpy.context.scene
scene.frame_start = int(cache.frame_start)
scene.frame_end = int(cache.frame_start) + samples - 1
scene.frame_set(scene.frame_start)
obj_axes.save(args.save)
