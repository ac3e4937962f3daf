"""The Geometry Nodes modifier that shows the live morph. It stores the positions it receives
(the mesh below, after every modifier and shape key under it) in the point attribute
"kelvane_below" of the evaluated mesh, and moves each point by the attribute "kelvane_offset"
of the object's own mesh, which the add-on writes from the morph's result. Deforming modifiers
carry the offset attribute through, so the modifier sees it wherever it sits in the stack.

A missing offset attribute reads as zero: a file saved without it (the add-on removes it
while saving) shows the mesh below, with or without the add-on."""
import bpy

from . import mesh_arrays

MODIFIER = "Kelvane Live"
NODE_GROUP = "Kelvane Live"
BELOW = "kelvane_below"
OFFSET = "kelvane_offset"


def node_group():
    """The shared node group, made when missing: position stored as BELOW, then offset by OFFSET."""
    group = bpy.data.node_groups.get(NODE_GROUP)
    if group is not None and group.bl_idname == 'GeometryNodeTree':
        return group
    group = bpy.data.node_groups.new(NODE_GROUP, 'GeometryNodeTree')
    group.inputs.new('NodeSocketGeometry', "Geometry")
    group.outputs.new('NodeSocketGeometry', "Geometry")
    nodes, links = group.nodes, group.links
    source, sink = nodes.new('NodeGroupInput'), nodes.new('NodeGroupOutput')
    position = nodes.new('GeometryNodeInputPosition')
    store = nodes.new('GeometryNodeStoreNamedAttribute')
    store.data_type, store.domain = 'FLOAT_VECTOR', 'POINT'
    store.inputs["Name"].default_value = BELOW
    offset = nodes.new('GeometryNodeInputNamedAttribute')
    offset.data_type = 'FLOAT_VECTOR'
    offset.inputs["Name"].default_value = OFFSET
    move = nodes.new('GeometryNodeSetPosition')
    links.new(source.outputs[0], store.inputs["Geometry"])
    links.new(position.outputs[0], _socket(store.inputs, "Value", 'VECTOR'))
    links.new(store.outputs[0], move.inputs["Geometry"])
    links.new(_socket(offset.outputs, "Attribute", 'VECTOR'), move.inputs["Offset"])
    links.new(move.outputs[0], sink.inputs[0])
    for x, node in enumerate((source, position, store, offset, move, sink)):
        node.location = (200 * x, 0)
    return group


def _socket(sockets, name, kind):
    # Store Named Attribute and Named Attribute have one socket per data type under one name.
    return next(s for s in sockets if s.name == name and s.type == kind)


def modifier(obj):
    mod = obj.modifiers.get(MODIFIER)
    return mod if mod is not None and mod.type == 'NODES' else None


def put_on_top(obj):
    """The object's live modifier, made anew on top of the stack."""
    mod = modifier(obj)
    if mod is not None:
        obj.modifiers.remove(mod)
    mod = obj.modifiers.new(MODIFIER, 'NODES')
    mod.node_group = node_group()
    mod.show_viewport = mod.show_render = True
    return mod


def remove(obj):
    mod = modifier(obj)
    if mod is not None:
        obj.modifiers.remove(mod)
    clear_offset(obj.data)


def below(evaluated):
    """The mesh below the live modifier as the evaluated object has it, (n, 3) float32, or None
    when the object was not evaluated through the modifier (hidden, or the modifier is off)."""
    return mesh_arrays.point_vectors(evaluated.data, BELOW) if evaluated.type == 'MESH' else None


def write_offset(mesh, offset):
    mesh_arrays.set_point_vectors(mesh, OFFSET, offset)
    mesh.update_tag()


def clear_offset(mesh):
    attribute = mesh.attributes.get(OFFSET)
    if attribute is not None:
        mesh.attributes.remove(attribute)
        mesh.update_tag()
