/*
 * Gives the host the modifier's identity and new instances through one descriptor, built on the
 * first GetKelvaneDesc call. The constructor attaches the parameter block description, so the
 * block belongs to the class before Create can run.
 */
#include "plugin/kelvane_class_desc.h"

#include "model/kelvane.h"
#include "model/string_resources.h"
#include "params/param_description.h"
#include "script/ikelvane_fp.h"

kelvaneClassDesc::kelvaneClassDesc() { AddParamBlockDesc(&KelvaneParamDescription()); }

Animatable* kelvaneClassDesc::Create(BOOL) {
  AddInterface(&KelvaneOpsDescriptor());
  return new kelvane();
}

const wchar_t* kelvaneClassDesc::ClassName() { return GetString(IDS_CLASS_NAME); }

Class_ID kelvaneClassDesc::ClassID() { return KELVANE_CLASS_ID; }

const wchar_t* kelvaneClassDesc::Category() { return GetString(IDS_CATEGORY); }

HINSTANCE kelvaneClassDesc::HInstance() { return ModuleHandle(); }

kelvaneClassDesc* GetKelvaneDesc() {
  static kelvaneClassDesc desc;
  return &desc;
}
