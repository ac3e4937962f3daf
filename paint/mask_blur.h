#pragma once
// The users of the blur edge list that smooth whole value lists: the evaluation-side blur
// of one float per vertex, and the blur of a target's paint mask over a node's mesh.
#include "host/mesh.h"
#include "host/mn_mesh.h"
#include "host/node.h"
#include "host/tab.h"
#include "model/kelvane.h"

// Evaluation-side blur: traces "Blur data tri\n" (or "Blur data poly\n") always, rebuilds
// the edge list from the mesh, runs `steps` passes with `multiplier` and leaves one value
// per vertex, unclamped, in mod.blurResult. values is the caller's list by copy; entries
// beyond the vertex count are dropped and missing ones count as 0.
void BlurScalarsTri(kelvane& mod, const Mesh& mesh, Tab<float> values, int steps, float multiplier);
void BlurScalarsPoly(kelvane& mod, const MNMesh& mesh, Tab<float> values, int steps, float multiplier);

// Smooths the paint mask of target whichtarget of channel whichChannel (both 1-based) over
// the polygon-mesh form of inMesh at the current time, with PaintBlurSteps passes and
// PaintBlurMult, and clamps the result to 0..1. A cached edge list is reused when its
// vertex and edge counts match the mesh, else rebuilt from it. While painting is active a
// paintBuffer of the mesh's vertex count receives the result too. Dependents are not
// notified. Returns false, changing nothing, for indices out of range (0 or below
// included), a missing node or mesh, or a mask shorter than the mesh's vertex count.
bool BlurPaintMask(kelvane& mod, INode* inMesh, int whichChannel, int whichtarget);
