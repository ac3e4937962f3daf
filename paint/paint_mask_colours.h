#pragma once
// The paint mask of one target shown as vertex colours of the evaluation's output: white
// where no mask fits, else a colour per vertex from its mask value.
#include "host/mesh.h"
#include "host/mn_mesh.h"
#include "model/kelvane.h"

// With the ramp: (clamp(2v), clamp(2v - 1), clamp(0.5 - v)), each clamped to 0..1, so 0 is
// dark blue, 0.5 red and 1 yellow. Without it: grey (v, v, v), unclamped.
Point3 PaintMaskColour(float v, bool ramp);

// True when the evaluation at t shows a mask: painting is active and DisplayPaint is 1, or
// the temporary display is on.
bool PaintMaskShown(const kelvane& mod, TimeValue t);

// When a mask is shown, rebuilds the mesh's vertex colours (map channel 0) for the mask of
// the display target (displayChannelIndex, displayTargetIndex). The triangle mesh gets one
// white colour per vertex with colour faces equal to its faces; the polygon mesh's map 0 is
// initialised from the geometry when it is missing or does not have one vertex per vertex.
// A mask of the vertex count then colours vertex k by mask[k]; a missing target or a mask
// of another length leaves the prepared colours.
void ShowPaintMask(kelvane& mod, Mesh& mesh, TimeValue t);
void ShowPaintMask(kelvane& mod, MNMesh& mesh, TimeValue t);
