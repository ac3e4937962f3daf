#pragma once
// The modifier stack of one node: a base object and the modifiers applied to it, bottom
// first (modifier 0 is applied to the base object, the last one sees everything below).
// Each slot has its own modifier context, which the derived object owns.
#include <memory>
#include <vector>

#include "host/modifier.h"
#include "host/object.h"

class IDerivedObject : public Object {
 public:
  explicit IDerivedObject(Object* base);
  ~IDerivedObject() override;

  Class_ID ClassID() const override { return derivObjClassID; }
  SClass_ID SuperClassID() const override { return GEN_DERIVOB_CLASS_ID; }
  Object* CloneObject() const override { return nullptr; }  // stacks are not copied as objects

  int NumRefs() override { return 1 + static_cast<int>(mods_.size()); }
  ReferenceTarget* GetReference(int i) override;
  void SetReference(int i, ReferenceTarget* t) override;

  // The object below the stack: a base object or another derived object. Owned.
  Object* GetObjRef() { return base_; }
  int NumModifiers() const { return static_cast<int>(mods_.size()); }
  Modifier* GetModifier(int i) { return mods_[static_cast<size_t>(i)]; }
  ModContext* GetModContext(int i) { return contexts_[static_cast<size_t>(i)].get(); }
  // Adds a modifier on top of the stack (not owned; modifiers may be instanced).
  void AddModifier(Modifier* mod);
  void DeleteModifier(int i);

  // Evaluates the stack at t: a fresh copy of the base object's state, run through every
  // modifier in order. The returned object belongs to the caller. `reuse`, when given, is a
  // result of an earlier evaluation that the call takes over: the copy is made in its storage
  // when it is of the base object's class, and it is deleted otherwise. When `reuse` is this
  // stack's last result, no modifier of the stack changes topology and the base object has
  // not announced a topology change (REFMSG_CHANGE with PART_TOPO) since, the copy keeps the
  // topology it holds: whoever edits a base object's topology in place notifies.
  Object* EvalCopy(TimeValue t, INode* node, Object* reuse = nullptr) { return EvalCopy(t, node, NumModifiers(), reuse); }
  // The same through the first modifierCount modifiers of this stack only (all of the
  // stacks below it), as the object arrives at modifier slot modifierCount.
  Object* EvalCopy(TimeValue t, INode* node, int modifierCount, Object* reuse = nullptr);

  RefResult NotifyRefChanged(const Interval& changeInt, ReferenceTarget* hTarget, PartID& partID, RefMessage message,
                             bool propagate) override;

 private:
  // The base object's state in `reuse`'s storage when it can hold it, else in a new copy.
  Object* CopyOfBase(Object* reuse);
  // Whether the objects modifiers [0, count) pass on keep the base object's topology.
  bool ModifiersKeepTopology(size_t count) const;

  Object* base_ = nullptr;
  // The last result, while it holds the base object's topology as it is now.
  const Object* resultWithBaseTopology_ = nullptr;
  std::vector<Modifier*> mods_;
  std::vector<std::unique_ptr<ModContext>> contexts_;
};
