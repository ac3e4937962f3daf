/*
 * Keeps makers and targets linked in both directions, and sends changes up through the dependents.
 * ReplaceReference updates a slot and the target's dependent list together, while the deletion
 * paths clear slots directly through SetReference. NotifyDependents and DoEnumDependents walk the
 * graph with a work list and a seen set, so cycles end and shared makers are handled once.
 */
#include "host/reference.h"

#include <algorithm>
#include <unordered_set>

#include "host/function_publishing.h"

FPMixinInterface* Animatable::GetInterface(Interface_ID) { return nullptr; }

ReferenceMaker::~ReferenceMaker() = default;

RefResult ReferenceMaker::NotifyRefChanged(const Interval&, ReferenceTarget*, PartID&, RefMessage, bool) { return REF_SUCCEED; }

// The slot is stored before the check for other holders, so the scan sees the new state. If slots
// 0 and 1 both hold A, replacing slot 0 keeps the registration and replacing slot 1 then removes
// it.
RefResult ReferenceMaker::ReplaceReference(int i, ReferenceTarget* t) {
  if (i < 0 || i >= NumRefs()) return REF_FAIL;
  ReferenceTarget* old = GetReference(i);
  if (old == t) return REF_SUCCEED;
  SetReference(i, t);
  if (old) {
    // Unregister only when no other slot still holds the old target.
    bool stillHeld = false;
    for (int k = 0; k < NumRefs() && !stillHeld; ++k) stillHeld = GetReference(k) == old;
    if (!stillHeld) old->RemoveDependent(this);
  }
  if (t) t->AddDependent(this);
  return REF_SUCCEED;
}

void ReferenceMaker::DeleteAllRefs() {
  for (int i = 0; i < NumRefs(); ++i) DeleteReference(i);
}

ReferenceTarget::~ReferenceTarget() {
  // Makers that still hold this target lose it; they must not see a dangling pointer.
  const std::vector<ReferenceMaker*> makers = dependents_;
  for (ReferenceMaker* m : makers)
    for (int i = 0; i < m->NumRefs(); ++i)
      if (m->GetReference(i) == this) m->SetReference(i, nullptr);
}

// A maker is listed once however many of its slots hold this target, which is why one
// RemoveDependent is enough.
void ReferenceTarget::AddDependent(ReferenceMaker* m) {
  if (std::find(dependents_.begin(), dependents_.end(), m) == dependents_.end()) dependents_.push_back(m);
}

void ReferenceTarget::RemoveDependent(ReferenceMaker* m) {
  dependents_.erase(std::remove(dependents_.begin(), dependents_.end(), m), dependents_.end());
}

RefResult ReferenceTarget::NotifyDependents(const Interval& changeInt, PartID partID, RefMessage message, bool propagate) {
  std::unordered_set<ReferenceMaker*> seen;
  std::vector<std::pair<ReferenceMaker*, ReferenceTarget*>> work;
  for (ReferenceMaker* m : dependents_) work.emplace_back(m, this);
  while (!work.empty()) {
    auto [maker, from] = work.back();
    work.pop_back();
    // If A and B both depend on this target and C depends on both, C is told once, with B as the
    // sender, because the last entry is taken first.
    if (!seen.insert(maker).second) continue;
    // A fresh copy for each maker, since NotifyRefChanged takes it by reference and may alter it.
    PartID part = partID;
    if (message == REFMSG_TEST_DEPENDENCY) maker->SetAFlag(A_DEPENDENCY_TEST);
    const RefResult r = maker->NotifyRefChanged(changeInt, from, part, message, propagate);
    // REF_STOP ends only this branch; makers already queued are still told.
    if (r == REF_STOP || !propagate) continue;
    if (auto* target = dynamic_cast<ReferenceTarget*>(maker))
      for (ReferenceMaker* next : target->dependents_) work.emplace_back(next, target);
  }
  return REF_SUCCEED;
}

void ReferenceTarget::DoEnumDependents(DependentEnumProc* dep) {
  std::unordered_set<ReferenceMaker*> seen;
  // Pushed in reverse so that taking from the back visits dependents in the order they registered.
  std::vector<ReferenceMaker*> work(dependents_.rbegin(), dependents_.rend());
  while (!work.empty()) {
    ReferenceMaker* m = work.back();
    work.pop_back();
    if (!seen.insert(m).second) continue;
    const int r = dep->proc(m);
    if (r == DEP_ENUM_HALT) return;
    if (r == DEP_ENUM_SKIP) continue;
    if (auto* target = dynamic_cast<ReferenceTarget*>(m))
      work.insert(work.end(), target->dependents_.rbegin(), target->dependents_.rend());
  }
}

void ReferenceTarget::NotifyTargetDeleted() {
  // A copy, because RemoveDependent edits dependents_ during the loop. Each maker gets the message
  // while its slots still hold the target.
  const std::vector<ReferenceMaker*> makers = dependents_;
  for (ReferenceMaker* m : makers) {
    PartID part = PART_ALL;
    m->NotifyRefChanged(FOREVER, this, part, REFMSG_TARGET_DELETED, true);
    for (int i = 0; i < m->NumRefs(); ++i)
      if (m->GetReference(i) == this) m->SetReference(i, nullptr);
    RemoveDependent(m);
  }
}

ReferenceTarget* RemapDir::CloneRef(ReferenceTarget* oldTarg) {
  if (!oldTarg) return nullptr;
  if (ReferenceTarget* found = FindMapping(oldTarg)) return found;
  ReferenceTarget* copy = oldTarg->Clone(*this);
  // A null clone is not recorded, so a later request calls Clone again.
  if (copy) AddEntry(oldTarg, copy);
  return copy;
}

void RemapDir::AddEntry(ReferenceTarget* oldTarg, ReferenceTarget* newTarg) { map_.emplace_back(oldTarg, newTarg); }

ReferenceTarget* RemapDir::FindMapping(ReferenceTarget* oldTarg) const {
  for (const auto& [o, n] : map_)
    if (o == oldTarg) return n;
  return nullptr;
}
