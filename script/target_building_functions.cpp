// Target building, extraction and mask blurring are done by the frames and paint layers;
// these entries forward to them. Each does its own range checks.
#include "frames/target_building.h"
#include "paint/mask_blur.h"
#include "script/kelvane_fp.h"

void KelvaneFP::BuildTarget(INode* surfDefObject, INode* target, INode* refCopy) {
  ::BuildTarget(mod_, surfDefObject, target, refCopy);
}

void KelvaneFP::ExtractTarget(INode* refCopy, int whichChannel, int whichtarget) {
  ::ExtractTarget(mod_, refCopy, whichChannel, whichtarget);
}

void KelvaneFP::BlurPaintMask(INode* InMesh, int whichChannel, int whichtarget) {
  ::BlurPaintMask(mod_, InMesh, whichChannel, whichtarget);
}
