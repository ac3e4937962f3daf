"""Channel weights driven by a bone's rotation. The driver averages one Transform Channel variable
(the bone's local rotation about one axis) and its F-curve maps the angle to the weight: 0 at
rest, 1 at the full angle, held beyond both ends. No Python expression, so the driver runs in
files opened without auto-run scripts."""
import math
import re

import bpy

AXES = [("X", "X", "Rotation about the bone's X axis"),
        ("Y", "Y", "Rotation about the bone's Y axis (twist)"),
        ("Z", "Z", "Rotation about the bone's Z axis")]

_CHANNEL_PATH = re.compile(r"^kelvane\.channels\[(\d+)\]")


def weight_path(index):
    return "kelvane.channels[%d].weight" % index


def drive_by_bone(obj, index, armature, bone, axis="X", full_angle=math.pi / 2):
    """Drives channel index's weight by bone's rotation about axis: 0 at 0, 1 at full_angle
    (radians, either sign). Replaces the channel's keys or driver. Returns the F-curve."""
    if armature is None or armature.type != 'ARMATURE':
        raise ValueError("pick an armature object to drive the weight from")
    if armature.data.bones.get(bone) is None:
        raise ValueError("%s has no bone named '%s'" % (armature.name, bone))
    if abs(full_angle) < 1e-6:
        raise ValueError("the full angle must not be 0")
    path = weight_path(index)
    obj.driver_remove(path)
    fcurve = obj.driver_add(path)
    while fcurve.modifiers:  # the Generator a new driver gets would pass the angle through as is
        fcurve.modifiers.remove(fcurve.modifiers[0])
    driver = fcurve.driver
    driver.type = 'AVERAGE'
    variable = driver.variables.new()
    variable.name = "angle"
    variable.type = 'TRANSFORMS'
    target = variable.targets[0]
    target.id = armature
    target.bone_target = bone
    target.transform_type = 'ROT_' + axis
    target.transform_space = 'LOCAL_SPACE'
    target.rotation_mode = 'SWING_TWIST_Y'  # a bend about X or Z as swing, about Y as twist
    fcurve.keyframe_points.add(2)
    for point, co in zip(fcurve.keyframe_points, sorted([(0.0, 0.0), (full_angle, 1.0)])):
        point.co = point.handle_left = point.handle_right = co
        point.interpolation = 'LINEAR'
    fcurve.extrapolation = 'CONSTANT'
    fcurve.update()
    obj.update_tag()
    return fcurve


def driver_of(obj, index):
    """(armature, bone, axis) of the bone driving channel index's weight, or None."""
    animation = obj.animation_data
    fcurve = animation.drivers.find(weight_path(index)) if animation else None
    if fcurve is None or len(fcurve.driver.variables) != 1:
        return None
    target = fcurve.driver.variables[0].targets[0]
    if fcurve.driver.variables[0].type != 'TRANSFORMS' or target.id is None:
        return None
    return target.id, target.bone_target, target.transform_type[-1]


def forget_channel(obj, index):
    """Removes channel index's keys and driver and renumbers those of the channels after it, so
    each animation stays with its channel when one is removed from the list."""
    animation = obj.animation_data
    if animation is None:
        return
    curves = list(animation.drivers)
    if animation.action is not None:
        curves += list(animation.action.fcurves)
    for fcurve in curves:
        found = _CHANNEL_PATH.match(fcurve.data_path)
        if found is None:
            continue
        number = int(found.group(1))
        if number == index:
            if isinstance(fcurve.id_data, bpy.types.Action):
                fcurve.id_data.fcurves.remove(fcurve)
            else:
                animation.drivers.remove(fcurve)
        elif number > index:
            fcurve.data_path = "kelvane.channels[%d]%s" % (number - 1, fcurve.data_path[found.end():])
