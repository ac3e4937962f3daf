// The library's entry points and the modifier's class descriptor.
#include <gtest/gtest.h>

#include <memory>

#include "host/dialog_window.h"
#include "host/plugin_loader.h"
#include "model/kelvane.h"
#include "model/string_resources.h"
#include "params/param_description.h"
#include "plugin/kelvane_class_desc.h"
#include "plugin/library_exports.h"
#include "script/ikelvane_fp.h"

namespace {

// Calls the library's exported functions directly, without a loader, and checks what they lead to.
// The single class descriptor gives the identity, makes modifiers and hands out the script
// interface, and texts come from a string table looked up through the module handle. That handle
// and the startup state belong to the whole process, so a test that changes the handle puts it
// back.
TEST(LibraryExportsTest, OneClassAndTheHostVersion) {
  EXPECT_EQ(LibNumberClasses(), 1);
  EXPECT_EQ(LibClassDesc(0), GetKelvaneDesc());
  EXPECT_EQ(LibClassDesc(1), nullptr);
  EXPECT_EQ(LibClassDesc(-1), nullptr);
  EXPECT_EQ(LibVersion(), 0x3A982800u);
  ASSERT_NE(LibDescription(), nullptr);
  EXPECT_STREQ(LibDescription(), LibraryStrings().Find(IDS_LIBDESCRIPTION));
}

TEST(LibraryExportsTest, ClassDescriptorIdentity) {
  ClassDesc* cd = LibClassDesc(0);
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->IsPublic(), 1);
  EXPECT_EQ(cd->SuperClassID(), 0x810u);
  EXPECT_EQ(cd->ClassID(), Class_ID(0x7E4D7747, 0xBA5FB623));
  EXPECT_STREQ(cd->ClassName(), L"Kelvane");
  EXPECT_STREQ(cd->Category(), L"TolvernPlugins");
  EXPECT_STREQ(cd->InternalName(), L"kelvane");
  EXPECT_NE(cd->HInstance(), nullptr);
  EXPECT_EQ(cd->HInstance(), ModuleHandle());
  EXPECT_EQ(GetKelvaneDesc()->GetParamBlockDescByID(0), &KelvaneParamDescription());
}

TEST(LibraryExportsTest, CreateGivesIndependentModifiersAndRegistersTheInterface) {
  ClassDesc* cd = LibClassDesc(0);
  std::unique_ptr<Animatable> a(cd->Create(FALSE));
  // The second modifier is made with the flag set, so both forms of the call are covered and must
  // give separate objects with separate parameter blocks.
  std::unique_ptr<Animatable> b(cd->Create(TRUE));
  auto* ma = dynamic_cast<kelvane*>(a.get());
  auto* mb = dynamic_cast<kelvane*>(b.get());
  ASSERT_NE(ma, nullptr);
  ASSERT_NE(mb, nullptr);
  EXPECT_NE(ma, mb);
  EXPECT_EQ(ma->LDL.Count(), 0);
  EXPECT_EQ(mb->LDL.Count(), 0);
  EXPECT_NE(ma->pblock2, mb->pblock2);
  EXPECT_EQ(cd->GetInterface(KELVANE_FP_INTERFACE_ID), &KelvaneOpsDescriptor());
  EXPECT_EQ(cd->NumInterfaces(), 1);  // created twice, registered once
  EXPECT_EQ(a->GetInterface(KELVANE_FP_INTERFACE_ID)->GetDesc(), &KelvaneOpsDescriptor());
}

TEST(StringLookupTest, MissingEntriesAndAMissingModuleGiveNone) {
  EXPECT_EQ(GetString(5), nullptr);
  EXPECT_EQ(GetString(9999), nullptr);
  // The text belongs to the string entry and differs from the parameter's internal name,
  // ReferenceObject.
  EXPECT_STREQ(GetString(IDS_REFERENCE_OBJECT), L"DeformedTarget");
  const HINSTANCE module = ModuleHandle();
  SetModuleHandle(nullptr);
  EXPECT_EQ(GetString(IDS_CLASS_NAME), nullptr);
  // The handle is restored before the last lookup. Left at null, it would make text lookups in
  // later tests fail as well.
  SetModuleHandle(module);
  EXPECT_STREQ(GetString(IDS_CLASS_NAME), L"Kelvane");
}

TEST(StringLookupTest, StartupInitialisesTheCommonControlsOnce) {
  const int before = CommonControlsInitCount();
  EXPECT_GE(before, 1);  // the library started with the program
  // A repeated startup must leave the count as it was, whatever it had reached before.
  LibraryStartup();
  EXPECT_EQ(CommonControlsInitCount(), before);
  EXPECT_EQ(ModuleHandle(), GetKelvaneDesc()->HInstance());
}

}  // namespace
