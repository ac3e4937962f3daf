"""Live mode: at every frame change, each object with Live on is evaluated through the module
and the result goes into its shape key "Kelvane", which the viewport shows. The key holds
the morph's offset on top of the key it is relative to, at value 1. The morph then works on
the mesh with its other shape keys, so live mode is for objects without modifiers (bake
the others)."""
import bpy
from bpy.app.handlers import persistent

from . import mesh_arrays, morph

_morphs = {}  # object name -> ObjectMorph, rebuilt when the settings change


def live_problem(obj):
    """Why the object cannot run live, or None."""
    active = [m.name for m in obj.modifiers if m.show_viewport]
    if active:
        return "live mode needs an object without modifiers (%s has %s); bake it instead" % (
            obj.name, ", ".join(active))
    return None


def live_key(obj):
    """The object's live shape key, made (with a basis) when missing."""
    if obj.data.shape_keys is None:
        obj.shape_key_add(name="Basis", from_mix=False)
    key = obj.data.shape_keys.key_blocks.get(morph.LIVE_KEY)
    if key is None:
        key = obj.shape_key_add(name=morph.LIVE_KEY, from_mix=False)
    key.value = 1.0
    key.mute = False
    return key


def update(obj, context, frame):
    problem = live_problem(obj)
    if problem:
        raise morph.MorphError(problem)
    current = _morphs.get(obj.name)
    if current is None or current.signature != morph.signature(obj):
        current = _morphs[obj.name] = morph.ObjectMorph(obj, frame)
    below = morph.below_positions(context, obj)
    result = current.evaluate(obj, context.evaluated_depsgraph_get(), frame, below)
    key = live_key(obj)
    relative = mesh_arrays.coordinates(key.relative_key.data)
    mesh_arrays.set_coordinates(key.data, relative + (result - below))
    obj.data.update()


def forget(obj_name):
    _morphs.pop(obj_name, None)


@persistent
def _on_frame_change(scene, depsgraph=None):
    for obj in scene.objects:
        if obj.type != 'MESH' or not obj.kelvane.live:
            continue
        try:
            update(obj, bpy.context, scene.frame_current)
        except Exception as error:  # one object's problem must not stop the others or playback
            obj.kelvane.live = False
            forget(obj.name)
            print("Kelvane live: %s; live mode is off for %s" % (error, obj.name))


def register():
    if _on_frame_change not in bpy.app.handlers.frame_change_post:
        bpy.app.handlers.frame_change_post.append(_on_frame_change)


def unregister():
    if _on_frame_change in bpy.app.handlers.frame_change_post:
        bpy.app.handlers.frame_change_post.remove(_on_frame_change)
    _morphs.clear()
