#pragma once
// The modifier's class descriptor: its identity, creation, and the parameter-block
// services of its automatic rollout.
#include "host/class_desc.h"

class kelvaneClassDesc : public ClassDesc2 {
 public:
  // Ties the parameter block description "params" to the class.
  kelvaneClassDesc();
  int IsPublic() override { return 1; }
  // Registers "KelvaneOps" with the class, then makes a new, independent kelvane. loading
  // is not used.
  Animatable* Create(BOOL loading = FALSE) override;
  const wchar_t* ClassName() override;  // string-table entry 3
  SClass_ID SuperClassID() override { return OSM_CLASS_ID; }
  Class_ID ClassID() override;
  const wchar_t* Category() override;  // string-table entry 2
  const wchar_t* InternalName() override { return L"kelvane"; }
  HINSTANCE HInstance() override;
};

// The one class descriptor of the library.
kelvaneClassDesc* GetKelvaneDesc();
