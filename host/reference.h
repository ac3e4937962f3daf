#pragma once
// Animatables, references and dependents.
//
// A ReferenceMaker holds numbered references to ReferenceTargets; a target knows its
// makers as its dependents and tells them of changes. ReplaceReference keeps both sides
// in step; SetReference is the maker's own raw store that the host calls.
#include <cstdint>
#include <vector>

#include "host/class_id.h"
#include "host/interval.h"

using RefMessage = uint32_t;
using PartID = uint32_t;

inline constexpr RefMessage REFMSG_TARGET_DELETED = 0x20;
inline constexpr RefMessage REFMSG_CHANGE = 0x50;
inline constexpr PartID PART_TOPO = 1 << 0;
inline constexpr PartID PART_GEOM = 1 << 1;
inline constexpr RefMessage REFMSG_BEGIN_EDIT = 0x90;
inline constexpr RefMessage REFMSG_END_EDIT = 0xA0;
inline constexpr RefMessage REFMSG_MOD_DISPLAY_ON = 0xF2;
inline constexpr RefMessage REFMSG_MOD_DISPLAY_OFF = 0xF3;
// Dependency test: every maker the message reaches gets A_DEPENDENCY_TEST set by the host
// before its NotifyRefChanged runs (see ReferenceTarget::NotifyDependents).
inline constexpr RefMessage REFMSG_TEST_DEPENDENCY = 0x107;
inline constexpr PartID PART_ALL = 0x800037FF;

enum RefResult { REF_FAIL = 0, REF_SUCCEED = 1, REF_DONTCARE = 2, REF_STOP = 3 };

// Animatable flag bits.
inline constexpr uint32_t A_MOD_BEING_EDITED = 0x40;
inline constexpr uint32_t A_DEPENDENCY_TEST = 0x04000000;

class ReferenceTarget;
class RemapDir;
class Interface;
using IObjParam = Interface;
class IParamBlock2;
class FPMixinInterface;
class Interface_ID;

class Animatable {
 public:
  virtual ~Animatable() = default;
  void SetAFlag(uint32_t mask) { aflag_ |= mask; }
  void ClearAFlag(uint32_t mask) { aflag_ &= ~mask; }
  bool TestAFlag(uint32_t mask) const { return (aflag_ & mask) != 0; }
  virtual Class_ID ClassID() const { return Class_ID(); }
  virtual SClass_ID SuperClassID() const { return REF_TARGET_CLASS_ID; }
  virtual int NumSubs() { return 0; }
  virtual Animatable* SubAnim(int) { return nullptr; }
  // An interface of the object by its number, or nullptr when it has none of that number.
  virtual void* GetInterface(unsigned long) { return nullptr; }

  // Editing in the command panel (host/command_panel.h): BeginEditParams when the object
  // becomes the one edited, EndEditParams when another takes its place. No-ops here.
  virtual void BeginEditParams(IObjParam*, unsigned long /*flags*/, Animatable* /*prev*/) {}
  virtual void EndEditParams(IObjParam*, unsigned long /*flags*/, Animatable* /*next*/) {}
  // The object's parameter block with the given block id, or nullptr (none here).
  virtual IParamBlock2* GetParamBlockByID(short /*id*/) { return nullptr; }
  // A function-published interface the object implements, or nullptr (none here).
  virtual FPMixinInterface* GetInterface(Interface_ID id);

 private:
  uint32_t aflag_ = 0;
};

// A maker drops its references in its own destructor (DeleteAllRefs), while its
// NumRefs and GetReference still answer.
class ReferenceMaker : public Animatable {
 public:
  ~ReferenceMaker() override;
  virtual int NumRefs() { return 0; }
  virtual ReferenceTarget* GetReference(int) { return nullptr; }
  // Raw store of reference i; called by ReplaceReference and by the host.
  virtual void SetReference(int, ReferenceTarget*) {}
  virtual RefResult NotifyRefChanged(const Interval& changeInt, ReferenceTarget* hTarget, PartID& partID, RefMessage message,
                                     bool propagate);

  // Makes t reference i: unregisters this maker from the old target, stores the new one,
  // registers with it. Returns REF_SUCCEED.
  RefResult ReplaceReference(int i, ReferenceTarget* t);
  RefResult DeleteReference(int i) { return ReplaceReference(i, nullptr); }
  // Drops every reference, through SetReference(i, nullptr).
  void DeleteAllRefs();

 private:
  friend class ReferenceTarget;
};

// What a dependent enumeration callback returns.
inline constexpr int DEP_ENUM_CONTINUE = 0;
inline constexpr int DEP_ENUM_HALT = 1;
inline constexpr int DEP_ENUM_SKIP = 2;

class DependentEnumProc {
 public:
  virtual ~DependentEnumProc() = default;
  virtual int proc(ReferenceMaker* rmaker) = 0;
};

class ReferenceTarget : public ReferenceMaker {
 public:
  ReferenceTarget() = default;
  // A copy starts with no dependents: who depends on the original is not copied.
  ReferenceTarget(const ReferenceTarget&) : ReferenceMaker() {}
  ReferenceTarget& operator=(const ReferenceTarget&) = delete;
  ~ReferenceTarget() override;

  // Tells every dependent of a change; with propagate, dependents that are targets pass
  // it on to their own dependents. REFMSG_TEST_DEPENDENCY sets A_DEPENDENCY_TEST on every
  // maker it reaches, so a caller can ask whether a maker depends on this target: clear the
  // maker's flag, send the message, test the flag.
  RefResult NotifyDependents(const Interval& changeInt, PartID partID, RefMessage message, bool propagate = true);
  // Visits the dependents depth first, each once. The callback may skip a branch or halt.
  void DoEnumDependents(DependentEnumProc* dep);
  // Tells the makers that reference this target that it is going away, and clears their
  // references to it. The scene calls it before deleting a node.
  void NotifyTargetDeleted();
  const std::vector<ReferenceMaker*>& Dependents() const { return dependents_; }

  // A copy for cloning; targets that cannot be cloned return nullptr.
  virtual ReferenceTarget* Clone(RemapDir&) { return nullptr; }
  void BaseClone(ReferenceTarget*, ReferenceTarget*, RemapDir&) {}

 private:
  friend class ReferenceMaker;
  void AddDependent(ReferenceMaker* m);
  void RemoveDependent(ReferenceMaker* m);
  std::vector<ReferenceMaker*> dependents_;
};

// Maps originals to their clones during one copy, so shared targets are cloned once.
class RemapDir {
 public:
  ReferenceTarget* CloneRef(ReferenceTarget* oldTarg);
  void AddEntry(ReferenceTarget* oldTarg, ReferenceTarget* newTarg);
  ReferenceTarget* FindMapping(ReferenceTarget* oldTarg) const;

 private:
  std::vector<std::pair<ReferenceTarget*, ReferenceTarget*>> map_;
};
