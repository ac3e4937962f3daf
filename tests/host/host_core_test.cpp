#include <gtest/gtest.h>

#include <utility>

#include "host/bit_array.h"
#include "host/derived_object.h"
#include "host/interval.h"
#include "host/listener.h"
#include "host/parallel.h"
#include "host/param_block.h"
#include "host/scene.h"
#include "host/script_engine.h"
#include "host/tab.h"
#include "host/tri_object.h"
#include "host/wstr.h"
#include "support/mesh_fixtures.h"

namespace {

TEST(IntervalTest, IntersectionAndTheEmptyInterval) {
  EXPECT_EQ(Interval(0, 10) & Interval(5, 20), Interval(5, 10));
  EXPECT_TRUE((Interval(0, 4) & Interval(5, 20)).Empty());
  EXPECT_EQ(FOREVER & Interval(3, 3), Interval(3, 3));
  EXPECT_TRUE((NEVER & FOREVER).Empty());
  EXPECT_FALSE(NEVER.InInterval(TIME_NegInfinity));
  EXPECT_EQ(GetTicksPerFrame(), 160);
}

TEST(ContainersTest, OutOfRangeUseIsHarmless) {
  Tab<int> t;
  t.SetCount(-5);
  EXPECT_EQ(t.Count(), 0);
  t = {1, 2, 3};
  t.Delete(2, 10);
  t.Delete(-1, 1);
  EXPECT_EQ(t.vec(), (std::vector<int>{1, 2}));
  BitArray b(3);
  b.Set(7);
  b.Set(1);
  EXPECT_FALSE(b[7]);
  EXPECT_FALSE(b[-1]);
  EXPECT_TRUE(b[1]);
  EXPECT_EQ(b.NumberSet(), 1);
  WStr s;
  s.printf(L"%d %ls", 42, L"x");
  EXPECT_EQ(s, L"42 x");
  EXPECT_EQ(FromUtf8(ToUtf8(L"a\u00e9\u4e2d")), L"a\u00e9\u4e2d");
  EXPECT_EQ(FromUtf8("\xff"), L"\ufffd");
}

ParamBlockDesc2 SmallDescription() {
  ParamBlockDesc2 d;
  d.internalName = L"test";
  ParamDef weight;
  weight.id = 1;
  weight.internalName = L"Weight";
  weight.type = TYPE_FLOAT;
  weight.isTab = true;
  weight.flags = P_ANIMATABLE | P_VARIABLE_SIZE;
  weight.defaultFloat = 0.5f;
  ParamDef count;
  count.id = 2;
  count.internalName = L"Count";
  count.type = TYPE_INT;
  count.defaultInt = 3;
  d.params = {weight, count};
  return d;
}

TEST(ParamBlockTest, FailedReadsLeaveTheCallersDefault) {
  const ParamBlockDesc2 desc = SmallDescription();
  IParamBlock2 pb(&desc);
  Interval valid = FOREVER;
  float f = -7.0f;
  EXPECT_FALSE(pb.GetValue(1, 0, f, valid, 0));  // the list is empty
  EXPECT_FALSE(pb.GetValue(9, 0, f, valid, 0));  // no such parameter
  INode* node = nullptr;
  EXPECT_FALSE(pb.GetValue(2, 0, node, valid));  // not a node
  EXPECT_EQ(f, -7.0f);
  EXPECT_EQ(valid, FOREVER);
  pb.SetCount(1, 2);
  EXPECT_EQ(pb.GetFloat(1, 0, 1), 0.5f);  // new entries take the default
  int i = 0;
  EXPECT_TRUE(pb.GetValue(2, 0, i, valid));
  EXPECT_EQ(i, 3);
}

TEST(ParamBlockTest, KeysInterpolateAndReportTheirValidity) {
  const ParamBlockDesc2 desc = SmallDescription();
  IParamBlock2 pb(&desc);
  pb.SetCount(1, 1);
  pb.SetKey(1, 0, 0, 0.0f);
  pb.SetKey(1, 0, 100, 1.0f);
  struct Case {
    TimeValue t;
    float value;
    Interval valid;
  };
  for (const Case c : {Case{-50, 0.0f, Interval(TIME_NegInfinity, 0)}, Case{25, 0.25f, Interval(25, 25)},
                       Case{300, 1.0f, Interval(100, TIME_PosInfinity)}}) {
    Interval valid = FOREVER;
    float f = -1.0f;
    ASSERT_TRUE(pb.GetValue(1, c.t, f, valid, 0));
    EXPECT_FLOAT_EQ(f, c.value) << c.t;
    EXPECT_EQ(valid, c.valid) << c.t;
  }
  pb.SetValue(1, 0, 2.0f, 0);  // a constant replaces the keys
  EXPECT_EQ(pb.NumKeys(1, 0), 0);
  EXPECT_FALSE(pb.SetKey(2, 0, 0, 1.0f));  // only animatable floats take keys
}

class Recorder : public Modifier {
 public:
  int evaluations = 0;
  int changes = 0;
  void ModifyObject(TimeValue, ModContext& mc, ObjectState* os, INode*) override {
    ++evaluations;
    if (!mc.localData) mc.localData = new Data();
    if (auto* tri = dynamic_cast<TriObject*>(os->obj)) tri->mesh.verts[0].z += 1.0f;
  }
  RefResult NotifyRefChanged(const Interval&, ReferenceTarget*, PartID&, RefMessage m, bool) override {
    changes += m == REFMSG_CHANGE ? 1 : 0;
    return REF_SUCCEED;
  }
  struct Data : LocalModData {
    LocalModData* Clone() override { return new Data(); }
  };
};

TEST(SceneTest, StackEvaluatesACopyAndKeepsTheBaseObject) {
  Scene scene;
  INode* node = scene.CreateNode(L"n", fixtures::MakeTriObject(fixtures::Grid(2, 2)));
  EXPECT_EQ(node->EvalWorldState(0).obj, node->GetObjectRef());  // no modifiers: the base itself
  auto* mod = new Recorder();
  scene.ApplyModifier(node, mod);
  scene.ApplyModifier(node, mod);  // instanced twice: two contexts
  const auto* out = static_cast<TriObject*>(node->EvalWorldState(0).obj);
  EXPECT_EQ(out->mesh.verts[0].z, 2.0f);
  EXPECT_EQ(mod->evaluations, 2);
  IDerivedObject* stack = node->GetOrCreateDerivedObject();
  EXPECT_EQ(static_cast<TriObject*>(stack->GetObjRef())->mesh.verts[0].z, 0.0f);
  EXPECT_NE(stack->GetModContext(0)->localData, nullptr);
  EXPECT_NE(stack->GetModContext(0)->localData, stack->GetModContext(1)->localData);

  // The node depends on its stack, the stack on the modifier.
  struct Collect : DependentEnumProc {
    std::vector<ReferenceMaker*> seen;
    int proc(ReferenceMaker* m) override {
      seen.push_back(m);
      return DEP_ENUM_CONTINUE;
    }
  } collect;
  mod->DoEnumDependents(&collect);
  EXPECT_EQ(collect.seen, (std::vector<ReferenceMaker*>{stack, node}));
  node->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  EXPECT_EQ(mod->changes, 0);  // notifications travel to dependents, not to references
}

// A node evaluated again makes its result in the last result's storage, from the base
// object as it is now: the modifier sees a fresh copy, never what it changed last time.
TEST(SceneTest, EvaluatingAgainReusesTheLastResultsStorage) {
  Scene scene;
  INode* node = scene.CreateNode(L"n", fixtures::MakeTriObject(fixtures::Grid(3, 3)));
  scene.ApplyModifier(node, new Recorder());
  auto* first = static_cast<TriObject*>(node->EvalWorldState(0).obj);
  first->mesh.verts.Resize(100);  // a fresh copy would have room for its 9 points only
  const Point3* storage = first->mesh.verts.data();
  const auto* again = static_cast<TriObject*>(node->EvalWorldState(0).obj);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->mesh.verts.data(), storage);
  EXPECT_GE(again->mesh.verts.vec().capacity(), 100u);
  EXPECT_EQ(again->mesh.verts[0].z, 1.0f);

  auto* base = static_cast<TriObject*>(node->GetOrCreateDerivedObject()->GetObjRef());
  base->mesh = fixtures::Grid(4, 4);  // other topology: the result follows it
  auto* grown = static_cast<TriObject*>(node->EvalWorldState(0).obj);
  EXPECT_EQ(grown->mesh.getNumVerts(), 16);
  EXPECT_EQ(grown->mesh.getNumFaces(), base->mesh.getNumFaces());
  EXPECT_EQ(grown->mesh.verts[0].z, 1.0f);
  grown->mesh.verts[5] = {9, 9, 9};  // what the modifier would not do
  EXPECT_EQ(static_cast<TriObject*>(node->EvalWorldState(0).obj)->mesh.verts[5], base->mesh.verts[5]);
}

// A steady stack copies positions only: the result keeps the faces it holds while the base
// object announces no topology change and no modifier of the stack changes topology.
TEST(SceneTest, EvaluatingAgainCopiesTopologyOnlyWhenItMayHaveChanged) {
  struct Retopologiser : Modifier {  // turns every face round, as it says it may
    bool announces = true;
    ChannelMask ChannelsChanged() override { return announces ? GEOM_CHANNEL | TOPO_CHANNEL : GEOM_CHANNEL; }
    void ModifyObject(TimeValue, ModContext&, ObjectState* os, INode*) override {
      for (Face& f : static_cast<TriObject*>(os->obj)->mesh.faces) std::swap(f.v[1], f.v[2]);
    }
  };
  Scene scene;
  INode* node = scene.CreateNode(L"n", fixtures::MakeTriObject(fixtures::Grid(3, 3)));
  scene.ApplyModifier(node, new Recorder());
  IDerivedObject* stack = node->GetOrCreateDerivedObject();
  auto* base = static_cast<TriObject*>(stack->GetObjRef());
  const auto result = [&] { return static_cast<TriObject*>(node->EvalWorldState(0).obj); };
  TriObject* out = result();
  out->mesh.faces[0].smGroup = 7;  // a mark a copy of the faces would wipe
  base->mesh.verts[4].z = 0.5f;
  base->mesh.vertSel.SetSize(9);
  base->mesh.vertSel.Set(4);
  EXPECT_EQ(result(), out);
  EXPECT_EQ(out->mesh.faces[0].smGroup, 7u);  // positions and selection copied, faces kept
  EXPECT_EQ(out->mesh.verts[4].z, 0.5f);
  EXPECT_EQ(out->mesh.vertSel, base->mesh.vertSel);

  std::swap(base->mesh.faces[0].v[0], base->mesh.faces[0].v[1]);  // edited in place, then announced
  base->NotifyDependents(FOREVER, PART_TOPO, REFMSG_CHANGE);
  EXPECT_EQ(result()->mesh.faces, base->mesh.faces);
  out->mesh.faces[0].smGroup = 7;
  base->NotifyDependents(FOREVER, PART_GEOM, REFMSG_CHANGE);  // positions only: faces kept
  EXPECT_EQ(result()->mesh.faces[0].smGroup, 7u);

  auto* turner = new Retopologiser();
  scene.ApplyModifier(node, turner);
  for (const bool announces : {true, false}) {
    turner->announces = announces;
    Mesh expected = base->mesh;
    for (Face& f : expected.faces) std::swap(f.v[1], f.v[2]);
    result();
    // A modifier that announces its topology change gets the base faces every time; one that
    // does not finds its own last result, turned back.
    EXPECT_EQ(result()->mesh.faces == expected.faces, announces) << announces;
  }
  result();  // turned an odd number of times
  stack->DeleteModifier(1);
  EXPECT_EQ(result()->mesh.faces, base->mesh.faces);  // a changed stack copies everything once
}

// Sizes around the 64-bit words: the bits past the size stay clear through every resize,
// so counts, the all-set test and comparisons see only the bits inside.
TEST(BitArrayTest, BitsPastTheSizeStayClearAcrossWords) {
  for (const int n : {1, 2, 63, 64, 65, 128, 130}) {
    SCOPED_TRACE(n);
    BitArray b(n);
    EXPECT_EQ(b.AllSet(), false);
    b.SetAll();
    EXPECT_EQ(b.NumberSet(), n);
    EXPECT_TRUE(b.AllSet());
    b.Clear(0);
    EXPECT_FALSE(b.AllSet());
    b.Set(0);
    b.Clear(n - 1);
    EXPECT_FALSE(b.AllSet());
    EXPECT_EQ(b.NumberSet(), n - 1);
    b.Set(n - 1, true);
    b.SetSize(n + 3, true);  // grown: the old bits kept, the new ones clear
    EXPECT_EQ(b.NumberSet(), n);
    EXPECT_FALSE(b[n]);
    b.SetSize(n / 2, true);  // shrunk, then grown back: what was cut off is gone
    b.SetSize(n, true);
    EXPECT_EQ(b.NumberSet(), n / 2);
    EXPECT_FALSE(b[n - 1]);
    BitArray fresh(n);
    for (int i = 0; i < n / 2; ++i) fresh.Set(i);
    EXPECT_EQ(b, fresh);
    b.SetSize(n);
    EXPECT_EQ(b.NumberSet(), 0);
  }
  EXPECT_TRUE(BitArray().AllSet());
}

// The selection written into an array that held another, larger selection equals the one
// made fresh, at every level.
TEST(MeshTest, VertexTempSelIntoAUsedArrayHoldsOnlyThisSelection) {
  Mesh m = fixtures::Grid(3, 3);
  m.vertSel.SetSize(5);  // shorter than the vertex count: the rest unselected
  m.vertSel.Set(1);
  m.vertSel.Set(4);
  m.faceSel.SetSize(m.getNumFaces());
  m.faceSel.Set(1);
  m.edgeSel.SetSize(3 * m.getNumFaces());
  m.edgeSel.Set(3 * 2 + 1);
  const Face& f1 = m.faces[1];
  const Face& f2 = m.faces[2];
  struct Case {
    int level;
    std::vector<int> selected;
  };
  for (const Case& c :
       {Case{MESH_OBJECT, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, Case{MESH_VERTEX, {1, 4}},
        Case{MESH_FACE, {int(f1.v[0]), int(f1.v[1]), int(f1.v[2])}}, Case{MESH_EDGE, {int(f2.v[1]), int(f2.v[2])}}}) {
    SCOPED_TRACE(c.level);
    m.selLevel = c.level;
    BitArray used(200);
    used.SetAll();
    m.VertexTempSel(used);
    BitArray expected(9);
    for (int v : c.selected) expected.Set(v);
    EXPECT_EQ(used, expected);
    EXPECT_EQ(m.VertexTempSel(), expected);
  }
}

TEST(MeshTest, AssignAllButFacesCopiesEveryPositionOfALargeMesh) {
  Mesh from = fixtures::Grid(80, 60);
  ASSERT_GT(from.getNumVerts(), 2 * kParallelGrain);  // copied in parallel when the counts agree
  for (int k = 0; k < from.getNumVerts(); ++k) from.verts[k].z = 0.001f * static_cast<float>(k);
  for (const auto& [nx, ny] : {std::pair{80, 60}, std::pair{80, 59}, std::pair{3, 3}}) {
    Mesh into = fixtures::Grid(nx, ny);
    into.AssignAllButFaces(from);
    EXPECT_EQ(into.verts, from.verts) << nx << " x " << ny;
  }
}

TEST(ScriptHostTest, ListenerAndStatementsAreRecordedInOrder) {
  the_listener->edit_stream->Clear();
  TheScriptEngine().Clear();
  the_listener->edit_stream->printf(L"value %d\n", 3);
  the_listener->edit_stream->printf(L"%ls", L"next\n");
  EXPECT_EQ(the_listener->edit_stream->Entries(), (std::vector<std::wstring>{L"value 3\n", L"next\n"}));
  EXPECT_TRUE(ExecuteHostScript(L"print 1", true));
  ExecuteHostScript(L"print 2");
  EXPECT_EQ(TheScriptEngine().Statements(), (std::vector<ExecutedStatement>{{L"print 1", true}, {L"print 2", false}}));
}

}  // namespace

namespace {

// A modifier that evaluates the node it sits on, as a reference object naming its own node
// would.
class SelfReader : public Modifier {
 public:
  INode* self = nullptr;
  bool sawNothing = false;
  void ModifyObject(TimeValue t, ModContext&, ObjectState*, INode*) override {
    sawNothing = self->EvalWorldState(t).obj == nullptr;
  }
};

TEST(SceneTest, PipelineReachingBackToItsNodeGetsAnEmptyState) {
  Scene scene;
  INode* node = scene.CreateNode(L"n", fixtures::MakeTriObject(fixtures::Grid(2, 2)));
  auto* mod = new SelfReader();
  mod->self = node;
  scene.ApplyModifier(node, mod);
  EXPECT_NE(node->EvalWorldState(0).obj, nullptr);
  EXPECT_TRUE(mod->sawNothing);
}

}  // namespace
