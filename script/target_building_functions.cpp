// Target building, extraction and mask blurring are done by the frames and paint layers;
// these entries forward to them. Until those layers exist the entries have no effect.
#include "script/kelvane_fp.h"

void KelvaneFP::BuildTarget(INode*, INode*, INode*) {}
void KelvaneFP::ExtractTarget(INode*, int, int) {}
void KelvaneFP::BlurPaintMask(INode*, int, int) {}
