#pragma once
// Targets from sculpts and back, as the tool's user reaches them: BuildTarget turns a sculpt
// made on the posed mesh at one frame into a rest-space target, ExtractTarget gives back
// the shape a target has cached. Both run through the published functions on nodes the
// tool makes for them (copies with the topology of the node the modifier sits on, of the
// same object kind), and report every failure as an AppError instead of a listener line.
#include <span>
#include <string>
#include <vector>

#include "app/scene/built_scene.h"
#include "app/scene/sculpt_checks.h"

// The node the modifier sits on named `name`, or its only one when `name` is empty.
// Throws AppError for an unknown name, or no name while the modifier sits on several.
const ModifiedNode& ModifiedNodeNamed(const BuiltScene& built, const std::string& name);

struct BuiltTarget {
  std::vector<Point3> positions;      // one per vertex of the node, in its order
  std::vector<std::string> warnings;  // settings under which a channel will not reproduce the sculpt
};

// The target that BuildTarget makes from `sculpt` (the node's mesh as it leaves the stack at
// `frame`, moved; one position per vertex): a copy of the reference mesh plus the sculpt's
// offsets from the mesh below the modifier at that frame, carried from that mesh's frames
// into the reference frames. A surface-space channel (MorphType 1) using it on that node
// reproduces the sculpt at that frame. The reference must be cached first (PrimeReference).
// Throws AppError for a sculpt whose vertex count is not the node's, a frame the host cannot
// reach, a modifier without reference data at that frame, and each failure BuildTarget
// reports.
BuiltTarget BuildTargetFromSculpt(BuiltScene& built, const ModifiedNode& node, int frame, std::span<const Point3> sculpt);

// Throws AppError for a sculpt whose vertex count is not the node's.
void CheckSculptVertexCount(const ModifiedNode& node, std::span<const Point3> sculpt);

// The frame of first..last whose posed mesh (the node's mesh below the modifier) the sculpt
// fits best: the least median distance, so the sculpted vertices do not count. The earliest
// of equal fits.
SculptFrameFit BestFittingFrame(BuiltScene& built, const ModifiedNode& node, std::span<const Point3> sculpt, int first, int last);
// Throws AppError (SculptOffMessage) when most of the sculpt lies off the posed mesh at
// `frame`, naming an axis turn or the frame of first..last that fits it.
void CheckSculptPlacement(BuiltScene& built, const ModifiedNode& node, int frame, std::span<const Point3> sculpt, int first,
                          int last);
// The frame of first..last the sculpt lies on (BestFittingFrame), for "--frame auto". Throws
// AppError when it lies on none.
int FrameOfSculpt(BuiltScene& built, const ModifiedNode& node, std::span<const Point3> sculpt, int first, int last);

// The cached shape of target `target` of channel `channel` (both 1-based), through
// ExtractTarget. Throws AppError for indices out of range, or a target whose cache is empty,
// not finite or of another vertex count than the node.
std::vector<Point3> ExtractTargetShape(BuiltScene& built, const ModifiedNode& node, int channel, int target);
