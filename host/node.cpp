/*
 * Evaluates a node's object reference and manages who owns the result. Evaluation yields either
 * the referenced object itself or a copy made by its derived object, and evaluated_ holds
 * whichever it was. Only a pointer that differs from objRef_ is owned, so SetObjectRef and
 * GetOrCreateDerivedObject drop the result before they change the reference, while the two can
 * still be compared.
 */
#include "host/node.h"

INode::INode(std::wstring name, Object* obj) : name_(std::move(name)) {
  if (obj) SetObjectRef(obj);
}

INode::~INode() {
  DropEvaluated();
  // Held in a local so the object can still be deleted after the references are released.
  Object* obj = objRef_;
  DeleteAllRefs();
  if (obj) obj->DeleteThis();
}

void INode::SetReference(int i, ReferenceTarget* t) {
  if (i == 0) objRef_ = dynamic_cast<Object*>(t);
}

void INode::SetObjectRef(Object* obj) {
  DropEvaluated();
  ReplaceReference(0, obj);
}

IDerivedObject* INode::GetOrCreateDerivedObject() {
  if (auto* derived = dynamic_cast<IDerivedObject*>(objRef_)) return derived;
  Object* base = objRef_;
  DropEvaluated();
  DeleteReference(0);
  auto* derived = new IDerivedObject(base);
  ReplaceReference(0, derived);
  return derived;
}

void INode::DropEvaluated() {
  if (evaluated_ && evaluated_ != objRef_) evaluated_->DeleteThis();
  evaluated_ = nullptr;
  worldState_ = ObjectState();
}

const ObjectState& INode::EvalWorldState(TimeValue t, bool) {
  static const ObjectState kNothing;
  if (evaluating_) return kNothing;
  evaluating_ = true;
  // The last result lends its storage to this one: the topology rarely changes between
  // frames, so the copy of the base object then allocates nothing.
  Object* previous = evaluated_ != objRef_ ? evaluated_ : nullptr;
  evaluated_ = nullptr;
  worldState_ = ObjectState();
  if (auto* derived = dynamic_cast<IDerivedObject*>(objRef_)) {
    evaluated_ = derived->EvalCopy(t, this, previous);
  } else {
    // Without a stack there is no copy to refill, so the old one is deleted here.
    if (previous) previous->DeleteThis();
    evaluated_ = objRef_;
  }
  worldState_.obj = evaluated_;
  worldState_.tm = objTM_;
  worldState_.tmValid = FOREVER;
  evaluating_ = false;
  return worldState_;
}

Matrix3 INode::GetObjectTM(TimeValue, Interval* valid) const {
  if (valid) *valid &= FOREVER;
  return objTM_;
}
