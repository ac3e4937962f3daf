/*
 * Turns a numbered script call into a call of a typed C++ operation. The caller finds the
 * interface by its id, learns the functions from the descriptor and passes a function id with an
 * argument list to _dispatch_fn, which picks the matching pure virtual method; a derived class
 * does the work and an answer goes back in the FPValue. The enum, the count, the virtual methods,
 * the descriptor and the dispatcher's cases describe the same set of functions, so a change to one
 * function has to be carried through all of them together.
 */
#pragma once
// The published function interface "KelvaneOps" of the modifier: its id, its descriptor and
// the mixin whose operations the descriptor's functions dispatch to.
//
// Channel and target numbers are 1-based ("whichChannel" n is LDL entry n - 1). Getters
// answer an out-of-range number (0 or below included) with their out-of-range value,
// setters with no change.
#include <string>

#include "host/function_publishing.h"
#include "host/point3.h"
#include "host/tab.h"

class INode;

// KelvaneInterfaceById compares requests with this pair, so changing either half makes lookups
// with the old id come back as nullptr.
inline constexpr Interface_ID KELVANE_FP_INTERFACE_ID{0xAE24A34F, 0x8E23A9D1};

// The descriptor of "KelvaneOps": 60 functions in descriptor order. Registered with the
// process-wide interface list on first use.
const FPInterfaceDesc& KelvaneOpsDescriptor();

// Function ids of the descriptor.
enum KelvaneFunctionId : FunctionID {
  // Ids run from 0 without gaps and are the case labels of the dispatcher. Append new ones after
  // the last: renumbering would make a caller that kept a number reach another operation.
  kvRecacheAllTargets = 0,
  kvResetUndefCache = 1,
  kvBuildTarget = 2,
  kvAddMorphTarget = 3,
  kvAddPC2Target = 4,
  kvReplaceMorphTarget = 5,
  kvGetChannelCount = 6,
  kvGetProgTargetCount = 7,
  kvGetTargetName = 8,
  kvSetTargetName = 9,
  kvGetChannelName = 10,
  kvSetChannelName = 11,
  kvDeleteChannel = 12,
  kvDeleteTarget = 13,
  kvSwapChannels = 14,
  kvSwapTargets = 15,
  kvGetProgTargetOffset = 16,
  kvSetProgTargetOffset = 17,
  kvGetProgTargetMultiplier = 18,
  kvSetProgTargetMultiplier = 19,
  kvGetLocalMorphMode = 20,
  kvSetLocalMorphMode = 21,
  kvGetTargetNodeName = 22,
  kvGetTargetNode = 23,
  kvStartPaint = 24,
  kvOpenPaintUI = 25,
  kvGetLocalUsePaint = 26,
  kvSetLocalUsePaint = 27,
  kvEndPaint = 28,
  kvSetPaintTempDisplay = 29,
  kvBlurPaintMask = 30,
  kvSetPaintProperty = 31,
  kvCopyPaintChannel = 32,
  kvGetIsEnabled = 33,
  kvSetIsEnabled = 34,
  kvExtractTarget = 35,
  kvGetHermiteTension = 36,
  kvSetHermiteTension = 37,
  kvGetHermiteBias = 38,
  kvSetHermiteBias = 39,
  kvGetCacheMe = 40,
  kvSetCacheMe = 41,
  kvGetPC2Point = 42,
  kvGetPC2filename = 43,
  kvsetPC2filename = 44,
  kvGetUsePC2 = 45,
  kvSetUsePC2 = 46,
  kvGetDoPreloadPC2 = 47,
  kvSetDoPreloadPC2 = 48,
  kvGetMaskThroughProg = 49,
  kvSetMaskThroughProg = 50,
  kvSetLimitToStackSelection = 51,
  kvSetLimitToArray = 52,
  kvGetLimitArray = 53,
  kvSetTargetIndexEquivalences = 54,
  kvGetTargetIndexEquivalences = 55,
  kvSetUseTargetIndexEquivalences = 56,
  kvGetUseTargetIndexEquivalences = 57,
  kvCalculateTargetIndexEquivalences = 58,
  kvTestFunction = 59,
};
// One more than the last id, since ids start at 0: 59 + 1 = 60. It is a separate constant, not
// derived from the enum, so it must be raised by hand when an id is added.
inline constexpr int kKelvaneFunctionCount = 60;

// Abstract: it carries the descriptor and the dispatch but no modifier, so the mapping from ids to
// operations stays apart from how they are carried out. KelvaneFP supplies the operations.
class IkelvaneFP : public FPMixinInterface {
 public:
  const FPInterfaceDesc* GetDesc() const override { return &KelvaneOpsDescriptor(); }

  virtual void RecacheAllTargets() = 0;
  virtual void ResetUndefCache() = 0;
  virtual void BuildTarget(INode* surfDefObject, INode* target, INode* refCopy) = 0;
  // The channel number may also be one past the last: with three channels, 4 makes a fourth and 5
  // is ignored. A null node, or one whose pipeline already depends on the modifier, adds nothing.
  virtual void AddMorphTarget(INode* target, int whichChannel) = 0;
  virtual void AddPC2Target(const std::wstring& name, int whichChannel) = 0;
  virtual void ReplaceMorphTarget(INode* target, int whichChannel, int whichTarget) = 0;
  virtual int GetChannelCount() = 0;
  virtual int GetProgTargetCount(int whichChannel) = 0;
  virtual std::wstring GetTargetName(int whichChannel, int whichtarget) = 0;
  virtual void SetTargetName(int whichChannel, int whichtarget, const std::wstring& name) = 0;
  virtual std::wstring GetChannelName(int whichChannel) = 0;
  virtual void SetChannelName(int whichChannel, const std::wstring& name) = 0;
  // Later channels move down by one: after deleting channel 2 of 4, the former 3 and 4 answer to 2
  // and 3. Delete several from the highest number down.
  virtual void DeleteChannel(int whichChannel) = 0;
  virtual void DeleteTarget(int whichChannel, int whichtarget) = 0;
  virtual void SwapChannels(int fromChannel, int toChannel) = 0;
  virtual void SwapTargets(int whichChannel, int fromTarget, int toTarget) = 0;
  virtual float GetProgTargetOffset(int whichChannel, int whichtarget) = 0;
  virtual void SetProgTargetOffset(int whichChannel, int whichtarget, float Offset) = 0;
  virtual float GetProgTargetMultiplier(int whichChannel, int whichtarget) = 0;
  virtual void SetProgTargetMultiplier(int whichChannel, int whichtarget, float Multiplier) = 0;
  // Declared ahead of GetLocalMorphMode although its id, 22, comes after 20 and 21. This does no
  // harm because the dispatcher calls operations by name in its cases; declaration order plays no
  // part in the numbering.
  virtual std::wstring GetTargetNodeName(int whichChannel, int whichtarget) = 0;
  virtual INode* GetTargetNode(int whichChannel, int whichtarget) = 0;
  virtual int GetLocalMorphMode(int whichChannel, int whichtarget) = 0;
  virtual void SetLocalMorphMode(int whichChannel, int whichtarget, int Value) = 0;
  virtual void StartPaint(int whichChannel, int whichtarget, INode* paintTarget) = 0;
  virtual void OpenPaintUI() = 0;
  virtual int GetLocalUsePaint(int whichChannel, int whichtarget) = 0;
  virtual void SetLocalUsePaint(int whichChannel, int whichtarget, int Value) = 0;
  virtual void EndPaint() = 0;
  virtual void SetPaintTempDisplay(int whichChannel, int whichtarget, int Value) = 0;
  virtual void BlurPaintMask(INode* InMesh, int whichChannel, int whichtarget) = 0;
  virtual void SetPaintProperty(int whichProp, int value) = 0;
  virtual void CopyPaintChannel(int fromChannel, int fromTarget, int toChannel, int toTarget) = 0;
  virtual int GetIsEnabled(int whichChannel, int whichtarget) = 0;
  virtual void SetIsEnabled(int whichChannel, int whichtarget, int Value) = 0;
  virtual void ExtractTarget(INode* refCopy, int whichChannel, int whichtarget) = 0;
  virtual float GetHermiteTension(int whichChannel) = 0;
  virtual void SetHermiteTension(int whichChannel, float Offset) = 0;
  virtual float GetHermiteBias(int whichChannel) = 0;
  virtual void SetHermiteBias(int whichChannel, float Offset) = 0;
  virtual int GetCacheMe(int whichChannel, int whichtarget) = 0;
  virtual void SetCacheMe(int whichChannel, int whichtarget, int value) = 0;
  virtual Point3 GetPC2Point(int whichChannel, int whichtarget, int sample, int index) = 0;
  virtual std::wstring GetPC2filename(int whichChannel, int whichtarget) = 0;
  virtual void setPC2filename(int whichChannel, int whichtarget, const std::wstring& name) = 0;
  virtual int GetUsePC2(int whichChannel, int whichtarget) = 0;
  virtual void SetUsePC2(int whichChannel, int whichtarget, int value) = 0;
  virtual int GetDoPreloadPC2(int whichChannel, int whichtarget) = 0;
  virtual void SetDoPreloadPC2(int whichChannel, int whichtarget, int value) = 0;
  virtual int GetMaskThroughProg(int whichChannel) = 0;
  virtual void SetMaskThroughProg(int whichChannel, int value) = 0;
  virtual void SetLimitToStackSelection() = 0;
  virtual void SetLimitToArray(Tab<int>& VertIndexLimitArray) = 0;
  virtual void GetLimitArray(Tab<int>& ArrayByReference) = 0;
  // The entries are 1-based vertex numbers, stored 0-based. When the conversion yields no table,
  // the target keeps its old table and count.
  virtual void SetTargetIndexEquivalences(int whichChannel, int whichtarget, Tab<int>& VertArray) = 0;
  // The caller's array is replaced as a whole when the target exists and left untouched when it
  // does not, so clear it first if stale contents matter.
  virtual void GetTargetIndexEquivalences(int whichChannel, int whichtarget, Tab<int>& ArrayByReference) = 0;
  virtual void SetUseTargetIndexEquivalences(int whichChannel, int whichtarget, int value) = 0;
  virtual int GetUseTargetIndexEquivalences(int whichChannel, int whichtarget) = 0;
  virtual void CalculateTargetIndexEquivalences(INode* MatchNode, Tab<int>& ArrayByReference) = 0;
  virtual void TestFunction(int whichChannel, int value) = 0;

 protected:
  // Switches on fid as a 16-bit signed number: outside 0..59 returns FPS_NO_SUCH_FUNCTION
  // and touches nothing; otherwise reads the arguments by position, calls the operation,
  // stores its result with the descriptor's type and returns FPS_OK. The argument list is
  // trusted (see CallFunctionByName for the checked road).
  FPStatus _dispatch_fn(FunctionID fid, TimeValue t, FPValue& result, FPParams* p) override;
};
