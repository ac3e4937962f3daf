/*
 * Evaluates a modifier stack: EvalCopy starts from a copy of the base, or from the result of the
 * derived object below, and runs the modifiers over it in order, converting it where a modifier
 * needs another type. An earlier result passed as reuse is taken over: it is either refilled or
 * deleted. resultWithBaseTopology_ remembers a result whose topology still equals the base's, so
 * CopyOfBase can leave that channel out when the same object comes back.
 */
#include "host/derived_object.h"

#include <algorithm>

IDerivedObject::IDerivedObject(Object* base) { ReplaceReference(0, base); }

IDerivedObject::~IDerivedObject() {
  // Saved first, because dropping reference 0 can reset base_ through SetReference.
  Object* base = base_;
  DeleteAllRefs();
  if (base) base->DeleteThis();
}

ReferenceTarget* IDerivedObject::GetReference(int i) {
  if (i == 0) return base_;
  if (i > 0 && i <= NumModifiers()) return mods_[static_cast<size_t>(i - 1)];
  return nullptr;
}

void IDerivedObject::SetReference(int i, ReferenceTarget* t) {
  resultWithBaseTopology_ = nullptr;
  if (i == 0) base_ = dynamic_cast<Object*>(t);
  else if (i > 0 && i <= NumModifiers()) mods_[static_cast<size_t>(i - 1)] = dynamic_cast<Modifier*>(t);
}

void IDerivedObject::AddModifier(Modifier* mod) {
  // The empty slot comes first because SetReference ignores indices above NumModifiers(). With two
  // modifiers present, the new one becomes reference 3 and lands in mods_[2].
  mods_.push_back(nullptr);
  contexts_.push_back(std::make_unique<ModContext>());
  ReplaceReference(NumModifiers(), mod);
}

void IDerivedObject::DeleteModifier(int i) {
  if (i < 0 || i >= NumModifiers()) return;
  DeleteReference(i + 1);
  mods_.erase(mods_.begin() + i);
  contexts_.erase(contexts_.begin() + i);
}

RefResult IDerivedObject::NotifyRefChanged(const Interval&, ReferenceTarget* hTarget, PartID& partID, RefMessage message, bool) {
  if (hTarget == base_ && message == REFMSG_CHANGE && (partID & PART_TOPO)) resultWithBaseTopology_ = nullptr;
  return REF_SUCCEED;
}

Object* IDerivedObject::CopyOfBase(Object* reuse) {
  const ChannelMask unchanged = reuse && reuse == resultWithBaseTopology_ ? TOPO_CHANNEL : 0;
  // Forgotten until EvalCopy finishes, so an evaluation that stops early leaves no claim about an
  // object that was changed or deleted.
  resultWithBaseTopology_ = nullptr;
  if (reuse && reuse != base_ && reuse->CopyChangedFrom(*base_, unchanged)) return reuse;
  if (reuse && reuse != base_) reuse->DeleteThis();
  return base_->CloneObject();
}

bool IDerivedObject::ModifiersKeepTopology(size_t count) const {
  for (size_t i = 0; i < count; ++i)
    if (mods_[i] && (mods_[i]->ChannelsChanged() & TOPO_CHANNEL)) return false;
  return true;
}

Object* IDerivedObject::EvalCopy(TimeValue t, INode* node, int modifierCount, Object* reuse) {
  if (!base_) {
    if (reuse) reuse->DeleteThis();
    return nullptr;
  }
  Object* obj = nullptr;
  if (auto* below = dynamic_cast<IDerivedObject*>(base_)) obj = below->EvalCopy(t, node, reuse);
  else obj = CopyOfBase(reuse);
  if (!obj) return nullptr;
  const size_t count = std::min(mods_.size(), static_cast<size_t>(std::max(0, modifierCount)));
  // Null when the base is itself a derived object, so such results are never remembered and their
  // topology is copied each time.
  const Object* copied = dynamic_cast<IDerivedObject*>(base_) ? nullptr : obj;
  for (size_t i = 0; i < count; ++i) {
    Modifier* mod = mods_[i];
    if (!mod) continue;
    const Class_ID input = mod->InputType();
    if (!obj->IsSubClassOf(input)) {
      if (!obj->CanConvertToType(input)) continue;
      Object* converted = obj->ConvertToType(t, input);
      if (!converted) continue;
      if (converted != obj) {
        obj->DeleteThis();
        copied = nullptr;
      }
      obj = converted;
    }
    ObjectState os(obj);
    mod->ModifyObject(t, *contexts_[i], &os, node);
    if (os.obj != obj) {
      obj->DeleteThis();
      obj = os.obj;
      copied = nullptr;
    }
    if (!obj) return nullptr;
    const Interval local = mod->LocalValidity(t);
    const ChannelMask changed = mod->ChannelsChanged();
    for (int c = 0; c < NUM_OBJ_CHANS; ++c)
      if (changed & (1u << c)) obj->UpdateValidity(c, local);
  }
  // A converted or replaced object has cleared copied and fails the first test; a modifier that
  // changes topology fails the second.
  if (copied == obj && ModifiersKeepTopology(count)) resultWithBaseTopology_ = obj;
  return obj;
}
