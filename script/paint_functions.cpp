// The painting functions of the interface. The paint session (painter acquisition, canvas,
// masks, painter settings) belongs to the paint layer, which is not built yet: until it is,
// StartPaint, OpenPaintUI, EndPaint, SetPaintTempDisplay, SetPaintProperty and
// CopyPaintChannel are published, dispatched and have no effect. The mask switch of a
// target is a plain field and works now.
#include "script/kelvane_fp.h"

void KelvaneFP::StartPaint(int, int, INode*) {}
void KelvaneFP::OpenPaintUI() {}
void KelvaneFP::EndPaint() {}
void KelvaneFP::SetPaintTempDisplay(int, int, int) {}
void KelvaneFP::SetPaintProperty(int, int) {}
void KelvaneFP::CopyPaintChannel(int, int, int, int) {}

int KelvaneFP::GetLocalUsePaint(int whichChannel, int whichtarget) {
  Trace()(L"GetLocalUsePaint: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  return target ? target->localUsePaint : -2;
}

void KelvaneFP::SetLocalUsePaint(int whichChannel, int whichtarget, int Value) {
  if (vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget)) target->localUsePaint = Value;
}
