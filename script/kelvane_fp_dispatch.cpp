// Dispatch of "KelvaneOps" by function id. Arguments are read by position with the
// descriptor's types; the list is trusted here (CallFunctionByName checks it).
#include "script/ikelvane_fp.h"

namespace {
// Reads the integer field without looking at the argument's type or the length of the list, so
// each case below has to use the position and type given by the descriptor. An argument of another
// type would not be converted.
int Int(FPParams* p, int k) { return p->params[k].i; }
float Float(FPParams* p, int k) { return p->params[k].f; }
// Returns a reference into the argument list, so the list must stay alive until the operation
// returns.
const std::wstring& Str(FPParams* p, int k) { return p->params[k].s; }
// The node may be null; AddMorphTarget and ReplaceMorphTarget test for that themselves.
INode* Node(FPParams* p, int k) { return p->params[k].n; }
// A by-reference array; a missing one is replaced by a scratch table so the operation
// cannot write through a null pointer.
Tab<int>& Array(FPParams* p, int k, Tab<int>& scratch) {
  Tab<int>* tab = p->params[k].intTab;
  // With the scratch table, a reading operation sees an empty array, and whatever a writing
  // operation stores is dropped when the dispatch returns.
  return tab ? *tab : scratch;
}
}  // namespace

// Each case unpacks the arguments in the order of the operation's parameters and makes a virtual
// call, so the derived class's version runs. Getters with a return value put it in result with the
// loader for its type; operations without one leave result as the caller passed it.
FPStatus IkelvaneFP::_dispatch_fn(FunctionID fid, TimeValue, FPValue& result, FPParams* p) {
  // Local to the call and empty at the start, so nothing written by one call shows up in the next.
  Tab<int> scratch;
  switch (fid) {
    // Operations without parameters do not touch p here, so the list may be null for them.
    case kvRecacheAllTargets: RecacheAllTargets(); break;
    case kvResetUndefCache: ResetUndefCache(); break;
    case kvBuildTarget: BuildTarget(Node(p, 0), Node(p, 1), Node(p, 2)); break;
    case kvAddMorphTarget: AddMorphTarget(Node(p, 0), Int(p, 1)); break;
    case kvAddPC2Target: AddPC2Target(Str(p, 0), Int(p, 1)); break;
    case kvReplaceMorphTarget: ReplaceMorphTarget(Node(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvGetChannelCount: result.LoadInt(GetChannelCount()); break;
    case kvGetProgTargetCount: result.LoadInt(GetProgTargetCount(Int(p, 0))); break;
    case kvGetTargetName: result.LoadString(GetTargetName(Int(p, 0), Int(p, 1))); break;
    case kvSetTargetName: SetTargetName(Int(p, 0), Int(p, 1), Str(p, 2)); break;
    case kvGetChannelName: result.LoadString(GetChannelName(Int(p, 0))); break;
    case kvSetChannelName: SetChannelName(Int(p, 0), Str(p, 1)); break;
    case kvDeleteChannel: DeleteChannel(Int(p, 0)); break;
    case kvDeleteTarget: DeleteTarget(Int(p, 0), Int(p, 1)); break;
    case kvSwapChannels: SwapChannels(Int(p, 0), Int(p, 1)); break;
    case kvSwapTargets: SwapTargets(Int(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvGetProgTargetOffset: result.LoadFloat(GetProgTargetOffset(Int(p, 0), Int(p, 1))); break;
    case kvSetProgTargetOffset: SetProgTargetOffset(Int(p, 0), Int(p, 1), Float(p, 2)); break;
    case kvGetProgTargetMultiplier: result.LoadFloat(GetProgTargetMultiplier(Int(p, 0), Int(p, 1))); break;
    case kvSetProgTargetMultiplier: SetProgTargetMultiplier(Int(p, 0), Int(p, 1), Float(p, 2)); break;
    case kvGetLocalMorphMode: result.LoadInt(GetLocalMorphMode(Int(p, 0), Int(p, 1))); break;
    case kvSetLocalMorphMode: SetLocalMorphMode(Int(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvGetTargetNodeName: result.LoadString(GetTargetNodeName(Int(p, 0), Int(p, 1))); break;
    case kvGetTargetNode: result.LoadNode(GetTargetNode(Int(p, 0), Int(p, 1))); break;
    // The node comes last here but first in BlurPaintMask and ExtractTarget; the positions follow
    // each operation's parameter list.
    case kvStartPaint: StartPaint(Int(p, 0), Int(p, 1), Node(p, 2)); break;
    case kvOpenPaintUI: OpenPaintUI(); break;
    case kvGetLocalUsePaint: result.LoadInt(GetLocalUsePaint(Int(p, 0), Int(p, 1))); break;
    case kvSetLocalUsePaint: SetLocalUsePaint(Int(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvEndPaint: EndPaint(); break;
    case kvSetPaintTempDisplay: SetPaintTempDisplay(Int(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvBlurPaintMask: BlurPaintMask(Node(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvSetPaintProperty: SetPaintProperty(Int(p, 0), Int(p, 1)); break;
    // Source pair first, then destination pair: the list (1, 2, 3, 4) means fromChannel 1,
    // fromTarget 2, toChannel 3, toTarget 4.
    case kvCopyPaintChannel: CopyPaintChannel(Int(p, 0), Int(p, 1), Int(p, 2), Int(p, 3)); break;
    case kvGetIsEnabled: result.LoadInt(GetIsEnabled(Int(p, 0), Int(p, 1))); break;
    case kvSetIsEnabled: SetIsEnabled(Int(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvExtractTarget: ExtractTarget(Node(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvGetHermiteTension: result.LoadFloat(GetHermiteTension(Int(p, 0))); break;
    case kvSetHermiteTension: SetHermiteTension(Int(p, 0), Float(p, 1)); break;
    case kvGetHermiteBias: result.LoadFloat(GetHermiteBias(Int(p, 0))); break;
    case kvSetHermiteBias: SetHermiteBias(Int(p, 0), Float(p, 1)); break;
    case kvGetCacheMe: result.LoadInt(GetCacheMe(Int(p, 0), Int(p, 1))); break;
    case kvSetCacheMe: SetCacheMe(Int(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvGetPC2Point: result.LoadPoint(GetPC2Point(Int(p, 0), Int(p, 1), Int(p, 2), Int(p, 3))); break;
    case kvGetPC2filename: result.LoadString(GetPC2filename(Int(p, 0), Int(p, 1))); break;
    case kvsetPC2filename: setPC2filename(Int(p, 0), Int(p, 1), Str(p, 2)); break;
    case kvGetUsePC2: result.LoadInt(GetUsePC2(Int(p, 0), Int(p, 1))); break;
    case kvSetUsePC2: SetUsePC2(Int(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvGetDoPreloadPC2: result.LoadInt(GetDoPreloadPC2(Int(p, 0), Int(p, 1))); break;
    case kvSetDoPreloadPC2: SetDoPreloadPC2(Int(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvGetMaskThroughProg: result.LoadInt(GetMaskThroughProg(Int(p, 0))); break;
    case kvSetMaskThroughProg: SetMaskThroughProg(Int(p, 0), Int(p, 1)); break;
    case kvSetLimitToStackSelection: SetLimitToStackSelection(); break;
    case kvSetLimitToArray: SetLimitToArray(Array(p, 0, scratch)); break;
    case kvGetLimitArray: GetLimitArray(Array(p, 0, scratch)); break;
    case kvSetTargetIndexEquivalences: SetTargetIndexEquivalences(Int(p, 0), Int(p, 1), Array(p, 2, scratch)); break;
    // The answer goes into the caller's array and not into result, which stays as it was.
    case kvGetTargetIndexEquivalences: GetTargetIndexEquivalences(Int(p, 0), Int(p, 1), Array(p, 2, scratch)); break;
    case kvSetUseTargetIndexEquivalences: SetUseTargetIndexEquivalences(Int(p, 0), Int(p, 1), Int(p, 2)); break;
    case kvGetUseTargetIndexEquivalences: result.LoadInt(GetUseTargetIndexEquivalences(Int(p, 0), Int(p, 1))); break;
    case kvCalculateTargetIndexEquivalences: CalculateTargetIndexEquivalences(Node(p, 0), Array(p, 1, scratch)); break;
    case kvTestFunction: TestFunction(Int(p, 0), Int(p, 1)); break;
    // Returns before an argument is read or result is written.
    default: return FPS_NO_SUCH_FUNCTION;
  }
  // FPS_OK says only that the id was known. GetProgTargetCount with channel 99 on a modifier of
  // two channels still ends here, with -1 in result.
  return FPS_OK;
}
