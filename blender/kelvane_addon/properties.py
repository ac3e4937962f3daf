"""The add-on's settings on a mesh object: channels (a target object each, with a weight that
can be keyed or driven like any Blender property), the surface algorithm, the bake range and
file, the live switch, and on a sculpt copy what the corrective is being sculpted for."""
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


def _tag_object(self, context):
    # A setting's change alone does not reach the evaluated object: live mode reads weights there.
    self.id_data.update_tag()


class KelvaneChannel(bpy.types.PropertyGroup):
    target: bpy.props.PointerProperty(name="Target", type=bpy.types.Object, poll=_is_mesh,
                                      description="Mesh object holding the target shape (same vertex order)",
                                      update=_tag_object)
    weight: bpy.props.FloatProperty(name="Weight", default=1.0, soft_min=0.0, soft_max=1.0,
                                    description="How much of the target is blended in (keyable, drivable)",
                                    update=_tag_object)
    enabled: bpy.props.BoolProperty(name="Enabled", default=True, update=_tag_object)
    morph_type: bpy.props.EnumProperty(name="MorphType", items=MORPH_TYPES, default="1", update=_tag_object)


class KelvaneSettings(bpy.types.PropertyGroup):
    channels: bpy.props.CollectionProperty(type=KelvaneChannel)
    active_channel: bpy.props.IntProperty(default=0)
    surface_algorithm: bpy.props.EnumProperty(name="Surface algorithm", items=SURFACE_ALGORITHMS, default="4",
                                              update=_tag_object)
    use_scene_range: bpy.props.BoolProperty(name="Scene frame range", default=True)
    frame_start: bpy.props.IntProperty(name="Start", default=1)
    frame_end: bpy.props.IntProperty(name="End", default=250)
    pc2_path: bpy.props.StringProperty(name="PC2 file", subtype='FILE_PATH', default="//kelvane/",
                                       description="Where the bake is written; a folder gets OBJECT.pc2")
    live: bpy.props.BoolProperty(name="Live", default=False,
                                 description="Show the morph on top of the modifier stack, updated as you pose and play")
    live_error: bpy.props.StringProperty(name="Live error", description="Why live mode stopped")
    # Set on a copy made by "Sculpt corrective" or "Edit corrective".
    sculpt_source: bpy.props.PointerProperty(name="Sculpt of", type=bpy.types.Object, poll=_is_mesh,
                                             description="The object this copy is sculpted for")
    sculpt_channel: bpy.props.IntProperty(default=-1, description="The channel being edited; -1 for a new one")
    sculpt_frame: bpy.props.IntProperty(default=0, description="The frame the copy was posed at")
    sculpt_weight: bpy.props.FloatProperty(default=1.0, description="The edited channel's weight at that pose")
    sculpt_refusal: bpy.props.StringProperty(description="Why the last build of this sculpt was refused")
