#pragma once
// The scene's "paint" entries: each paints one target's mask with the host's painter, as a
// user would, through StartPaint, the painter's strokes and EndPaint (docs/scene-format.md).
#include <string>
#include <vector>

#include "app/scene/built_scene.h"
#include "app/scene/scene_description.h"

// Throws AppError naming the entry for a target that does not exist or a painter that
// does not start a session.
void PaintMasks(BuiltScene& built, const std::vector<PaintDescription>& paint, const std::string& file);
