/*
 * Checks the function table that the modifier publishes to scripts and the dispatcher that serves
 * it. The descriptor tests need no modifier and compare the table with literal IDs, names and type
 * codes. The dispatch tests work on the fixture's modifier, either through Call, through Invoke
 * for IDs that do not exist, or by name with argument checking. Together they tie an entry's
 * declared result type to the value that really comes back.
 */
#include <set>
#include <vector>

#include "host/node.h"
#include "host/tri_object.h"
#include "script/kelvane_fp.h"
#include "script/script_fixture.h"

namespace {

// The expected shape of one function. Types are written as plain numbers, so a changed constant
// fails here as well as a changed table entry.
struct Signature {
  FunctionID id;
  const wchar_t* name;
  ParamType2 result;
  std::vector<std::pair<const wchar_t*, ParamType2>> args;
};

TEST(KelvaneOpsDescriptor, IdentityAndFunctionTableInDescriptorOrder) {
  const FPInterfaceDesc& d = KelvaneOpsDescriptor();
  EXPECT_EQ(d.ID, Interface_ID(0xAE24A34F, 0x8E23A9D1));
  EXPECT_EQ(d.internal_name, L"KelvaneOps");
  EXPECT_EQ(d.flags, 2);
  EXPECT_EQ(d.ownerClassID, KELVANE_CLASS_ID);
  // An assertion, because the loop below uses the same index on the 60 entries of order and would
  // run past its end if the table grew.
  ASSERT_EQ(d.functions.size(), 60u);
  // The table is not sorted by ID: 43 and 44 follow 9, and 20 comes after 23. A position in the
  // table therefore must not be used as an ID.
  const std::vector<FunctionID> order = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  43, 44, 10, 11, 12, 13, 14, 15, 16, 17,
                                         18, 19, 40, 41, 45, 46, 47, 48, 22, 23, 20, 21, 24, 25, 26, 27, 33, 34, 28, 29,
                                         30, 31, 32, 35, 36, 37, 38, 39, 42, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
  std::set<FunctionID> ids;
  for (size_t k = 0; k < d.functions.size(); ++k) {
    EXPECT_EQ(d.functions[k].ID, order[k]) << k;
    ids.insert(d.functions[k].ID);
  }
  EXPECT_EQ(ids.size(), 60u);
  // Both lookups must yield the very same object, so the addresses are compared and not the
  // contents.
  EXPECT_EQ(FindFPInterface(L"KelvaneOps"), &d);
  EXPECT_EQ(FindFPInterface(KELVANE_FP_INTERFACE_ID), &d);
}

// Parameter names are compared letter by letter, which pins spellings such as whichTarget in one
// function and whichtarget in others.
TEST(KelvaneOpsDescriptor, SignaturesOfEachArgumentShape) {
  const std::vector<Signature> table = {
      {2, L"BuildTarget", 25, {{L"surfDefObject", 17}, {L"target", 17}, {L"refCopy", 17}}},
      {4, L"AddPC2Target", 25, {{L"name", 8}, {L"whichChannel", 1}}},
      {5, L"ReplaceMorphTarget", 25, {{L"target", 17}, {L"whichChannel", 1}, {L"whichTarget", 1}}},
      {6, L"GetChannelCount", 1, {}},
      {8, L"GetTargetName", 8, {{L"whichChannel", 1}, {L"whichtarget", 1}}},
      {17, L"SetProgTargetOffset", 25, {{L"whichChannel", 1}, {L"whichtarget", 1}, {L"Offset", 0}}},
      {19, L"SetProgTargetMultiplier", 25, {{L"whichChannel", 1}, {L"whichtarget", 1}, {L"Multiplier", 0}}},
      {21, L"SetLocalMorphMode", 25, {{L"whichChannel", 1}, {L"whichtarget", 1}, {L"Value", 1}}},
      {23, L"GetTargetNode", 17, {{L"whichChannel", 1}, {L"whichtarget", 1}}},
      {24, L"StartPaint", 25, {{L"whichChannel", 1}, {L"whichtarget", 1}, {L"paintTarget", 17}}},
      {30, L"BlurPaintMask", 25, {{L"InMesh", 17}, {L"whichChannel", 1}, {L"whichtarget", 1}}},
      {32, L"CopyPaintChannel", 25, {{L"fromChannel", 1}, {L"fromTarget", 1}, {L"toChannel", 1}, {L"toTarget", 1}}},
      {36, L"GetHermiteTension", 0, {{L"whichChannel", 1}}},
      {37, L"SetHermiteTension", 25, {{L"whichChannel", 1}, {L"Offset", 0}}},
      {42, L"GetPC2Point", 3, {{L"whichChannel", 1}, {L"whichtarget", 1}, {L"sample", 1}, {L"index", 1}}},
      {44, L"setPC2filename", 25, {{L"whichChannel", 1}, {L"whichtarget", 1}, {L"name", 8}}},
      {52, L"SetLimitToArray", 25, {{L"VertIndexLimitArray", 6145}}},
      {53, L"GetLimitArray", 25, {{L"ArrayByReference", 6145}}},
      {54, L"SetTargetIndexEquivalences", 25, {{L"whichChannel", 1}, {L"whichtarget", 1}, {L"VertArray", 6145}}},
      {58, L"CalculateTargetIndexEquivalences", 25, {{L"MatchNode", 17}, {L"ArrayByReference", 6145}}},
      {59, L"TestFunction", 25, {{L"whichChannel", 1}, {L"value", 1}}},
  };
  const FPInterfaceDesc& d = KelvaneOpsDescriptor();
  for (const Signature& s : table) {
    const FPFunctionDef* f = d.GetFunction(s.id);
    // Stops before the pointer is used. The size check further down guards the indexing of params
    // in the same way.
    ASSERT_NE(f, nullptr) << s.id;
    EXPECT_EQ(f->internal_name, s.name);
    // The lookup by name must lead to the same entry as the lookup by ID.
    EXPECT_EQ(d.FindFunction(s.name), f);
    EXPECT_EQ(f->result_type, s.result) << s.id;
    ASSERT_EQ(f->params.size(), s.args.size()) << s.id;
    for (size_t k = 0; k < s.args.size(); ++k) {
      EXPECT_EQ(f->params[k].internal_name, s.args[k].first) << s.id;
      EXPECT_EQ(f->params[k].type, s.args[k].second) << s.id;
    }
  }
}

class DispatchTest : public ScriptTest {};

// Each modifier has its own interface object, which knows its owner, so a call through it cannot
// reach another modifier's channels.
TEST_F(DispatchTest, GetInterfaceByIdYieldsOneMixinPerModifier) {
  EXPECT_EQ(mod->GetInterface(KELVANE_FP_INTERFACE_ID), fp);
  EXPECT_EQ(fp->GetID(), KELVANE_FP_INTERFACE_ID);
  // Only the first half of the ID matches, and that is not enough.
  EXPECT_EQ(mod->GetInterface(Interface_ID(0xAE24A34F, 0)), nullptr);
  kelvane other;
  EXPECT_NE(other.GetInterface(KELVANE_FP_INTERFACE_ID), fp);
  EXPECT_EQ(&static_cast<KelvaneFP*>(fp)->Owner(), mod);
}

// Valid IDs run from 0 to 59, so 60 is the first one past the end. Four plausible arguments go
// along, which leaves the ID as the only reason to refuse. Debug is on so that a wrongly reached
// function would have a chance to show in the trace.
TEST_F(DispatchTest, IdsOutsideTheTableReturnMinusOneAndTouchNothing) {
  AddTarget(L"t", 1);
  SetDebug(1);
  ClearTrace();
  const std::wstring before = Snapshot(*mod);
  for (FunctionID id : {FunctionID(60), FunctionID(-1), FunctionID(-32768), FunctionID(32767)}) {
    // Built anew for each ID, so TYPE_VOID shows that Invoke left the result alone.
    FPValue result;
    FPParams p{I(1), I(1), I(1), I(1)};
    EXPECT_EQ(fp->Invoke(id, 0, result, &p), -1) << id;
    EXPECT_EQ(result.type, TYPE_VOID);
  }
  EXPECT_EQ(Snapshot(*mod), before);
  EXPECT_TRUE(Trace().empty());
}

TEST_F(DispatchTest, ResultsCarryTheDescriptorsTypeCodes) {
  INode* node = AddTarget(L"t", 1);
  EXPECT_EQ(Call(kvGetChannelCount).type, 1);
  EXPECT_EQ(Call(kvGetProgTargetOffset, {I(1), I(1)}).type, 0);
  EXPECT_EQ(Call(kvGetTargetName, {I(1), I(1)}).type, 8);
  const FPValue n = Call(kvGetTargetNode, {I(1), I(1)});
  EXPECT_EQ(n.type, 17);
  EXPECT_EQ(n.n, node);
  // The target was made from a node and has no point cache file, yet the result still carries the
  // declared point type.
  EXPECT_EQ(Call(kvGetPC2Point, {I(1), I(1), I(1), I(1)}).type, 3);
  EXPECT_EQ(Call(kvRecacheAllTargets).type, 25);
}

// Calling by name looks the function up and checks the arguments before the dispatcher runs. A
// wrong count gives FPS_PARAM_ERROR and a message with the interface, the function and both
// counts.
TEST_F(DispatchTest, CheckedCallByNameReachesTheDispatcher) {
  INode* node = Target(L"t");
  FPValue result;
  FPParams add{N(node), I(1)};
  std::wstring error;
  EXPECT_EQ(CallFunctionByName(*fp, L"AddMorphTarget", 0, result, add, &error), FPS_OK) << error.c_str();
  FPParams get{I(1), I(1)};
  EXPECT_EQ(CallFunctionByName(*fp, L"GetTargetNodeName", 0, result, get, &error), FPS_OK);
  EXPECT_EQ(result.s, L"t");
  FPParams wrong{I(1)};
  EXPECT_EQ(CallFunctionByName(*fp, L"GetTargetNodeName", 0, result, wrong, &error), FPS_PARAM_ERROR);
  EXPECT_EQ(error, L"KelvaneOps.GetTargetNodeName: expects 2 arguments, got 1");
}

// The 7 is stored and returned unchanged. For a missing channel the answer is -2.
TEST_F(DispatchTest, LocalUsePaintIsAPlainField) {
  AddTarget(L"t", 1);
  Call(kvSetLocalUsePaint, {I(1), I(1), I(7)});
  EXPECT_EQ(mod->LDL[0]->ProgTargs[0]->localUsePaint, 7);
  EXPECT_EQ(Call(kvGetLocalUsePaint, {I(1), I(1)}).i, 7);
  EXPECT_EQ(Call(kvGetLocalUsePaint, {I(2), I(1)}).i, -2);
}

// Fills the target's cached shape by hand and expects the points in the mesh of the given node, so
// vertex 4 ends up at (4, 1, 2).
TEST_F(DispatchTest, ExtractTargetReachesTheTargetBuilder) {
  AddTarget(L"t", 1);
  Tab<Point3> shape;
  for (int k = 0; k < 9; ++k) shape.Append(Point3(static_cast<float>(k), 1.0f, 2.0f));
  mod->LDL[0]->ProgTargs[0]->SetReferenceCache(shape);
  // The vertex count is a field of its own and is set to match the nine points in the cache.
  mod->LDL[0]->ProgTargs[0]->cachedVertexCount = 9;
  INode* copy = Target(L"copy");
  ClearTrace();
  Call(kvExtractTarget, {N(copy), I(1), I(1)});
  EXPECT_EQ(Trace(), (std::vector<std::wstring>{L"ExtractTarget\n"}));
  const Mesh& mesh = static_cast<TriObject*>(copy->GetObjectRef())->GetMesh();
  // Must hold before the loop, which reads nine vertices from the mesh.
  ASSERT_EQ(mesh.getNumVerts(), 9);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(mesh.verts[k], shape[k]);
}

}  // namespace
