"""Blender meshes as the arrays the kelvane module takes, and back."""
import numpy as np


def coordinates(points):
    """(n, 3) float32 coordinates of a collection of points (mesh vertices, shape key data)."""
    out = np.empty(len(points) * 3, dtype=np.float32)
    points.foreach_get("co", out)
    return out.reshape(-1, 3)


def positions(mesh):
    return coordinates(mesh.vertices)


def set_coordinates(points, values):
    points.foreach_set("co", np.ascontiguousarray(values, dtype=np.float32).ravel())


def topology(mesh):
    """Keyword arguments for kelvane.Modifier: flat corners, polygon sizes and, when the mesh
    has an active UV map, its per-corner UVs."""
    sizes = np.empty(len(mesh.polygons), dtype=np.int64)
    mesh.polygons.foreach_get("loop_total", sizes)
    corners = np.empty(len(mesh.loops), dtype=np.int64)
    mesh.loops.foreach_get("vertex_index", corners)
    args = {"faces": corners, "face_sizes": sizes}
    layer = mesh.uv_layers.active
    if layer is not None and len(mesh.loops) > 0:
        uvs = np.empty(len(mesh.loops) * 2, dtype=np.float32)
        layer.data.foreach_get("uv", uvs)
        args["uvs"] = uvs.reshape(-1, 2)
        args["uv_faces"] = np.arange(len(mesh.loops), dtype=np.int64)
    return args


def evaluated_positions(obj, depsgraph):
    """Positions of the object's evaluated mesh (its modifier stack as the depsgraph has it)."""
    evaluated = obj.evaluated_get(depsgraph)
    mesh = evaluated.to_mesh()
    try:
        return positions(mesh)
    finally:
        evaluated.to_mesh_clear()


def point_vectors(mesh, name):
    """The mesh's point attribute name as (n, 3) float32, or None when it has no such vectors."""
    attribute = mesh.attributes.get(name)
    if attribute is None or attribute.domain != 'POINT' or attribute.data_type != 'FLOAT_VECTOR':
        return None
    out = np.empty(len(attribute.data) * 3, dtype=np.float32)
    attribute.data.foreach_get("vector", out)
    return out.reshape(-1, 3)


def set_point_vectors(mesh, name, values):
    """Writes (n, 3) values into the mesh's point attribute name, made (or remade) as vectors."""
    attribute = mesh.attributes.get(name)
    if attribute is not None and (attribute.domain != 'POINT' or attribute.data_type != 'FLOAT_VECTOR'):
        mesh.attributes.remove(attribute)
        attribute = None
    if attribute is None:
        attribute = mesh.attributes.new(name, 'FLOAT_VECTOR', 'POINT')
    attribute.data.foreach_set("vector", np.ascontiguousarray(values, dtype=np.float32).ravel())
