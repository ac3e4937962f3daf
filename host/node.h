#pragma once
// Scene nodes: a name, an object reference (a base object or a modifier stack), an
// object-to-world transform and a hidden flag.
#include <string>

#include "host/derived_object.h"
#include "host/matrix3.h"
#include "host/object.h"

class INode : public ReferenceTarget {
 public:
  explicit INode(std::wstring name, Object* obj = nullptr);
  ~INode() override;

  Class_ID ClassID() const override { return nodeClassID; }
  SClass_ID SuperClassID() const override { return BASENODE_CLASS_ID; }
  int NumRefs() override { return 1; }
  ReferenceTarget* GetReference(int i) override { return i == 0 ? objRef_ : nullptr; }
  void SetReference(int i, ReferenceTarget* t) override;

  const wchar_t* GetName() const { return name_.c_str(); }
  void SetName(const std::wstring& name) { name_ = name; }

  // The node owns its object reference and deletes it with itself.
  Object* GetObjectRef() { return objRef_; }
  void SetObjectRef(Object* obj);
  // The node's stack, made on first use by moving the base object under a new one.
  IDerivedObject* GetOrCreateDerivedObject();

  // The object at the top of the node's pipeline at t. Without modifiers it is the base
  // object itself, so changes to it persist; with modifiers it is a copy the node keeps
  // until the next evaluation. Hidden nodes are evaluated too. A node asked for its world
  // state while it is being evaluated (a pipeline that reaches back to its own node) gets
  // an empty state, whose object is null, instead of recursing.
  const ObjectState& EvalWorldState(TimeValue t, bool evalHidden = true);

  Matrix3 GetObjectTM(TimeValue t, Interval* valid = nullptr) const;
  Matrix3 GetObjTMAfterWSM(TimeValue t, Interval* valid = nullptr) const { return GetObjectTM(t, valid); }
  void SetObjectTM(const Matrix3& tm) { objTM_ = tm; }
  Interval TMValidity(TimeValue) const { return FOREVER; }

  bool IsHidden() const { return hidden_; }
  void Hide(bool hidden) { hidden_ = hidden; }

 private:
  void DropEvaluated();
  std::wstring name_;
  Object* objRef_ = nullptr;
  Matrix3 objTM_;
  bool hidden_ = false;
  Object* evaluated_ = nullptr;  // owned when it differs from objRef_
  bool evaluating_ = false;
  ObjectState worldState_;
};
