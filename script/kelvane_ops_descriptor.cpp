/*
 * Describes to the host the functions that scripts can call on the modifier. The first call of
 * KelvaneOpsDescriptor fills a table with one row per function ID, keeps it in a function-local
 * static and registers its address; later calls only return that same table. A second static takes
 * the registration back when the library's statics are destroyed. The host is given a pointer, so
 * the table has to stay at one address from registration to removal, and the order of the two
 * statics secures this.
 */
#include "model/kelvane.h"
#include "script/ikelvane_fp.h"

namespace {

// In a row these codes give the return type in third place and the type beside each parameter
// name. IA is the by-reference integer table: GetLimitArray returns V and hands back its result by
// overwriting the caller's array, which a by-value table type would not allow.
constexpr ParamType2 F = TYPE_FLOAT, I = TYPE_INT, P3 = TYPE_POINT3, S = TYPE_STRING, N = TYPE_INODE, V = TYPE_VOID,
                     IA = TYPE_INT_TAB_BR;

FPInterfaceDesc BuildDescriptor() {
  FPInterfaceDesc d;
  // KelvaneInterfaceById compares with this same ID, so a lookup by it leads to the object whose
  // functions the rows describe.
  d.ID = KELVANE_FP_INTERFACE_ID;
  d.internal_name = L"KelvaneOps";
  // A mixin interface belongs to an object instance, so a call acts on the modifier it is made on.
  d.flags = FP_MIXIN;
  d.ownerClassID = KELVANE_CLASS_ID;
  d.functions = {
      {kvRecacheAllTargets, L"RecacheAllTargets", V, {}},
      {kvResetUndefCache, L"ResetUndefCache", V, {}},
      {kvBuildTarget, L"BuildTarget", V, {{L"surfDefObject", N}, {L"target", N}, {L"refCopy", N}}},
      {kvAddMorphTarget, L"AddMorphTarget", V, {{L"target", N}, {L"whichChannel", I}}},
      {kvAddPC2Target, L"AddPC2Target", V, {{L"name", S}, {L"whichChannel", I}}},
      {kvReplaceMorphTarget, L"ReplaceMorphTarget", V, {{L"target", N}, {L"whichChannel", I}, {L"whichTarget", I}}},
      {kvGetChannelCount, L"GetChannelCount", I, {}},
      {kvGetProgTargetCount, L"GetProgTargetCount", I, {{L"whichChannel", I}}},
      {kvGetTargetName, L"GetTargetName", S, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSetTargetName, L"SetTargetName", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"name", S}}},
      {kvGetPC2filename, L"GetPC2filename", S, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvsetPC2filename, L"setPC2filename", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"name", S}}},
      {kvGetChannelName, L"GetChannelName", S, {{L"whichChannel", I}}},
      {kvSetChannelName, L"SetChannelName", V, {{L"whichChannel", I}, {L"name", S}}},
      {kvDeleteChannel, L"DeleteChannel", V, {{L"whichChannel", I}}},
      {kvDeleteTarget, L"DeleteTarget", V, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSwapChannels, L"SwapChannels", V, {{L"fromChannel", I}, {L"toChannel", I}}},
      {kvSwapTargets, L"SwapTargets", V, {{L"whichChannel", I}, {L"fromTarget", I}, {L"toTarget", I}}},
      {kvGetProgTargetOffset, L"GetProgTargetOffset", F, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSetProgTargetOffset, L"SetProgTargetOffset", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"Offset", F}}},
      {kvGetProgTargetMultiplier, L"GetProgTargetMultiplier", F, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSetProgTargetMultiplier, L"SetProgTargetMultiplier", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"Multiplier", F}}},
      {kvGetCacheMe, L"GetCacheMe", I, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSetCacheMe, L"SetCacheMe", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"value", I}}},
      {kvGetUsePC2, L"GetUsePC2", I, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSetUsePC2, L"SetUsePC2", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"value", I}}},
      {kvGetDoPreloadPC2, L"GetDoPreloadPC2", I, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSetDoPreloadPC2, L"SetDoPreloadPC2", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"value", I}}},
      {kvGetTargetNodeName, L"GetTargetNodeName", S, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvGetTargetNode, L"GetTargetNode", N, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvGetLocalMorphMode, L"GetLocalMorphMode", I, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSetLocalMorphMode, L"SetLocalMorphMode", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"Value", I}}},
      {kvStartPaint, L"StartPaint", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"paintTarget", N}}},
      {kvOpenPaintUI, L"OpenPaintUI", V, {}},
      {kvGetLocalUsePaint, L"GetLocalUsePaint", I, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSetLocalUsePaint, L"SetLocalUsePaint", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"Value", I}}},
      {kvGetIsEnabled, L"GetIsEnabled", I, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSetIsEnabled, L"SetIsEnabled", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"Value", I}}},
      {kvEndPaint, L"EndPaint", V, {}},
      {kvSetPaintTempDisplay, L"SetPaintTempDisplay", V, {{L"whichChannel", I}, {L"whichtarget", I}, {L"Value", I}}},
      {kvBlurPaintMask, L"BlurPaintMask", V, {{L"InMesh", N}, {L"whichChannel", I}, {L"whichtarget", I}}},
      {kvSetPaintProperty, L"SetPaintProperty", V, {{L"whichProp", I}, {L"value", I}}},
      {kvCopyPaintChannel,
       L"CopyPaintChannel",
       V,
       {{L"fromChannel", I}, {L"fromTarget", I}, {L"toChannel", I}, {L"toTarget", I}}},
      {kvExtractTarget, L"ExtractTarget", V, {{L"refCopy", N}, {L"whichChannel", I}, {L"whichtarget", I}}},
      {kvGetHermiteTension, L"GetHermiteTension", F, {{L"whichChannel", I}}},
      {kvSetHermiteTension, L"SetHermiteTension", V, {{L"whichChannel", I}, {L"Offset", F}}},
      {kvGetHermiteBias, L"GetHermiteBias", F, {{L"whichChannel", I}}},
      {kvSetHermiteBias, L"SetHermiteBias", V, {{L"whichChannel", I}, {L"Offset", F}}},
      {kvGetPC2Point, L"GetPC2Point", P3, {{L"whichChannel", I}, {L"whichtarget", I}, {L"sample", I}, {L"index", I}}},
      {kvGetMaskThroughProg, L"GetMaskThroughProg", I, {{L"whichChannel", I}}},
      {kvSetMaskThroughProg, L"SetMaskThroughProg", V, {{L"whichChannel", I}, {L"value", I}}},
      {kvSetLimitToStackSelection, L"SetLimitToStackSelection", V, {}},
      {kvSetLimitToArray, L"SetLimitToArray", V, {{L"VertIndexLimitArray", IA}}},
      {kvGetLimitArray, L"GetLimitArray", V, {{L"ArrayByReference", IA}}},
      {kvSetTargetIndexEquivalences,
       L"SetTargetIndexEquivalences",
       V,
       {{L"whichChannel", I}, {L"whichtarget", I}, {L"VertArray", IA}}},
      {kvGetTargetIndexEquivalences,
       L"GetTargetIndexEquivalences",
       V,
       {{L"whichChannel", I}, {L"whichtarget", I}, {L"ArrayByReference", IA}}},
      {kvSetUseTargetIndexEquivalences,
       L"SetUseTargetIndexEquivalences",
       V,
       {{L"whichChannel", I}, {L"whichtarget", I}, {L"value", I}}},
      {kvGetUseTargetIndexEquivalences, L"GetUseTargetIndexEquivalences", I, {{L"whichChannel", I}, {L"whichtarget", I}}},
      {kvCalculateTargetIndexEquivalences,
       L"CalculateTargetIndexEquivalences",
       V,
       {{L"MatchNode", N}, {L"ArrayByReference", IA}}},
      {kvTestFunction, L"TestFunction", V, {{L"whichChannel", I}, {L"value", I}}},
  };
  // Registration waits until the table has reached its static in KelvaneOpsDescriptor; registering
  // d here would hand out the address of a local.
  return d;
}

// Registered while the library is loaded: a module that is closed takes its descriptor
// out of the host's list again.
class Registration {
 public:
  // Stores the address without copying the descriptor, which therefore has to outlive this object.
  explicit Registration(const FPInterfaceDesc* desc) : desc_(desc) { RegisterFPInterface(desc_); }
  ~Registration() { UnregisterFPInterface(desc_); }
  // A copy would unregister the same descriptor a second time on its destruction.
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

 private:
  const FPInterfaceDesc* desc_;
};

}  // namespace

// Building and registering happen on the first call, not at load. The language runs each static's
// initialization once, even when several threads make the first call together.
const FPInterfaceDesc& KelvaneOpsDescriptor() {
  // Has to be constructed before registered: statics are destroyed in reverse order, so the
  // unregistering runs while the descriptor still exists.
  static const FPInterfaceDesc descriptor = BuildDescriptor();
  static const Registration registered(&descriptor);
  return descriptor;
}
