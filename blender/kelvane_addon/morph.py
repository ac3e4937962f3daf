"""The kelvane module's modifier built from an object's settings, and its evaluation at a frame
with the positions below it and the channel weights the object has at that frame."""
from . import live_modifier, mesh_arrays
from .module_loader import kelvane

CACHE_MODIFIER = "Kelvane"  # the Mesh Cache modifier that plays a bake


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

    def weights(self, obj, depsgraph):
        """The channel weights the evaluated object has: keyed values at the depsgraph's frame,
        drivers' results at its pose."""
        channels = obj.evaluated_get(depsgraph).kelvane.channels
        if len(channels) != len(obj.kelvane.channels):  # not evaluated since channels were added
            channels = obj.kelvane.channels
        return [float(channels[i].weight) for i in self.indices]

    def evaluate(self, frame, below, weights):
        """The result at frame with positions below and one weight per channel with a target."""
        if len(below) != len(self.rest):
            raise MorphError("the mesh below the morph of %s has %d vertices, its own mesh %d; "
                             "modifiers that change the vertex count cannot sit below it" % (
                                 self.obj_name, len(below), len(self.rest)))
        if self.indices:
            self.mod.set("WeightList", list(weights))
        return self.mod.evaluate(frame, below)


def signature(obj):
    """What the modifier is built from; a change means building it again."""
    s = obj.kelvane
    channels = tuple((c.target.name if c.target else "", c.target.data.name if c.target else "",
                      c.morph_type, c.enabled) for c in s.channels)
    return (len(obj.data.vertices), s.surface_algorithm, channels)


def below_positions(context, obj):
    """The object's evaluated positions without what Kelvane put on top: what the live
    modifier received, or the stack evaluated with the bake's Mesh Cache and the modifiers
    after it switched off. Refused when they are not the object's own vertices."""
    depsgraph = context.evaluated_depsgraph_get()
    live = live_modifier.modifier(obj)
    below = None
    if live is not None and live.show_viewport:
        below = live_modifier.below(obj.evaluated_get(depsgraph))
    if below is None:
        below = _evaluated_below_bake(context, obj)
    check_vertex_count(obj, below)
    return below


def _evaluated_below_bake(context, obj):
    cache = obj.modifiers.get(CACHE_MODIFIER)
    stack = list(obj.modifiers)
    above = [m for m in stack[stack.index(cache):] if m.show_viewport] if cache else []
    for m in above:
        m.show_viewport = False
    try:
        return mesh_arrays.evaluated_positions(obj, context.evaluated_depsgraph_get())
    finally:
        for m in above:
            m.show_viewport = True


# Modifiers that make or remove vertices: named when the mesh below Kelvane has another
# vertex count than the object.
COUNT_CHANGING = {'ARRAY', 'BEVEL', 'BOOLEAN', 'BUILD', 'DECIMATE', 'EDGE_SPLIT', 'MASK', 'MIRROR', 'MULTIRES',
                  'NODES', 'REMESH', 'SCREW', 'SKIN', 'SOLIDIFY', 'SUBSURF', 'WELD', 'WIREFRAME', 'OCEAN',
                  'MESH_SEQUENCE_CACHE', 'PARTICLE_INSTANCE'}


def check_vertex_count(obj, below):
    """Refuses a mesh below Kelvane whose vertices are not the object's, naming the modifiers
    below Kelvane's own (its Mesh Cache, its live modifier) that may have changed their count."""
    if len(below) == len(obj.data.vertices):
        return
    own = {m.name for m in (obj.modifiers.get(CACHE_MODIFIER), live_modifier.modifier(obj)) if m is not None}
    named = []
    for m in obj.modifiers:
        if m.name in own:
            break
        if m.show_viewport and m.type in COUNT_CHANGING:
            named.append(m.name)
    raise MorphError("%s: %s below Kelvane changes the vertex count (%d vertices to %d); Kelvane needs the "
                     "object's own vertices. Move it after Kelvane's modifier in the stack (for the first "
                     "bake, switch it off)" % (obj.name, ", ".join(named) or "a modifier",
                                                len(obj.data.vertices), len(below)))
