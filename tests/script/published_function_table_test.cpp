// The whole function table of the published interface "KelvaneOps", written out here
// independently of the descriptor and compared with it entry by entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/function_publishing.h"
#include "model/kelvane.h"
#include "script/ikelvane_fp.h"

namespace {

// The host's type codes.
constexpr ParamType2 kFloat = 0, kInt = 1, kPoint3 = 3, kString = 8, kNode = 17, kVoid = 25, kIntArray = 6145;

// One expected parameter. Its position in the list matters as well, because parameters are
// compared index by index.
struct Argument {
  // Points to a string literal, so the row owns no text and the pointer stays valid for the whole
  // run.
  const wchar_t* name;
  ParamType2 type;
};

// One expected row of the descriptor: the id and name under which a function is found, its result
// type and its parameters in call order.
struct Function {
  // Independent of the row's position: id 43 stands in row 10, counted from 0.
  FunctionID id;
  const wchar_t* name;
  // One of the type codes above. Functions without a result use kVoid, and so do those such as
  // GetLimitArray that take an integer array by reference.
  ParamType2 result;
  // Empty for functions that take nothing, such as RecacheAllTargets; the parameter loop then runs
  // zero times.
  std::vector<Argument> arguments;
};

// In descriptor order.
const std::vector<Function>& PublishedFunctions() {
  // Built on the first call and kept for later ones. The 60 rows use the ids 0 to 59 once each but
  // not in numeric order: 43 and 44 follow 9, and 40 and 41 follow 19. Rows are compared by
  // position, so a new function must be entered here at the same place as in the descriptor.
  // Parameter names keep their exact spelling, which varies: ReplaceMorphTarget has "whichTarget"
  // where GetTargetName has "whichtarget".
  static const std::vector<Function> table = {
      {0, L"RecacheAllTargets", kVoid, {}},
      {1, L"ResetUndefCache", kVoid, {}},
      {2, L"BuildTarget", kVoid, {{L"surfDefObject", kNode}, {L"target", kNode}, {L"refCopy", kNode}}},
      {3, L"AddMorphTarget", kVoid, {{L"target", kNode}, {L"whichChannel", kInt}}},
      {4, L"AddPC2Target", kVoid, {{L"name", kString}, {L"whichChannel", kInt}}},
      {5, L"ReplaceMorphTarget", kVoid, {{L"target", kNode}, {L"whichChannel", kInt}, {L"whichTarget", kInt}}},
      {6, L"GetChannelCount", kInt, {}},
      {7, L"GetProgTargetCount", kInt, {{L"whichChannel", kInt}}},
      {8, L"GetTargetName", kString, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {9, L"SetTargetName", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"name", kString}}},
      {43, L"GetPC2filename", kString, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {44, L"setPC2filename", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"name", kString}}},
      {10, L"GetChannelName", kString, {{L"whichChannel", kInt}}},
      {11, L"SetChannelName", kVoid, {{L"whichChannel", kInt}, {L"name", kString}}},
      {12, L"DeleteChannel", kVoid, {{L"whichChannel", kInt}}},
      {13, L"DeleteTarget", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {14, L"SwapChannels", kVoid, {{L"fromChannel", kInt}, {L"toChannel", kInt}}},
      {15, L"SwapTargets", kVoid, {{L"whichChannel", kInt}, {L"fromTarget", kInt}, {L"toTarget", kInt}}},
      {16, L"GetProgTargetOffset", kFloat, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {17, L"SetProgTargetOffset", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"Offset", kFloat}}},
      {18, L"GetProgTargetMultiplier", kFloat, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {19, L"SetProgTargetMultiplier", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"Multiplier", kFloat}}},
      {40, L"GetCacheMe", kInt, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {41, L"SetCacheMe", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"value", kInt}}},
      {45, L"GetUsePC2", kInt, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {46, L"SetUsePC2", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"value", kInt}}},
      {47, L"GetDoPreloadPC2", kInt, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {48, L"SetDoPreloadPC2", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"value", kInt}}},
      {22, L"GetTargetNodeName", kString, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {23, L"GetTargetNode", kNode, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {20, L"GetLocalMorphMode", kInt, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {21, L"SetLocalMorphMode", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"Value", kInt}}},
      {24, L"StartPaint", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"paintTarget", kNode}}},
      {25, L"OpenPaintUI", kVoid, {}},
      {26, L"GetLocalUsePaint", kInt, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {27, L"SetLocalUsePaint", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"Value", kInt}}},
      {33, L"GetIsEnabled", kInt, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {34, L"SetIsEnabled", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"Value", kInt}}},
      {28, L"EndPaint", kVoid, {}},
      {29, L"SetPaintTempDisplay", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"Value", kInt}}},
      {30, L"BlurPaintMask", kVoid, {{L"InMesh", kNode}, {L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {31, L"SetPaintProperty", kVoid, {{L"whichProp", kInt}, {L"value", kInt}}},
      {32,
       L"CopyPaintChannel",
       kVoid,
       {{L"fromChannel", kInt}, {L"fromTarget", kInt}, {L"toChannel", kInt}, {L"toTarget", kInt}}},
      {35, L"ExtractTarget", kVoid, {{L"refCopy", kNode}, {L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {36, L"GetHermiteTension", kFloat, {{L"whichChannel", kInt}}},
      {37, L"SetHermiteTension", kVoid, {{L"whichChannel", kInt}, {L"Offset", kFloat}}},
      {38, L"GetHermiteBias", kFloat, {{L"whichChannel", kInt}}},
      {39, L"SetHermiteBias", kVoid, {{L"whichChannel", kInt}, {L"Offset", kFloat}}},
      {42, L"GetPC2Point", kPoint3, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"sample", kInt}, {L"index", kInt}}},
      {49, L"GetMaskThroughProg", kInt, {{L"whichChannel", kInt}}},
      {50, L"SetMaskThroughProg", kVoid, {{L"whichChannel", kInt}, {L"value", kInt}}},
      {51, L"SetLimitToStackSelection", kVoid, {}},
      {52, L"SetLimitToArray", kVoid, {{L"VertIndexLimitArray", kIntArray}}},
      {53, L"GetLimitArray", kVoid, {{L"ArrayByReference", kIntArray}}},
      {54, L"SetTargetIndexEquivalences", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"VertArray", kIntArray}}},
      {55,
       L"GetTargetIndexEquivalences",
       kVoid,
       {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"ArrayByReference", kIntArray}}},
      {56, L"SetUseTargetIndexEquivalences", kVoid, {{L"whichChannel", kInt}, {L"whichtarget", kInt}, {L"value", kInt}}},
      {57, L"GetUseTargetIndexEquivalences", kInt, {{L"whichChannel", kInt}, {L"whichtarget", kInt}}},
      {58, L"CalculateTargetIndexEquivalences", kVoid, {{L"MatchNode", kNode}, {L"ArrayByReference", kIntArray}}},
      {59, L"TestFunction", kVoid, {{L"whichChannel", kInt}, {L"value", kInt}}},
  };
  // The table is static, so the returned reference stays valid after the call.
  return table;
}

// Checks the interface's own data first, then the rows in order, then both lookups for each row. A
// change to an id, a name, a type or the order must therefore be made in the descriptor and in the
// table together.
TEST(PublishedFunctionTableTest, DescriptorHoldsExactlyTheTable) {
  // Held by reference, because the lookups below are compared by address with entries of this same
  // object.
  const FPInterfaceDesc& d = KelvaneOpsDescriptor();
  EXPECT_EQ(d.ID, Interface_ID(0xAE24A34F, 0x8E23A9D1));
  EXPECT_EQ(d.internal_name, L"KelvaneOps");
  EXPECT_EQ(d.flags, 2);
  const std::vector<Function>& table = PublishedFunctions();
  // Must stop the test on a mismatch, since the loop uses one index for both lists. It also
  // catches a function added to only one side.
  ASSERT_EQ(d.functions.size(), table.size());
  for (size_t k = 0; k < table.size(); ++k) {
    const Function& want = table[k];
    const FPFunctionDef& got = d.functions[k];
    // Also a reference: a copy would have another address, and the two pointer comparisons at the
    // end of the loop would fail.
    EXPECT_EQ(got.ID, want.id) << k;
    // The id and name checks report the row number, because after a shift in the order the
    // expected name alone would not show where the lists part.
    EXPECT_EQ(got.internal_name, want.name) << k;
    EXPECT_EQ(got.result_type, want.result) << want.name;
    // Stops the whole test when the parameter counts differ, so that the loop below cannot index
    // past the shorter list. Later rows are then not compared.
    ASSERT_EQ(got.params.size(), want.arguments.size()) << want.name;
    for (size_t a = 0; a < want.arguments.size(); ++a) {
      // The argument number in the message counts from 0, so "argument 1" of AddMorphTarget is
      // whichChannel.
      EXPECT_EQ(got.params[a].internal_name, want.arguments[a].name) << want.name << " argument " << a;
      EXPECT_EQ(got.params[a].type, want.arguments[a].type) << want.name << " argument " << a;
    }
    // Comparing addresses asks for this very entry, not merely an equal one. If two rows had the
    // same name, the lookup could return only one of them and the other row would fail.
    EXPECT_EQ(d.FindFunction(want.name), &got) << want.name;
    // The same for ids. Because rows are not in id order, the id cannot serve as an index:
    // GetFunction(43) has to return row 10.
    EXPECT_EQ(d.GetFunction(want.id), &got) << want.name;
  }
}

}  // namespace
