// The painting functions of the interface; the paint session itself is the paint layer's.
#include "paint/paint_session.h"
#include "script/kelvane_fp.h"

// The leading :: reaches the paint layer's free function; without it the name would find this
// member, which takes no module argument.
void KelvaneFP::StartPaint(int whichChannel, int whichtarget, INode*) { ::StartPaint(mod_, whichChannel, whichtarget); }
void KelvaneFP::OpenPaintUI() { ::OpenPaintUI(mod_); }
void KelvaneFP::EndPaint() { ::EndPaint(mod_); }
void KelvaneFP::SetPaintTempDisplay(int whichChannel, int whichtarget, int Value) {
  ::SetPaintTempDisplay(mod_, whichChannel, whichtarget, Value);
}
void KelvaneFP::SetPaintProperty(int whichProp, int value) { ::SetPaintProperty(mod_, whichProp, value); }
void KelvaneFP::CopyPaintChannel(int fromChannel, int fromTarget, int toChannel, int toTarget) {
  ::CopyPaintChannel(mod_, fromChannel, fromTarget, toChannel, toTarget);
}

int KelvaneFP::GetLocalUsePaint(int whichChannel, int whichtarget) {
  Trace()(L"GetLocalUsePaint: %d %d\n", whichChannel, whichtarget);
  const vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget);
  // A pair that names no target answers -2 here, while GetUsePC2 and GetDoPreloadPC2 answer -1, so
  // scripts cannot share one test for a bad index.
  return target ? target->localUsePaint : -2;
}

// Value is stored as given, without a range check; a pair without a target changes nothing.
void KelvaneFP::SetLocalUsePaint(int whichChannel, int whichtarget, int Value) {
  if (vLocalMeshData* target = mod_.TargetAt(whichChannel, whichtarget)) target->localUsePaint = Value;
}
