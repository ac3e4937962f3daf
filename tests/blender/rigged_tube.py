"""An arm for the Blender tests and benchmark: a tube along z from 0 to 2 rigged to two bones,
"upper_arm" (z 0 to 1) and "forearm" (z 1 to 2, the elbow at z 1), with weights by distance from
the elbow, and a corrective-like target swelling the tube around the elbow."""
import math

import bpy
import numpy as np

BLEND = 0.3  # the elbow's weights go from one bone to the other over z 1 -/+ BLEND


def tube(sides, rings, radius=0.25):
    """Positions (sides * rings, 3) float32 and quads (sides * (rings - 1), 4), ring by ring."""
    angles = np.arange(sides) * (2 * math.pi / sides)
    heights = np.linspace(0.0, 2.0, rings)
    ring = np.stack([radius * np.cos(angles), radius * np.sin(angles)], axis=1)
    positions = np.concatenate([np.column_stack([ring, np.full(sides, h)]) for h in heights]).astype(np.float32)
    i, r = np.meshgrid(np.arange(sides), np.arange(rings - 1))
    a, b = r * sides + i, r * sides + (i + 1) % sides
    quads = np.stack([a, b, b + sides, a + sides], axis=-1).reshape(-1, 4)
    return positions, quads


def swelling(positions, amount=0.08):
    """The target: the tube pushed outwards around the elbow."""
    out = positions.copy()
    falloff = np.maximum(0.0, 1.0 - np.abs(positions[:, 2] - 1.0) / 0.4) ** 2
    out[:, :2] *= (1.0 + amount / 0.25 * falloff)[:, None]
    return out.astype(np.float32)


def mesh_object(name, positions, quads):
    mesh = bpy.data.meshes.new(name)
    mesh.vertices.add(len(positions))
    mesh.vertices.foreach_set("co", np.ascontiguousarray(positions, dtype=np.float32).ravel())
    mesh.loops.add(quads.size)
    mesh.loops.foreach_set("vertex_index", quads.ravel().astype(np.int32))
    mesh.polygons.add(len(quads))
    mesh.polygons.foreach_set("loop_start", (np.arange(len(quads)) * 4).astype(np.int32))
    mesh.polygons.foreach_set("loop_total", np.full(len(quads), 4, dtype=np.int32))
    mesh.update(calc_edges=True)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def armature(name="rig"):
    """Two bones along z, the forearm parented to the upper arm, its rotation in Euler XYZ."""
    rig = bpy.data.objects.new(name, bpy.data.armatures.new(name))
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode='EDIT')
    upper_arm = rig.data.edit_bones.new("upper_arm")
    upper_arm.head, upper_arm.tail = (0, 0, 0), (0, 0, 1)
    forearm = rig.data.edit_bones.new("forearm")
    forearm.head, forearm.tail = (0, 0, 1), (0, 0, 2)
    forearm.parent, forearm.use_connect = upper_arm, True
    bpy.ops.object.mode_set(mode='OBJECT')
    rig.pose.bones["forearm"].rotation_mode = 'XYZ'
    return rig


def rig_to(obj, rig):
    """Weights by distance from the elbow, and an Armature modifier (added before any other)."""
    z = _heights(obj)
    forearm = np.clip((z - (1.0 - BLEND)) / (2 * BLEND), 0.0, 1.0)
    forearm = forearm * forearm * (3 - 2 * forearm)  # smooth across the elbow
    for name, weights in (("upper_arm", 1.0 - forearm), ("forearm", forearm)):
        group = obj.vertex_groups.new(name=name)
        for value in np.unique(weights):
            if value > 0.0:
                group.add(np.flatnonzero(weights == value).tolist(), float(value), 'REPLACE')
    mod = obj.modifiers.new("Armature", 'ARMATURE')
    mod.object = rig
    return mod


def _heights(obj):
    co = np.empty(len(obj.data.vertices) * 3, dtype=np.float32)
    obj.data.vertices.foreach_get("co", co)
    return co[2::3].astype(np.float64)


def bend(rig, degrees):
    rig.pose.bones["forearm"].rotation_euler = (math.radians(degrees), 0.0, 0.0)
