"""The add-on's settings on a mesh object: channels (a target object each, with a weight that
can be keyed like any Blender property), the surface algorithm, the bake range and file,
and the live switch."""
import bpy

# The modifier's surface algorithms by their SurfaceAlgorithm value.
SURFACE_ALGORITHMS = [
    ("0", "Map gradient", "Frames from the U and V tangents of the mesh's UVs"),
    ("1", "First face edge", "Frames from the edges of each vertex's first face"),
    ("2", "Index gradient", "Frames from the neighbour with the next vertex index"),
    ("3", "Map gradient (raw)", "UV tangents, orthogonalised and raw"),
    ("4", "Weighted edge blend", "Frames from the vertex's edges, weighted by angle (the default)"),
    ("5", "Edge closest to up", "Frames from the edge closest to the up axis"),
]

MORPH_TYPES = [
    ("0", "Object space", "Offsets stay in object space"),
    ("1", "Surface space", "Offsets follow the surface frames of the mesh below"),
]


def _is_mesh(self, obj):
    return obj.type == 'MESH'


class KelvaneChannel(bpy.types.PropertyGroup):
    target: bpy.props.PointerProperty(name="Target", type=bpy.types.Object, poll=_is_mesh,
                                      description="Mesh object holding the target shape (same vertex order)")
    weight: bpy.props.FloatProperty(name="Weight", default=1.0, soft_min=0.0, soft_max=1.0,
                                    description="How much of the target is blended in (keyable)")
    enabled: bpy.props.BoolProperty(name="Enabled", default=True)
    morph_type: bpy.props.EnumProperty(name="MorphType", items=MORPH_TYPES, default="1")


class KelvaneSettings(bpy.types.PropertyGroup):
    channels: bpy.props.CollectionProperty(type=KelvaneChannel)
    active_channel: bpy.props.IntProperty(default=0)
    surface_algorithm: bpy.props.EnumProperty(name="Surface algorithm", items=SURFACE_ALGORITHMS, default="4")
    use_scene_range: bpy.props.BoolProperty(name="Scene frame range", default=True)
    frame_start: bpy.props.IntProperty(name="Start", default=1)
    frame_end: bpy.props.IntProperty(name="End", default=250)
    pc2_path: bpy.props.StringProperty(name="PC2 file", subtype='FILE_PATH', default="//kelvane/",
                                       description="Where the bake is written; a folder gets OBJECT.pc2")
    live: bpy.props.BoolProperty(name="Live", default=False,
                                 description="Evaluate at every frame change into the shape key 'Kelvane'")
