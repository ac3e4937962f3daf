/*
 * Carries out the script operations on one modifier. A call comes in through the dispatcher
 * inherited from IkelvaneFP or directly through an override, which typically looks up a channel or
 * target of mod_ and then reads or changes the record it finds. The class declares no data of its
 * own beyond that reference, so the effect of one call reaches the next through the modifier's
 * lists. AddMorphTarget, DeleteChannel and DeleteTarget also recount the target references, which
 * later reference indices rely on.
 */
#pragma once
// The modifier's implementation of "KelvaneOps". It lives as a member object of the
// modifier (kelvane::publishedInterface) and acts on the modifier it was made for.
#include "model/kelvane.h"
#include "model/trace.h"
#include "script/ikelvane_fp.h"

class KelvaneFP : public IkelvaneFP {
 public:
  explicit KelvaneFP(kelvane& mod) : mod_(mod) {}
  // Gives mutable access even from a const interface, because constness does not extend through
  // the reference member.
  kelvane& Owner() const { return mod_; }

  // Only marks each target by setting recacheRequested to 1; no mesh is read during the call.
  void RecacheAllTargets() override;
  void ResetUndefCache() override;
  void BuildTarget(INode* surfDefObject, INode* target, INode* refCopy) override;
  // The record is appended first and the node attached afterwards through ReplaceReference, whose
  // index depends on the record already being in the list.
  void AddMorphTarget(INode* target, int whichChannel) override;
  void AddPC2Target(const std::wstring& name, int whichChannel) override;
  void ReplaceMorphTarget(INode* target, int whichChannel, int whichTarget) override;
  int GetChannelCount() override;
  int GetProgTargetCount(int whichChannel) override;
  std::wstring GetTargetName(int whichChannel, int whichtarget) override;
  void SetTargetName(int whichChannel, int whichtarget, const std::wstring& name) override;
  std::wstring GetChannelName(int whichChannel) override;
  void SetChannelName(int whichChannel, const std::wstring& name) override;
  // Releases the node of each target while the channel is still in the list, because reference
  // indices are computed from positions; the channel and its entry in targetRefCounts go
  // afterwards.
  void DeleteChannel(int whichChannel) override;
  void DeleteTarget(int whichChannel, int whichtarget) override;
  void SwapChannels(int fromChannel, int toChannel) override;
  // Both numbers must name targets of the same channel, or nothing moves. References are not
  // recounted, as the number of targets per channel stays the same.
  void SwapTargets(int whichChannel, int fromTarget, int toTarget) override;
  float GetProgTargetOffset(int whichChannel, int whichtarget) override;
  void SetProgTargetOffset(int whichChannel, int whichtarget, float Offset) override;
  float GetProgTargetMultiplier(int whichChannel, int whichtarget) override;
  void SetProgTargetMultiplier(int whichChannel, int whichtarget, float Multiplier) override;
  std::wstring GetTargetNodeName(int whichChannel, int whichtarget) override;
  INode* GetTargetNode(int whichChannel, int whichtarget) override;
  int GetLocalMorphMode(int whichChannel, int whichtarget) override;
  void SetLocalMorphMode(int whichChannel, int whichtarget, int Value) override;
  void StartPaint(int whichChannel, int whichtarget, INode* paintTarget) override;
  void OpenPaintUI() override;
  int GetLocalUsePaint(int whichChannel, int whichtarget) override;
  void SetLocalUsePaint(int whichChannel, int whichtarget, int Value) override;
  void EndPaint() override;
  void SetPaintTempDisplay(int whichChannel, int whichtarget, int Value) override;
  void BlurPaintMask(INode* InMesh, int whichChannel, int whichtarget) override;
  void SetPaintProperty(int whichProp, int value) override;
  void CopyPaintChannel(int fromChannel, int fromTarget, int toChannel, int toTarget) override;
  int GetIsEnabled(int whichChannel, int whichtarget) override;
  void SetIsEnabled(int whichChannel, int whichtarget, int Value) override;
  void ExtractTarget(INode* refCopy, int whichChannel, int whichtarget) override;
  float GetHermiteTension(int whichChannel) override;
  void SetHermiteTension(int whichChannel, float Offset) override;
  float GetHermiteBias(int whichChannel) override;
  void SetHermiteBias(int whichChannel, float Offset) override;
  int GetCacheMe(int whichChannel, int whichtarget) override;
  void SetCacheMe(int whichChannel, int whichtarget, int value) override;
  Point3 GetPC2Point(int whichChannel, int whichtarget, int sample, int index) override;
  std::wstring GetPC2filename(int whichChannel, int whichtarget) override;
  void setPC2filename(int whichChannel, int whichtarget, const std::wstring& name) override;
  int GetUsePC2(int whichChannel, int whichtarget) override;
  void SetUsePC2(int whichChannel, int whichtarget, int value) override;
  int GetDoPreloadPC2(int whichChannel, int whichtarget) override;
  void SetDoPreloadPC2(int whichChannel, int whichtarget, int value) override;
  int GetMaskThroughProg(int whichChannel) override;
  void SetMaskThroughProg(int whichChannel, int value) override;
  void SetLimitToStackSelection() override;
  void SetLimitToArray(Tab<int>& VertIndexLimitArray) override;
  void GetLimitArray(Tab<int>& ArrayByReference) override;
  void SetTargetIndexEquivalences(int whichChannel, int whichtarget, Tab<int>& VertArray) override;
  void GetTargetIndexEquivalences(int whichChannel, int whichtarget, Tab<int>& ArrayByReference) override;
  void SetUseTargetIndexEquivalences(int whichChannel, int whichtarget, int value) override;
  int GetUseTargetIndexEquivalences(int whichChannel, int whichtarget) override;
  void CalculateTargetIndexEquivalences(INode* MatchNode, Tab<int>& ArrayByReference) override;
  void TestFunction(int whichChannel, int value) override;

 private:
  // The DebugOn-gated trace of this call.
  Tracer Trace() const;

  // Bound for life: a reference member cannot be pointed at another modifier, so each modifier
  // needs its own object and has to outlive it.
  kelvane& mod_;
};

// The interface of a modifier, made on first request.
KelvaneFP& PublishedInterfaceOf(kelvane& mod);
// kelvane::GetInterface by id: the published interface for KELVANE_FP_INTERFACE_ID, else nullptr.
FPMixinInterface* KelvaneInterfaceById(kelvane& mod, Interface_ID id);

// Texts of the string getters for numbers that name nothing.
inline constexpr const wchar_t* kInvalidChannelIndex = L"Invalid Channel Index";
// Also the answer when the channel is valid but has no targets at all.
inline constexpr const wchar_t* kInvalidTargetIndex = L"Invalid Target Index";
// The text for a target number pair that names no target: the channel is tested first.
std::wstring InvalidIndexText(const kelvane& mod, int whichChannel);
