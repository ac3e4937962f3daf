#pragma once
// What the modifier's viewport aids show of a node at a frame: the line batches its display
// override draws (each with the node's object-to-world transform; endpoints in object
// space) and the vertex colours its paint-mask display writes into the output. The preview
// page and the display file (docs/scene-format.md, "Display file") are built from these.
#include <string>
#include <vector>

#include "app/scene/built_scene.h"
#include "host/graphics_window.h"

struct NodeDisplay {
  std::string node;
  std::vector<LineBatch> batches;  // as the graphics window recorded them, in drawing order
  std::vector<Point3> maskColors;  // one r, g, b per vertex; empty when no mask is shown
};

struct FrameDisplay {
  int frame = 0;
  std::vector<NodeDisplay> nodes;  // in the order of BuiltScene::modified
};

// The mask colours of a node's evaluated output at t: one per vertex while the modifier
// shows a mask, none otherwise.
std::vector<Point3> MaskColors(const kelvane& mod, const Object* evaluated, TimeValue t);

// The display of a node right after its evaluation at t (the display override draws what
// the node's last evaluation recorded).
NodeDisplay CaptureNodeDisplay(const BuiltScene& built, const ModifiedNode& node, const Object* evaluated, TimeValue t);

// Evaluates every node the modifier sits on at the frame (setting the host's time) and
// captures each one's display.
FrameDisplay CaptureFrameDisplay(const BuiltScene& built, int frame);

// The display file's JSON text (docs/scene-format.md, "Display file").
std::string DisplayFileText(const std::vector<FrameDisplay>& frames);
