"""Runs in headless Blender on a scene the guide's scripts saved:

    blender -b SCENE.blend --python-exit-code 1 --python check_blender_playback.py -- FRAMES_PATTERN FIRST LAST

At every frame from FIRST to LAST, the mesh Blender shows (the evaluated mesh of the scene's
one mesh object, in world space) must be the tool's OBJ frame (FRAMES_PATTERN with #### for
the frame number) to within float32 rounding."""
import sys

import bpy
import numpy as np

pattern, first, last = sys.argv[sys.argv.index("--") + 1:][:3]


def obj_vertices(path):
    with open(path) as f:
        return np.array([[float(t) for t in line.split()[1:4]] for line in f if line.startswith("v ")])


meshes = [o for o in bpy.context.scene.objects if o.type == 'MESH']
assert len(meshes) == 1, "the scene holds %d meshes" % len(meshes)
obj = meshes[0]
worst = 0.0
for frame in range(int(first), int(last) + 1):
    bpy.context.scene.frame_set(frame)
    evaluated = obj.evaluated_get(bpy.context.evaluated_depsgraph_get())
    mesh = evaluated.to_mesh()
    local = np.empty(len(mesh.vertices) * 3)
    mesh.vertices.foreach_get("co", local)
    evaluated.to_mesh_clear()
    matrix = np.array(obj.matrix_world)
    shown = local.reshape(-1, 3) @ matrix[:3, :3].T + matrix[:3, 3]
    expected = obj_vertices(pattern.replace("####", "%04d" % frame))
    assert shown.shape == expected.shape, "frame %d: %s vertices, the tool's %s" % (frame, shown.shape, expected.shape)
    error = float(np.abs(shown - expected).max())
    assert error < 1e-5, "frame %d: Blender shows the mesh %.3g away from the tool's frame" % (frame, error)
    worst = max(worst, error)
print("%s: frames %s to %s as the tool baked them (largest difference %.2g)" % (bpy.data.filepath, first, last, worst))
