"""The kelvane module's modifier built from an object's settings, and its evaluation at a frame
with the positions below it and the channel weights the object has at that frame."""
import numpy as np

from . import mesh_arrays
from .module_loader import kelvane

CACHE_MODIFIER = "Kelvane"  # the Mesh Cache modifier that plays a bake
LIVE_KEY = "Kelvane"        # the shape key the live mode writes


class MorphError(Exception):
    pass


class ObjectMorph:
    """A kelvane.Modifier on the object's own mesh (its rest shape, which becomes the
    reference), with one channel per channel setting that has a target."""

    def __init__(self, obj, frame, require_channels=True):
        module = kelvane()
        settings = obj.kelvane
        self.obj_name = obj.name
        self.rest = mesh_arrays.positions(obj.data)
        self.mod = module.Modifier(self.rest, name=obj.name, **mesh_arrays.topology(obj.data))
        self.mod.set("SurfaceAlgorithm", int(settings.surface_algorithm))
        # Positions in the settings' channel list of the channels the modifier has.
        self.indices = [i for i, c in enumerate(settings.channels) if c.target is not None]
        if require_channels and not self.indices:
            raise MorphError("%s: no Kelvane channel has a target object" % obj.name)
        for i in self.indices:
            channel = settings.channels[i]
            target = channel.target.data
            if len(target.vertices) != len(self.rest):
                raise MorphError("target %s has %d vertices, %s has %d" % (
                    channel.target.name, len(target.vertices), obj.name, len(self.rest)))
            self.mod.add_channel(mesh_arrays.positions(target), name=channel.target.name)
        if self.indices:
            self.mod.set("MorphType", [int(settings.channels[i].morph_type) for i in self.indices])
            self.mod.set("EnabledList", [int(settings.channels[i].enabled) for i in self.indices])
        # The first evaluation caches the reference: make it the rest shape.
        self.mod.evaluate(frame, self.rest)
        self.signature = signature(obj)

    def evaluate(self, obj, depsgraph, frame, below):
        """The result at frame with positions below, with the weights the evaluated object has
        (its keyed values at that frame)."""
        check_vertex_count(obj, below)
        if self.indices:
            channels = obj.evaluated_get(depsgraph).kelvane.channels
            if len(channels) != len(obj.kelvane.channels):  # not evaluated since channels were added
                channels = obj.kelvane.channels
            self.mod.set("WeightList", [float(channels[i].weight) for i in self.indices])
        return self.mod.evaluate(frame, below)


def signature(obj):
    """What the modifier is built from; a change means building it again."""
    s = obj.kelvane
    channels = tuple((c.target.name if c.target else "", c.morph_type, c.enabled) for c in s.channels)
    return (len(obj.data.vertices), s.surface_algorithm, channels)


# Modifiers that make or remove vertices: named when the mesh below Kelvane has another
# vertex count than the object.
COUNT_CHANGING = {'ARRAY', 'BEVEL', 'BOOLEAN', 'BUILD', 'DECIMATE', 'EDGE_SPLIT', 'MASK', 'MIRROR', 'MULTIRES',
                  'NODES', 'REMESH', 'SCREW', 'SKIN', 'SOLIDIFY', 'SUBSURF', 'WELD', 'WIREFRAME', 'OCEAN',
                  'MESH_SEQUENCE_CACHE', 'PARTICLE_INSTANCE'}


def check_vertex_count(obj, below):
    """Refuses a mesh below Kelvane whose vertices are not the object's, naming the modifiers
    that may have changed their count."""
    if len(below) == len(obj.data.vertices):
        return
    cache = obj.modifiers.get(CACHE_MODIFIER)
    stack = list(obj.modifiers)
    stack = stack[:stack.index(cache)] if cache else stack
    named = [m.name for m in stack if m.show_viewport and m.type in COUNT_CHANGING]
    culprit = ", ".join(named) if named else "a modifier"
    raise MorphError("%s: %s below Kelvane changes the vertex count (%d vertices to %d); Kelvane needs the "
                     "object's own vertices. Switch it off for the bake, then move it after the Kelvane "
                     "Mesh Cache in the stack" % (obj.name, culprit, len(obj.data.vertices), len(below)))


def below_positions(context, obj):
    """The object's evaluated positions without what Kelvane put on top: its Mesh Cache
    modifier and the modifiers after it switched off for the evaluation, the live shape
    key's contribution taken out."""
    cache = obj.modifiers.get(CACHE_MODIFIER)
    stack = list(obj.modifiers)
    above = [m for m in stack[stack.index(cache):] if m.show_viewport] if cache else []
    for m in above:
        m.show_viewport = False
    try:
        below = mesh_arrays.evaluated_positions(obj, context.evaluated_depsgraph_get())
    finally:
        for m in above:
            m.show_viewport = True
    check_vertex_count(obj, below)
    return below - live_contribution(obj)


def live_contribution(obj):
    """What the live shape key adds to the mesh below it."""
    keys = obj.data.shape_keys
    key = keys.key_blocks.get(LIVE_KEY) if keys else None
    if key is None or key.mute or key.relative_key == key:
        return np.zeros((len(obj.data.vertices), 3), dtype=np.float32)
    return (mesh_arrays.coordinates(key.data) - mesh_arrays.coordinates(key.relative_key.data)) * key.value
