"""Live mode: the object's Kelvane Live modifier (live_modifier.py) shows the morph on top of
whatever lies below it (armature, lattice, shape keys...). After every evaluation of the scene
(a frame change, a bone moved, a driver's input changed) the add-on reads the mesh below from
the evaluated object, evaluates the morph once through the module with the weights the
evaluated object has, and writes the offset the modifier adds. Blender evaluates the scene a
second time within the same update when a handler changed data, without calling the handlers
again, so the viewport and the render show the morph of the pose they evaluated.

Writing the offset is itself a change that triggers the next evaluation: an update whose mesh
below and weights equal those of the offset in place is skipped, which ends the loop."""
import bpy
import numpy as np
from bpy.app.handlers import persistent

from . import live_modifier, morph


class LiveState:
    """What an object's offset attribute was computed from."""

    def __init__(self, built):
        self.built = built
        self.below = None
        self.weights = None
        self.offset = None

    def same_inputs(self, below, weights):
        return self.weights == weights and self.below is not None and np.array_equal(self.below, below)


_states = {}  # object name -> LiveState


def live_problem(obj):
    """Why the object cannot run live, or None."""
    if obj.data.users > 1:
        return "live mode needs a mesh of its own: %s shares %s with %d other users" % (
            obj.name, obj.data.name, obj.data.users - 1)
    return None


def start(obj):
    """Puts the live modifier on top of the stack; the bake's Mesh Cache, which would replace
    the mesh below it, is switched off. Returns whether it was."""
    problem = live_problem(obj)
    if problem:
        raise morph.MorphError(problem)
    forget(obj.name)
    cache = obj.modifiers.get(morph.CACHE_MODIFIER)
    hid_cache = cache is not None and (cache.show_viewport or cache.show_render)
    if hid_cache:
        cache.show_viewport = cache.show_render = False
    live_modifier.put_on_top(obj)
    obj.kelvane.live = True
    obj.kelvane.live_error = ""
    return hid_cache


def stop(obj):
    obj.kelvane.live = False
    forget(obj.name)
    live_modifier.remove(obj)


def update(obj, depsgraph, frame, changed_meshes=()):
    """One live update of obj from its evaluation in depsgraph. Returns whether the morph was
    evaluated (False: nothing below to read, or nothing changed)."""
    if obj.mode == 'EDIT':  # the edit mesh replaces obj.data when edit mode ends
        return False
    below = live_modifier.below(obj.evaluated_get(depsgraph))
    if below is None:
        return False
    if len(below) != len(obj.data.vertices):
        _refuse_vertex_count(obj, below, depsgraph.mode == 'RENDER')
    state = _states.get(obj.name)
    if state is None or state.built.signature != morph.signature(obj) or _uses_any(obj, changed_meshes):
        state = _states[obj.name] = LiveState(morph.ObjectMorph(obj, frame, require_channels=False))
    weights = state.built.weights(obj, depsgraph)
    if state.same_inputs(below, weights):
        return False
    result = state.built.evaluate(frame, below, weights) if state.built.indices else below
    state.offset = result - below
    live_modifier.write_offset(obj.data, state.offset)
    state.below, state.weights = below, weights
    return True


def _refuse_vertex_count(obj, below, render):
    """The mesh below is read through the modifiers above the live modifier: one that makes or
    removes vertices there is named as the cause, else those below it are."""
    stack, live = list(obj.modifiers), live_modifier.modifier(obj)
    above = stack[stack.index(live) + 1:] if live in stack else []
    changing = [m.name for m in above if (m.show_render if render else m.show_viewport)
                and m.type in morph.COUNT_CHANGING]
    if changing:
        raise morph.MorphError(
            "%s: %s above Kelvane Live changes the vertex count, and live mode reads the mesh below "
            "Kelvane through it; switch it off while live, or bake" % (obj.name, ", ".join(changing)))
    morph.check_vertex_count(obj, below)


def _uses_any(obj, mesh_names):
    return any(c.target is not None and c.target.data.name in mesh_names for c in obj.kelvane.channels)


def forget(obj_name):
    _states.pop(obj_name, None)


def _live_objects(scene):
    return [obj for obj in scene.objects if obj.type == 'MESH' and obj.kelvane.live]


def _changed_meshes(depsgraph):
    """Names of the meshes whose shape changed in this update (a target being edited)."""
    names = set()
    for change in getattr(depsgraph, "updates", ()):
        if change.is_updated_geometry and isinstance(change.id, bpy.types.Object) and change.id.type == 'MESH':
            names.add(change.id.original.data.name)
    return names


@persistent
def _on_evaluated(scene, depsgraph=None):
    objects = _live_objects(scene)
    if not objects:
        return
    depsgraph = depsgraph or bpy.context.evaluated_depsgraph_get()
    changed = _changed_meshes(depsgraph)
    for obj in objects:
        try:
            update(obj, depsgraph, scene.frame_current, changed)
        except Exception as error:  # one object's problem must not stop the others or playback
            stop(obj)
            obj.kelvane.live_error = str(error)
            print("Kelvane live: %s; live mode is off for %s" % (error, obj.name))


@persistent
def _before_save(*args):
    # The offset belongs to the pose of this session: the file keeps the mesh below.
    for scene in bpy.data.scenes:
        for obj in _live_objects(scene):
            live_modifier.clear_offset(obj.data)


@persistent
def _after_save(*args):
    for scene in bpy.data.scenes:
        for obj in _live_objects(scene):
            state = _states.get(obj.name)
            if state is not None and state.offset is not None:
                live_modifier.write_offset(obj.data, state.offset)


@persistent
def _after_load(*args):
    # Another file (or this one reverted): its targets may differ from those the states were
    # built from under the same names. An undo needs nothing here: the meshes it changes come
    # as geometry updates, which rebuild the morphs that use them.
    _states.clear()
    for scene in bpy.data.scenes:
        for obj in _live_objects(scene):
            obj.data.update_tag()


_HANDLERS = (
    ("frame_change_post", _on_evaluated),
    ("depsgraph_update_post", _on_evaluated),
    ("save_pre", _before_save),
    ("save_post", _after_save),
    ("load_post", _after_load),
)


def register():
    for name, handler in _HANDLERS:
        handlers = getattr(bpy.app.handlers, name)
        if handler not in handlers:
            handlers.append(handler)


def unregister():
    for name, handler in _HANDLERS:
        handlers = getattr(bpy.app.handlers, name)
        if handler in handlers:
            handlers.remove(handler)
    _states.clear()
