#pragma once
// The paint session of a modifier: the host's painter, the nodes it paints on, the mask of
// the painted target and its working copy paintBuffer, and the published functions that
// drive them. Indices are 1-based channel and target numbers.
#include "host/node.h"
#include "model/kelvane.h"

// Asks the core interface for the painter and stores its interface in mod.painter. With
// clearFirst a failed attempt leaves none; without it the previous painter stays.
void AcquirePainter(kelvane& mod, bool clearFirst);
// Starts a session on the target, or ends the one the painter is running.
void BuildPaintNodeData(kelvane& mod, int channel, int target);
// Notifies dependents of a geometry change, reloads every painted node's world points into
// the painter and copies the painted mask into paintBuffer.
void RefreshPaintData(kelvane& mod);
// Sizes the mask to n entries of 1.0 when its length differs (earlier values are lost).
void FitPaintMask(vLocalMeshData& target, int n);

// The published functions.
void StartPaint(kelvane& mod, int whichChannel, int whichtarget);
void EndPaint(kelvane& mod);
void OpenPaintUI(kelvane& mod);
void SetPaintTempDisplay(kelvane& mod, int whichChannel, int whichtarget, int value);
// whichProp 0 halves the brush size, 1 doubles it, 2 sets the brush strength to 0.5, 3 to
// 1.0, 4 sets the falloff type, 5 the mirror switch and 6 the mirror axis to value. Other
// numbers, or no painter, change nothing.
void SetPaintProperty(kelvane& mod, int whichProp, int value);
void CopyPaintChannel(kelvane& mod, int fromChannel, int fromTarget, int toChannel, int toTarget);
