/*
 * Keeps the modifier's channel and target records reachable for the host and passes the behaviour
 * itself on to an installed table of functions. Reference indices are resolved through
 * targetRefCounts, a cached copy of the target list sizes, so RecountTargetReferences has to run
 * after the lists change and before references are looked up again. Evaluation, display,
 * notification, editing and interface calls each test their table entry first and fall back to a
 * neutral result when it is null. Uniform weight lists are served from a small per-modifier cache.
 */
#include "model/kelvane.h"

#include <bit>
#include <cstdint>

#include "host/box3.h"
#include "host/node.h"
#include "model/kelvane_behaviour.h"
#include "model/string_resources.h"
#include "params/param_description.h"

namespace {
// A function-local static is constructed on first use, so installing works even from another
// file's static initialisation. The table is shared by all modifiers, and its entries start out
// null.
KelvaneBehaviour& Behaviour() {
  static KelvaneBehaviour behaviour;
  return behaviour;
}
}  // namespace

void InstallKelvaneBehaviour(const KelvaneBehaviour& behaviour) { Behaviour() = behaviour; }
const KelvaneBehaviour& InstalledKelvaneBehaviour() { return Behaviour(); }

kelvane::kelvane() { ReplaceReference(0, CreateParameterBlock2(&KelvaneParamDescription(), this)); }

kelvane::~kelvane() {
  // The pointer is saved first because dropping the references can clear pblock2 through
  // SetReference, and the block still has to be deleted.
  IParamBlock2* block = pblock2;
  DeleteAllRefs();
  delete block;
}

const wchar_t* kelvane::GetClassName() const { return GetString(IDS_CLASS_NAME); }

vLocalMeshData* kelvane::TargetAt(int whichChannel, int whichTarget) const {
  kVaneLocalData* channel = ChannelAt(whichChannel);
  if (!channel || whichTarget < 1 || whichTarget > channel->ProgTargs.Count()) return nullptr;
  return channel->ProgTargs[whichTarget - 1];
}

kVaneLocalData* kelvane::ChannelAt(int whichChannel) const {
  if (whichChannel < 1 || whichChannel > LDL.Count()) return nullptr;
  return LDL[whichChannel - 1];
}

int kelvane::TargetReferenceIndex(int channel, int position) const {
  // Index 0 belongs to the parameter block, so targets start at 1. With counts {2, 3}, channel 1
  // and position 1 (both 0-based) give 1 + 2 + 1 = 4.
  int index = 1;
  for (int c = 0; c < channel && c < targetRefCounts.Count(); ++c) index += targetRefCounts[c];
  return index + position;
}

namespace {
// The target that reference index i names, walking the counts channel by channel.
vLocalMeshData* TargetForReference(const kelvane& m, int i) {
  if (i < 1) return nullptr;
  int first = 1;
  for (int c = 0; c < m.targetRefCounts.Count(); ++c) {
    const int count = m.targetRefCounts[c];
    if (i < first + count) {
      // The counts can run ahead of the lists, for example while a scene loads, so both the
      // channel and the position are checked. With counts {2, 3}, index 4 passes the first
      // channel, then first is 3 and k is 1.
      if (c >= m.LDL.Count()) return nullptr;
      const int k = i - first;
      kVaneLocalData* channel = m.LDL[c];
      return k < channel->ProgTargs.Count() ? channel->ProgTargs[k] : nullptr;
    }
    first += count;
  }
  return nullptr;
}
}  // namespace

ReferenceTarget* kelvane::GetReference(int i) {
  if (i == 0) return pblock2;
  vLocalMeshData* target = TargetForReference(*this, i);
  return target ? target->targetNode : nullptr;
}

void kelvane::SetReference(int i, ReferenceTarget* rtarg) {
  if (i == 0) {
    pblock2 = dynamic_cast<IParamBlock2*>(rtarg);
    return;
  }
  // An index that resolves to no target is ignored, and an object that is not an INode clears the
  // target's node.
  if (vLocalMeshData* target = TargetForReference(*this, i)) target->targetNode = dynamic_cast<INode*>(rtarg);
}

int kelvane::RecountTargetReferences() {
  targetRefCounts.SetCount(LDL.Count());
  int total = 0;
  for (int c = 0; c < LDL.Count(); ++c) {
    targetRefCounts[c] = LDL[c]->ProgTargs.Count();
    total += targetRefCounts[c];
  }
  numTargetRefs = total;
  return LDL.Count();
}

Animatable* kelvane::SubAnim(int i) { return i == 0 ? pblock2 : nullptr; }

const wchar_t* kelvane::SubAnimName(int i) const { return i == 0 ? GetString(IDS_PARAMS) : nullptr; }

IParamBlock2* kelvane::GetParamBlockByID(BlockID id) { return pblock2 && pblock2->ID() == id ? pblock2 : nullptr; }

ReferenceTarget* kelvane::Clone(RemapDir& remap) {
  auto* copy = new kelvane();
  // The constructor already gave the copy a default block; it is remembered here and deleted once
  // the cloned block has taken slot 0.
  IParamBlock2* oldBlock = copy->pblock2;
  copy->ReplaceReference(0, remap.CloneRef(pblock2));
  delete oldBlock;
  BaseClone(this, copy, remap);
  for (int c = 0; c < LDL.Count(); ++c) copy->LDL.Append(LDL[c]->CloneChannel());
  if (modifierReferenceCopy) copy->modifierReferenceCopy = modifierReferenceCopy->CloneRecord();
  // The counts must be in place before the loop below, since TargetReferenceIndex and SetReference
  // find the targets through them.
  copy->numTargetRefs = numTargetRefs;
  copy->targetRefCounts = targetRefCounts;
  copy->edgeWeightA1 = edgeWeightA1;
  copy->edgeWeightA2 = edgeWeightA2;
  copy->edgeWeightB2 = edgeWeightB2;
  copy->edgeWeightB1 = edgeWeightB1;
  // The cloned targets name the same nodes; register the copy as their dependent.
  for (int c = 0; c < copy->LDL.Count(); ++c) {
    for (int k = 0; k < copy->LDL[c]->ProgTargs.Count(); ++k) {
      vLocalMeshData* target = copy->LDL[c]->ProgTargs[k];
      INode* node = target->targetNode;
      // Emptied first so that slot reads as null and ReplaceReference does not treat the node as a
      // reference the copy already holds.
      target->targetNode = nullptr;
      copy->ReplaceReference(copy->TargetReferenceIndex(c, k), node);
    }
  }
  return copy;
}

void kelvane::ModifyObject(TimeValue t, ModContext& mc, ObjectState* os, INode* node) {
  if (Behaviour().modifyObject) Behaviour().modifyObject(*this, t, mc, os, node);
}

Interval kelvane::LocalValidity(TimeValue t) {
  return Behaviour().localValidity ? Behaviour().localValidity(*this, t) : Modifier::LocalValidity(t);
}

ChannelMask kelvane::ChannelsUsed() {
  return TOPO_CHANNEL | GEOM_CHANNEL | TEXMAP_CHANNEL | SELECT_CHANNEL | SUBSEL_TYPE_CHANNEL | VERTCOLOR_CHANNEL;
}

ChannelMask kelvane::ChannelsChanged() { return GEOM_CHANNEL | TEXMAP_CHANNEL | VERTCOLOR_CHANNEL; }

Class_ID kelvane::InputType() { return defObjectClassID; }

int kelvane::Display(TimeValue t, INode* inode, ViewExp* vpt, int flags, ModContext* mc) {
  return Behaviour().display ? Behaviour().display(*this, t, inode, vpt, flags, mc) : 0;
}

// The viewport aids never enlarge the object's bounds: the box is empty.
void kelvane::GetWorldBoundBox(TimeValue, INode*, ViewExp*, Box3& box, ModContext*) { box.Init(); }

RefResult kelvane::NotifyRefChanged(const Interval&, ReferenceTarget* hTarget, PartID&, RefMessage message, bool) {
  return Behaviour().notifyRefChanged ? Behaviour().notifyRefChanged(*this, hTarget, message) : REF_SUCCEED;
}

void kelvane::BeginEditParams(IObjParam* ip, unsigned long flags, Animatable* prev) {
  if (Behaviour().beginEditParams) Behaviour().beginEditParams(*this, ip, flags, prev);
}

void kelvane::EndEditParams(IObjParam* ip, unsigned long flags, Animatable* next) {
  if (Behaviour().endEditParams) Behaviour().endEditParams(*this, ip, flags, next);
}

void kelvane::RefreshDataFeedback() {
  if (Behaviour().refreshDataFeedback) Behaviour().refreshDataFeedback(*this);
}

void* kelvane::GetInterface(unsigned long id) {
  return Behaviour().interfaceByNumber ? Behaviour().interfaceByNumber(*this, id) : nullptr;
}

FPMixinInterface* kelvane::GetInterface(Interface_ID id) {
  return Behaviour().interfaceById ? Behaviour().interfaceById(*this, id) : nullptr;
}

SharedTab<float> kelvane::UnpaintedMask(int n) { return UniformWeights(n, 1.0f); }

namespace {
Tab<float> Filled(int n, float value) {
  Tab<float> filled;
  filled.SetCount(n);
  filled.Fill(value);
  return filled;
}

// Comparing bits keeps 0.0 and -0.0 apart and lets a NaN match itself, so repeated NaN requests
// reuse one table.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
}  // namespace

SharedTab<float> kelvane::UniformWeights(int n, float value) {
  if (n <= 0) return {};
  for (SharedTab<float>& table : uniformTables_) {
    // Reading entry 0 is valid because counts of zero or below returned earlier, so no stored
    // table is empty.
    if (!SameBits(table.tab()[0], value)) continue;
    // A different count replaces the table instead of adding one: asking for 4, 6 and 4 values of
    // 1.0 builds three times but keeps one entry.
    if (table.Count() != n) table = Filled(n, value);
    return table;
  }
  uniformTables_.emplace_back(Filled(n, value));
  return uniformTables_.back();
}
