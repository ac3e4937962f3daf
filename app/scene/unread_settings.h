#pragma once
// Settings of a scene that its chosen modes never read: a target's offset, InterpProgressive,
// an interpolation type on a channel with one target, UVDominance in object space, and so
// on. Each is worth a warning, because nothing else shows that the setting does nothing.
#include <string>
#include <vector>

#include "app/scene/scene_description.h"

// "FILE: WHERE: NAME has no effect ..." for each setting the scene gives (with a value other
// than the parameter's default) that the evaluation of the scene never reads, in scene order.
std::vector<std::string> UnreadSettingWarnings(const SceneDescription& description);
