#pragma once
// Class descriptors: how a plug-in library tells the host about each class it offers and
// how the host creates objects of it.
//
// ClassDesc2 adds the parameter-block services: the class's block descriptions and their
// automatic rollouts. BeginEditParams opens one rollout (a parameter map, host/param_map.h)
// for each description with P_AUTO_UI, on the edited object's block of that id, built from
// the description's dialog template in the class's module resources (HInstance);
// EndEditParams closes them. One object of the class is edited at a time.
#include <memory>
#include <vector>

#include "host/class_id.h"
#include "host/function_publishing.h"
#include "host/module_resources.h"
#include "host/param_block.h"
#include "host/param_map.h"

using MapID = int;

class ClassDesc {
 public:
  virtual ~ClassDesc() = default;
  // Non-zero when users may create objects of the class.
  virtual int IsPublic() = 0;
  // A new object of the class, owned by the caller. loading is TRUE when it is made to be
  // loaded from a scene stream.
  virtual Animatable* Create(BOOL loading = FALSE) = 0;
  virtual const wchar_t* ClassName() = 0;
  virtual SClass_ID SuperClassID() = 0;
  virtual Class_ID ClassID() = 0;
  virtual const wchar_t* Category() = 0;
  // The name scripts use for the class; nullptr when it has none.
  virtual const wchar_t* InternalName() { return nullptr; }
  // The library's module handle, for its resources; nullptr when it has none.
  virtual HINSTANCE HInstance() { return nullptr; }

  // Function-published interfaces of the class, in the order they were added; adding one
  // twice keeps one entry. Descriptors are not owned.
  void AddInterface(const FPInterfaceDesc* fpi);
  int NumInterfaces() const { return static_cast<int>(interfaces_.size()); }
  const FPInterfaceDesc* GetInterfaceAt(int i) const;
  const FPInterfaceDesc* GetInterface(Interface_ID id) const;

 private:
  std::vector<const FPInterfaceDesc*> interfaces_;
};

class ClassDesc2 : public ClassDesc {
 public:
  ~ClassDesc2() override;

  // Block descriptions of the class (not owned), in the order they were added.
  void AddParamBlockDesc(const ParamBlockDesc2* pbd);
  int NumParamBlockDescs() const { return static_cast<int>(descs_.size()); }
  const ParamBlockDesc2* GetParamBlockDesc(int i) const;
  const ParamBlockDesc2* GetParamBlockDescByID(BlockID id) const;

  // Opens the automatic rollouts on obj (closing any that are open first).
  virtual void BeginEditParams(IObjParam* ip, ReferenceMaker* obj, unsigned long flags, Animatable* prev);
  // Closes them; the maps delete their user procedures.
  virtual void EndEditParams(IObjParam* ip, ReferenceMaker* obj, unsigned long flags, Animatable* next);

  // The open rollout of a description (map 0 is the only map), or nullptr.
  IParamMap2* GetParamMap(const ParamBlockDesc2* pbd, MapID id = 0) const;
  // Attaches a user procedure to the description's open rollout (owned by it from then on);
  // with no rollout open, the procedure is deleted at once (DeleteThis).
  void SetUserDlgProc(const ParamBlockDesc2* pbd, MapID id, ParamMap2UserDlgProc* proc);
  // Refreshes the controls of parameter id in the description's open rollout.
  void InvalidateUI(const ParamBlockDesc2* pbd, ParamID id, int tabIndex = -1);

 private:
  std::vector<const ParamBlockDesc2*> descs_;
  std::vector<std::unique_ptr<IParamMap2>> maps_;
};
