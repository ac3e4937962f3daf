/*
 * Checks triangle evaluation restricted to a list of vertices, mostly against the same scene
 * evaluated over the whole mesh, along with its refusals, caches and frames. LimitedScene holds
 * one scene with an empty limit for tests that look inside it. Evaluated instead builds a fresh
 * scene from a Comparison's setup, so that limited and full runs share no cache. The first
 * evaluation fills the caches, so order matters in the caching tests: they evaluate once, change
 * the limit, mesh or selection, then evaluate at a later time to see what was kept and what was
 * taken anew.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "eval/progressive_channel.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "pointcache/pc2_test_files.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::TestScene;

// The full statement text, quotes and type included, since Has looks for an exact match.
const wchar_t* kEmpty = L"kvstruct.updateFeedback \"Vert Limit Array Empty, skipping\" type:3";
const wchar_t* kOutside = L"kvstruct.updateFeedback \"Vert Limit Array index outside the mesh, skipping\" type:3";

// The grid with every vertex raised by a different amount.
Mesh Sculpt(const Mesh& base) {
  // The lifts run 0.25, 0.5, 0.75, 1, 1.25 and repeat every five vertices. None is zero, so a
  // vertex that should move can be told from one left alone. Vertices five apart, such as 0 and 5,
  // share a lift.
  Mesh m = base;
  for (int k = 0; k < m.getNumVerts(); ++k) m.verts[k].z += 0.25f * static_cast<float>(k % 5 + 1);
  return m;
}

// A grid scene with one single-target channel and the vertex limit switched on.
struct LimitedScene {
  // The limit is on but its list is still empty, so a test must fill vertLimitArray, or request it
  // from a selection, before anything moves.
  explicit LimitedScene(const Mesh& base = fixtures::Grid(4, 3)) : s(base), base(base) {
    s.AddChannel({s.AddMeshNode(L"t", Sculpt(base))});
    s.Params().SetValue(param::DoVertLimit, 0, 1);
  }
  // Searches what has been logged since the last clearing, so a test that evaluates repeatedly
  // must call ClearLogs before it asks about the latest evaluation.
  bool Has(const wchar_t* statement) const {
    const auto st = TestScene::Statements();
    return std::find(st.begin(), st.end(), std::wstring(statement)) != st.end();
  }
  TestScene s;
  // An unchanged copy to compare with; the tests edit the scene's own BaseMesh.
  Mesh base;
};

// Replaces any earlier selection. The level has to be set to vertices, because at object level the
// selection counts as the whole mesh. The indices must lie within the mesh.
void SelectVertices(Mesh& mesh, std::initializer_list<int> vertices) {
  mesh.selLevel = MESH_VERTEX;
  mesh.vertSel.ClearAll();
  for (int v : vertices) mesh.vertSel.Set(v);
}

TEST(LimitedPipelineTest, EmptyLimitLeavesTheMeshUnchangedWithFeedback) {
  LimitedScene ls;
  EXPECT_EQ(ls.s.Evaluate().verts, ls.base.verts);
  EXPECT_TRUE(ls.Has(kEmpty));
}

TEST(LimitedPipelineTest, LimitIndexPastTheMeshIsRefused) {
  LimitedScene ls;
  // The 4 by 3 grid has vertices 0 to 11, so 12 is the first index outside. Vertex 0 is valid and
  // still must not move: one bad entry refuses the whole list.
  ls.s.mod->vertLimitArray = {0, ls.base.getNumVerts()};
  EXPECT_EQ(ls.s.Evaluate().verts, ls.base.verts);
  EXPECT_TRUE(ls.Has(kOutside));
}

TEST(LimitedPipelineTest, StackSelectionRequestFillsTheLimitAndClearsTheRequest) {
  LimitedScene ls;
  SelectVertices(ls.s.BaseMesh(), {7, 2});
  ls.s.mod->limitToStackSelectionRequested = 1;
  ls.s.Evaluate();
  // The selection was given as 7, 2, but a bit array has no order of its own, so the list comes
  // out ascending.
  EXPECT_EQ(ls.s.mod->vertLimitArray, (Tab<int32_t>{2, 7}));
  EXPECT_EQ(ls.s.mod->limitToStackSelectionRequested, 0);
  // The request is served once: a new selection changes nothing by itself.
  SelectVertices(ls.s.BaseMesh(), {1});
  ls.s.Evaluate(1);
  EXPECT_EQ(ls.s.mod->vertLimitArray, (Tab<int32_t>{2, 7}));
}

TEST(LimitedPipelineTest, StackSelectionRequestReadsTheReferenceNodeWhenThereIsOne) {
  LimitedScene ls;
  // A different selection on the stack mesh acts as a decoy: were it read, the list would be 2, 7.
  SelectVertices(ls.s.BaseMesh(), {2, 7});
  Mesh reference = ls.base;
  SelectVertices(reference, {0, 5, 11});
  ls.s.Params().SetValue(param::ReferenceObject, 0, ls.s.AddMeshNode(L"ref", reference));
  ls.s.mod->limitToStackSelectionRequested = 1;
  ls.s.Evaluate();
  EXPECT_EQ(ls.s.mod->vertLimitArray, (Tab<int32_t>{0, 5, 11}));
}

// Same-scene comparisons of the two triangle pipelines: a setup applied to a fresh scene
// that is then evaluated `evaluations` times with or without the limit.
struct Comparison {
  const char* name;
  std::function<void(TestScene&)> setup;
  // Evaluation e runs at time e. Setups that deform the mesh do so after time 0, so they need 2:
  // the first evaluation caches the undeformed reference and the second meets the deformed mesh.
  int evaluations = 1;
};

// Builds a new scene, applies the setup, then sets the limit, and returns the mesh of the last
// evaluation. A null limit leaves the full pipeline in use.
Mesh Evaluated(const Comparison& c, const Mesh& base, const Tab<int32_t>* limit) {
  TestScene s(base, true);
  c.setup(s);
  if (limit) {
    s.Params().SetValue(param::DoVertLimit, 0, 1);
    s.mod->vertLimitArray = *limit;
  }
  Mesh out;
  for (int e = 0; e < c.evaluations; ++e) out = s.Evaluate(e);
  // A refused evaluation returns the mesh unmoved and says so in a statement. Requiring none keeps
  // a refusal from passing as a result.
  EXPECT_TRUE(TestScene::Statements().empty()) << c.name;
  return out;
}

// Rotations and a translation keep lengths and angles, so surface frames turn with the mesh and
// edge weights stay the same. That is why both pipelines can be expected to agree under it.
Matrix3 RigidMotion() { return RotateXMatrix(0.4f) * RotateZMatrix(1.1f) * TransMatrix({3, -2, 5}); }

TEST(LimitedPipelineTest, ListedVerticesMoveAsInTheFullPipelineAndNoOthers) {
  const Mesh base = fixtures::Grid(4, 3);
  static fixtures::TempFolder folder;
  fixtures::PC2FileLayout layout;
  layout.numPoints = base.getNumVerts();
  layout.numSamples = 2;
  // All points of sample 0 come first, then all of sample 1. The offset depends on sample and
  // vertex, so reading the wrong sample or the wrong point gives a different position.
  for (int sample = 0; sample < 2; ++sample)
    for (int v = 0; v < base.getNumVerts(); ++v) layout.points.push_back(base.verts[v] + fixtures::SamplePoint(sample, v));
  const std::filesystem::path pc2 = folder.Write("shape.pc2", fixtures::EncodePC2Bytes(layout));

  auto single = [base](TestScene& s) { return s.AddChannel({s.AddMeshNode(L"t", Sculpt(base))}); };
  // Vertex 1 selected, the others with soft values rising by step.
  auto softSelection = [](TestScene& s, float step) {
    Mesh& m = s.BaseMesh();
    SelectVertices(m, {1});
    m.setVDataSupport(VDATA_SELECT);
    // With a step of 0.05 the values run from 0.05 at vertex 0 to 0.6 at vertex 11. None is zero,
    // so each listed vertex still moves.
    for (int v = 0; v < m.getNumVerts(); ++v) m.vertexFloat(VDATA_SELECT)[v] = step * static_cast<float>(v + 1);
  };
  // Two point-cache channels on the same file, the first preloaded, the second read per sample.
  auto pointCacheChannels = [pc2](TestScene& s, float progression, float maskMultiplier) {
    // The channel index is 1 - preload: the preloaded target becomes channel 0 and the other
    // channel 1. This holds only while the scene has no channels when the lambda runs.
    for (int preload : {1, 0}) {
      vLocalMeshData* t = s.AddChannel({nullptr})->ProgTargs[0];
      t->usePC2 = 1;
      t->doPreloadPC2 = preload;
      fixtures::SetPC2File(*t, pc2);
      s.SetChannelFloat(param::ProgressionCurve, 1 - preload, progression);
      s.SetChannelFloat(param::ProgressionMaskMultiplier, 1 - preload, maskMultiplier);
    }
  };
  const std::vector<Comparison> cases = {
      {"object space", [=](TestScene& s) { single(s); }},
      {"surface space after a rigid motion below",
       [=](TestScene& s) {
         single(s);
         s.SetChannelInt(param::MorphType, 0, 1);
         // Time 0 is left undeformed so that the reference is cached in the base shape. The motion
         // then appears at time 1, and the offset has to turn with the surface.
         s.deformer->deform = [](Mesh& m, TimeValue t) {
           if (t > 0)
             for (Point3& p : m.verts) p = p * RigidMotion();
         };
       },
       2},
      {"map values",
       [=](TestScene& s) {
         single(s);
         s.SetChannelInt(param::UseMap, 0, 2);  // inverted, so every vertex gets some
         s.SetChannelInt(param::WhichMap, 0, 1);
         s.SetChannelInt(param::WhichChannel, 0, 3);
       }},
      {"paint mask",
       [=](TestScene& s) {
         vLocalMeshData* t = single(s)->ProgTargs[0];
         t->localUsePaint = 1;
         t->paintMaskVertexCount = base.getNumVerts();
         t->paintMask.SetCount(base.getNumVerts());
         // The mask runs from 0.0625 at vertex 0 to 0.75 at vertex 11, so the vertices differ in
         // weight and none is masked out entirely.
         for (int v = 0; v < base.getNumVerts(); ++v) t->paintMask.Mutable()[v] = static_cast<float>(v + 1) / 16.0f;
       }},
      {"soft stack selection",
       [=](TestScene& s) {
         single(s);
         s.SetChannelInt(param::UseStackSelection, 0, 1);
         softSelection(s, 0.05f);
       }},
      {"point cache, preloaded and read per sample", [=](TestScene& s) { pointCacheChannels(s, 0.5f, 0.0f); }},
      {"point cache moved per vertex by the soft stack selection",
       [=](TestScene& s) {
         softSelection(s, 0.06f);
         pointCacheChannels(s, 1.0f, 1.0f);
       }},
      {"progressive",
       [=](TestScene& s) {
         // With two targets, 0.25 is half way through the first section. In the next channel 0.8
         // of three sections is 2.4, so it lies within the third. Between them the channels cover
         // a first and a last section.
         s.AddChannel({s.AddMeshNode(L"t1", Sculpt(base)), s.AddMeshNode(L"t2", fixtures::Raised(Sculpt(base), 1.0f))}, 0.25f);
         s.AddChannel({s.AddMeshNode(L"t3", Sculpt(base)), s.AddMeshNode(L"t4", fixtures::Raised(base, -1.0f)),
                       s.AddMeshNode(L"t5", fixtures::Raised(base, 2.0f))},
                      0.8f);
         for (int c = 0; c < 2; ++c) {
           // Gives type 0 to the first channel and type 2 to the second, so two kinds of
           // interpolation are compared in one scene.
           s.SetChannelInt(param::InterpolationType, c, 2 * c);
           s.Params().SetKey(param::ProgressionCurve, c, 0, 0.0f);
           s.Params().SetKey(param::ProgressionCurve, c, 100 * TICKS_PER_FRAME, 1.0f);
         }
         s.SetChannelInt(param::MorphType, 1, 1);
       }},
  };
  // The second list is out of order on purpose: position 0 holds vertex 7. Code that confuses a
  // position in the list with a vertex index could pass with 0, 1 but fails here.
  for (const Tab<int32_t>& limit : {Tab<int32_t>{0, 1}, Tab<int32_t>{7, 0, 5, 11}}) {
    for (const Comparison& c : cases) {
      const Mesh full = Evaluated(c, base, nullptr);
      const Mesh limited = Evaluated(c, base, &limit);
      // Where unlisted vertices should be: the base mesh, moved once when the case has two
      // evaluations. The one such case uses RigidMotion as its deformer, so a new two-evaluation
      // case with another deformer would need its own expectation.
      Mesh unmoved = base;
      for (int e = 1; e < c.evaluations; ++e)
        for (Point3& p : unmoved.verts) p = p * RigidMotion();
      for (int v = 0; v < base.getNumVerts(); ++v) {
        const bool listed = std::find(limit.begin(), limit.end(), v) != limit.end();
        const Point3 expected = listed ? full.verts[v] : unmoved.verts[v];
        EXPECT_NEAR(Length(limited.verts[v] - expected), 0.0f, 2e-5f) << c.name << ", vertex " << v;
        if (listed) {
          // Without this check, two pipelines that both did nothing would agree and pass.
          EXPECT_NE(limited.verts[v], unmoved.verts[v]) << c.name << ", vertex " << v;
        }
      }
    }
  }
}

TEST(LimitedPipelineTest, SingleTargetWeightPassesTheWeightRangeHandling) {
  // Clamping applies to the weight on this path only; the multiplier follows it.
  const Comparison c{"clamped weight", [](TestScene& s) {
                       kVaneLocalData* ch = s.AddChannel({s.AddMeshNode(L"t", Sculpt(fixtures::Grid(4, 3)))}, 1.5f);
                       ch->ProgTargs[0]->progTargetMultiplier = 0.5f;
                       // Mode 4 clamps the weight on the limited path, where 1.5 becomes 1 and the
                       // multiplier of 0.5 is applied afterwards.
                       s.SetChannelInt(param::OutOfRangeWeightHandling, 0, 4);
                     }};
  const Mesh base = fixtures::Grid(4, 3);
  const Tab<int32_t> limit{6};
  const Mesh full = Evaluated(c, base, nullptr);
  const Mesh limited = Evaluated(c, base, &limit);
  const Point3 d = Sculpt(base).verts[6] - base.verts[6];
  // The full path takes 1.5 * 0.5 = 0.75 of the offset, the limited one 1 * 0.5 = 0.5. Vertex 6 is
  // offset by 0.5, so the lifts are 0.375 and 0.25. The difference is expected behaviour; making
  // the paths agree breaks this test.
  EXPECT_EQ(full.verts[6], base.verts[6] + d * 0.75f);
  EXPECT_EQ(limited.verts[6], base.verts[6] + d * 0.5f);
}

TEST(LimitedPipelineTest, VertexListedTwiceMovesOnce) {
  const Mesh base = fixtures::Grid(4, 3);
  for (int morphType : {0, 1}) {
    for (int blur : {0, 1}) {
      const Comparison c{"repeated", [=](TestScene& s) {
                           s.AddChannel({s.AddMeshNode(L"t", Sculpt(base))});
                           s.SetChannelInt(param::MorphType, 0, morphType);
                           s.Params().SetValue(param::DoMorphBlur, 0, blur);
                         }};
      // Vertex 5 is offset by 0.25. If the repeated entry added its share again, the vertex would
      // end near 0.5 and miss the result of the plain list.
      const Tab<int32_t> once{5, 6}, twice{5, 6, 5};
      const Mesh expected = Evaluated(c, base, &once);
      const Mesh limited = Evaluated(c, base, &twice);
      for (int v : {5, 6}) EXPECT_LT(Length(limited.verts[v] - expected.verts[v]), 1e-6f) << morphType << " " << blur << " " << v;
      // Shows that the vertex does move, so that equal results are not just two unmoved meshes.
      EXPECT_NE(expected.verts[5], base.verts[5]);
    }
  }
}

TEST(LimitedPipelineTest, RecordHoldsTheListedVerticesAndTheWholeCount) {
  LimitedScene ls;
  Mesh& base = ls.s.BaseMesh();
  SelectVertices(base, {0});
  // Deliberately unsorted: the record's tables follow the positions of this list, so vertex 0, the
  // selected one, has its weight of 1 at position 1.
  ls.s.mod->vertLimitArray = {5, 0, 2};
  ls.s.AddChannel({ls.s.AddMeshNode(L"p1", Sculpt(ls.base)), ls.s.AddMeshNode(L"p2", fixtures::Raised(ls.base, 1))}, 0.5f);
  ls.s.Evaluate();
  const vLocalMeshData& rec = *ls.s.Record();
  EXPECT_EQ(rec.referenceCache, (Tab<Point3>{ls.base.verts[5], ls.base.verts[0], ls.base.verts[2]}));
  EXPECT_EQ(rec.selectionWeights, (Tab<float>{0.0f, 1.0f, 0.0f}));
  // The cached count is the length of the list, 3, and not that of the mesh. The whole mesh's 12
  // vertices are kept apart on the modifier, and both are needed to notice a later change of limit
  // or mesh.
  EXPECT_EQ(rec.cachedVertexCount, 3);
  EXPECT_EQ(rec.uDominantTransforms.Count(), 3);
  EXPECT_EQ(ls.s.mod->fullVertexCount, 12);
  // The single target keeps the listed vertices only; progressive targets the whole mesh.
  const Mesh sculpt = Sculpt(ls.base);
  EXPECT_EQ(ls.s.mod->LDL[0]->ProgTargs[0]->referenceCache, (Tab<Point3>{sculpt.verts[5], sculpt.verts[0], sculpt.verts[2]}));
  EXPECT_EQ(ls.s.mod->LDL[1]->ProgTargs[0]->referenceCache, sculpt.verts.tab());
}

TEST(LimitedPipelineTest, FirstPositionRereadsProgressiveTargetsAskedToRecache) {
  LimitedScene ls;
  ls.s.mod->vertLimitArray = {9, 4};
  INode* second = ls.s.AddMeshNode(L"p2", fixtures::Raised(ls.base, 1));
  kVaneLocalData* ch = ls.s.AddChannel({ls.s.AddMeshNode(L"p1", Sculpt(ls.base)), second}, 1.0f);
  ls.s.Params().SetKey(param::ProgressionCurve, 1, 0, 0.0f);
  ls.s.Params().SetKey(param::ProgressionCurve, 1, 100 * TICKS_PER_FRAME, 1.0f);
  ls.s.mod->LDL[0]->ProgTargs[0]->isEnabled = 0;  // the progressive channel alone
  // Weight 1 puts the progression at the end of the last section, so the result is the second
  // target alone, raised by 1.
  EXPECT_FLOAT_EQ(ls.s.Evaluate().verts[9].z, 1.0f);
  // Edits the node's mesh after its target was cached. Without the request on the next line the
  // cached shape would still be used and the vertex would stay at 1.
  static_cast<TriObject*>(second->GetObjectRef())->GetMesh() = fixtures::Raised(ls.base, 3);
  ch->ProgTargs[1]->recacheRequested = 1;
  EXPECT_FLOAT_EQ(ls.s.Evaluate(1).verts[9].z, 3.0f);
}

TEST(LimitedPipelineTest, ChangedLimitOrMeshIsRefusedUntilRecached) {
  const wchar_t* kLoadMismatch = L"kvstruct.updateFeedback \"Reference Mesh Vert count doesn't match, recache reference\" type:3";
  struct Case {
    const char* name;
    std::function<void(LimitedScene&)> change;
  };
  const std::vector<Case> cases = {
      {"limit grew",
       [](LimitedScene& ls) {
         ls.s.mod->vertLimitArray = {1, 2, 3};
       }},
      {"mesh grew", [](LimitedScene& ls) { ls.s.BaseMesh() = fixtures::Grid(4, 4); }},
  };
  for (const Case& c : cases) {
    LimitedScene ls;
    ls.s.mod->vertLimitArray = {1, 2};
    ls.s.Evaluate();
    c.change(ls);
    TestScene::ClearLogs();
    // Copied after the change and before the evaluation, since a refusal has to return the mesh as
    // it stands now, including its new vertices.
    const Mesh before = ls.s.BaseMesh();
    EXPECT_EQ(ls.s.Evaluate(1).verts, before.verts) << c.name;
    EXPECT_TRUE(ls.Has(kLoadMismatch)) << c.name;
    // The refusal above is still in the log and would make the check below fail even after a good
    // recache.
    TestScene::ClearLogs();
    ls.s.Record()->recacheRequested = 1;
    ls.s.Evaluate(2);
    EXPECT_FALSE(ls.Has(kLoadMismatch)) << c.name;
    EXPECT_EQ(ls.s.mod->fullVertexCount, before.getNumVerts()) << c.name;
  }
}

TEST(LimitedPipelineTest, ReferenceNodeOfAnotherVertexCountIsRefused) {
  LimitedScene ls;
  ls.s.mod->vertLimitArray = {1};
  // This mesh has 15 vertices against the stack's 12, so the list's indices would not name the
  // same vertices in both.
  ls.s.Params().SetValue(param::ReferenceObject, 0, ls.s.AddMeshNode(L"ref", fixtures::Grid(5, 3)));
  EXPECT_EQ(ls.s.Evaluate().verts, ls.base.verts);
  EXPECT_TRUE(
      ls.Has(L"kvstruct.updateFeedback \"Reference Mesh Vert count doesn't match stack mesh, recache "
             L"reference\" type:3"));
  // The refusal comes before anything is stored, so no later evaluation can load a half-filled
  // reference.
  EXPECT_TRUE(ls.s.Record()->referenceCache.empty());
}

// The blur walks the whole mesh with the unlisted vertices unmoved: the listed vertices
// land where the full pipeline puts them when only they are selected.
TEST(LimitedPipelineTest, MorphBlurTreatsUnlistedVerticesAsUnmoved) {
  const Mesh base = fixtures::Grid(5, 4);
  const Tab<int32_t> limit{6, 7, 12, 18};
  auto setup = [&](TestScene& s) {
    s.AddChannel({s.AddMeshNode(L"t", Sculpt(base))});
    s.Params().SetValue(param::DoMorphBlur, 0, 1);
    s.Params().SetValue(param::MorphBlurSteps, 0, 3);
    s.Params().SetValue(param::MorphBlurMult, 0, 0.4f);
  };
  const Comparison limited{"blur", setup};
  // The full pipeline with the same four vertices selected: the others get weight 0 and stay put,
  // yet the blur still reads them as neighbours. That is the situation the limited blur has to
  // reproduce.
  const Comparison selected{"blur over the selection", [&](TestScene& s) {
                              setup(s);
                              s.SetChannelInt(param::UseStackSelection, 0, 1);
                              SelectVertices(s.BaseMesh(), {6, 7, 12, 18});
                            }};
  const Mesh viaLimit = Evaluated(limited, base, &limit);
  const Mesh viaSelection = Evaluated(selected, base, nullptr);
  const Mesh unblurred =
      Evaluated({"plain", [&](TestScene& s) { s.AddChannel({s.AddMeshNode(L"t", Sculpt(base))}); }}, base, &limit);
  for (int v = 0; v < base.getNumVerts(); ++v) {
    const bool listed = std::find(limit.begin(), limit.end(), v) != limit.end();
    // Compared exactly, without a tolerance: the two routes must give the same bits, and unlisted
    // vertices must keep their base position even next to blurred ones.
    EXPECT_EQ(viaLimit.verts[v], listed ? viaSelection.verts[v] : base.verts[v]) << v;
    if (listed) {
      // Compares with a run without blur, so the test cannot pass when the blur has no effect.
      EXPECT_NE(viaLimit.verts[v], unblurred.verts[v]) << v;
    }
  }
}

TEST(LimitedPipelineTest, ProgressionReadsTwoCurveSamplesAndSnapsToSections) {
  // The number of targets n is passed to the function directly, so it need not match the channel's
  // two targets.
  struct Case {
    const char* name;
    TimeValue keyTime;  // the curve rises linearly from 0 at time 0 to 1 at keyTime
    double weight;
    int n;
    double p;
  };
  // The weight that corresponds to one tick, as weight 1 stands for 100 frames of the curve.
  const double tick = 1.0 / (100.0 * TICKS_PER_FRAME);
  // In the first case the curve goes from 0 to 1 within one tick and the weight falls half way, so
  // the two samples blend to 0.5. In the others two targets put a section start at 0.5: 0.50001 is
  // near enough to snap to it, while 0.5002 is not and keeps its value.
  for (const Case c : {Case{"between two ticks", 1, 0.5 * tick, 3, 0.5},
                       Case{"just past a section start", 100 * TICKS_PER_FRAME, 0.50001, 2, 0.5},
                       Case{"well inside a section", 100 * TICKS_PER_FRAME, 0.5002, 2, 0.50020003}}) {
    TestScene s(fixtures::Grid(2, 2));
    s.AddChannel({nullptr, nullptr});
    s.Params().SetKey(param::ProgressionCurve, 0, 0, 0.0f);
    s.Params().SetKey(param::ProgressionCurve, 0, c.keyTime, 1.0f);
    ModContext mc;
    const TriEvaluation ev(*s.mod, 0, mc, ReadEvalSwitches(s.Params(), 0));
    EXPECT_NEAR(LimitedProgressionOf(ev, 0, c.weight, c.n), c.p, 1e-7) << c.name;
  }
}

// The progressive pass reads its progression through ProgressionOf: on a limited view that
// is the two-sample read, on every vertex the single read at the truncated time (which,
// between two ticks, still sees the curve's value at the earlier one).
TEST(LimitedPipelineTest, ProgressionOfTakesTheTwoSampleReadOnALimitedViewOnly) {
  // Half a tick past time 0 truncates to tick 0, where the curve is 0, while blending ticks 0 and
  // 1 gives 0.5. The two reads could hardly lie further apart.
  const double halfTick = 0.5 / (100.0 * TICKS_PER_FRAME);
  TestScene s(fixtures::Grid(2, 2));
  s.AddChannel({nullptr, nullptr});
  s.Params().SetKey(param::ProgressionCurve, 0, 0, 0.0f);
  s.Params().SetKey(param::ProgressionCurve, 0, 1, 1.0f);
  ModContext mc;
  TriEvaluation ev(*s.mod, 0, mc, ReadEvalSwitches(s.Params(), 0));
  EXPECT_EQ(ProgressionOf(ev, 0, halfTick, 3), 0.0);
  // Giving the same evaluation a limited view is the one change between the two reads, so the view
  // alone decides which is used.
  ev.view = VertexView(Tab<int32_t>{2, 0}, 4);
  EXPECT_EQ(ProgressionOf(ev, 0, halfTick, 3), LimitedProgressionOf(ev, 0, halfTick, 3));
  EXPECT_NEAR(ProgressionOf(ev, 0, halfTick, 3), 0.5, 1e-7);
}

TEST(LimitedPipelineTest, ChannelTransformsFollowEarlierChannelsOnTheListedVertices) {
  // Two surface-space channels with MorphMode 1: the second carries its offset through
  // frames rebuilt on the mesh the first one moved. Only the listed vertices move.
  const Mesh base = fixtures::Cylinder(8, 4, 1.0f, 3.0f);
  Mesh bulge = base;
  // Pushes each vertex 0.2 straight out from the axis. This needs vertices off the axis, since the
  // direction is normalised from x and y.
  for (Point3& p : bulge.verts) p = p + Normalize(Point3(p.x, p.y, 0)) * 0.2f;
  const Comparison c{"morph mode 1", [&](TestScene& s) {
                       s.AddChannel({s.AddMeshNode(L"bulge", bulge)});
                       s.AddChannel({s.AddMeshNode(L"lift", fixtures::Raised(base, 0.5f))});
                       for (int ch = 0; ch < 2; ++ch) {
                         s.SetChannelInt(param::MorphType, ch, 1);
                         s.SetChannelInt(param::MorphMode, ch, 1);
                       }
                     }};
  const Tab<int32_t> limit{9, 10, 17};
  const Mesh limited = Evaluated(c, base, &limit);
  for (int v = 0; v < base.getNumVerts(); ++v) {
    const bool listed = v == 9 || v == 10 || v == 17;
    if (listed) {
      // The first channel moves a vertex by 0.2 at most, so passing 0.3 takes the second channel's
      // lift of 0.5 as well.
      EXPECT_GT(Length(limited.verts[v] - base.verts[v]), 0.3f) << v;
    } else {
      EXPECT_EQ(limited.verts[v], base.verts[v]) << v;
    }
  }
}

}  // namespace

namespace {

// A scene on the 4 x 3 grid whose channel lifts vertex 4 by 1.25, evaluated by either
// triangle pipeline (limited to vertex 4 alone).
struct CachingScene : LimitedScene {
  // The base constructor switches the limit on, so it is set again here for both cases. The list
  // is filled either way and has no effect while the limit is off.
  explicit CachingScene(bool limited) {
    s.Params().SetValue(param::DoVertLimit, 0, limited ? 1 : 0);
    s.mod->vertLimitArray = {4};
  }
  // Measured from the mesh below as it is now, not from the original grid, so a test that edits
  // BaseMesh sees the offset that was added.
  float LiftAt(TimeValue t) { return s.Evaluate(t).verts[4].z - s.BaseMesh().verts[4].z; }
};

TEST(ReferenceCachingTest, CacheReferenceOffComputesTheReferenceAtEveryEvaluation) {
  for (bool limited : {false, true}) {
    for (int cache : {0, 1}) {
      CachingScene cs(limited);
      cs.s.Params().SetValue(param::CacheReference, 0, cache);
      EXPECT_FLOAT_EQ(cs.LiftAt(0), 1.25f);
      cs.s.BaseMesh().verts[4].z = 2.0f;  // the mesh below changes shape
      // A cached reference keeps the old position, so the whole offset stays; a reference
      // taken again is the new mesh, from which the target is 0.75 away.
      EXPECT_FLOAT_EQ(cs.LiftAt(1), cache == 1 ? 1.25f : -0.75f) << limited << " " << cache;
    }
  }
}

// The weights come from the selection of a reference node, so the stack selection below the
// modifier (object level: every vertex) does not change.
TEST(ReferenceCachingTest, ReCacheReferenceSelectionTakesTheReferenceWeightsAgain) {
  for (bool limited : {false, true}) {
    for (int recache : {0, 1}) {
      CachingScene cs(limited);
      INode* reference = cs.s.AddMeshNode(L"ref", cs.base);
      Mesh& referenceMesh = static_cast<TriObject*>(reference->GetObjectRef())->GetMesh();
      cs.s.Params().SetValue(param::ReferenceObject, 0, reference);
      // The reference is computed afresh at both evaluations, yet its weights are a separate
      // matter: they follow the node's new selection only when the recache switch is on.
      cs.s.Params().SetValue(param::CacheReference, 0, 0);
      cs.s.Params().SetValue(param::ReCacheReferenceSelection, 0, recache);
      // Makes the reference weights count in the channel; without it the change of selection could
      // not affect the lift.
      cs.s.SetChannelInt(param::UseReferenceSelection, 0, 1);
      SelectVertices(referenceMesh, {4});
      EXPECT_FLOAT_EQ(cs.LiftAt(0), 1.25f);
      SelectVertices(referenceMesh, {5});
      // Vertex 4 is no longer selected. Weights taken again drop it from 1 to 0 and the lift
      // vanishes; kept weights leave the full 1.25.
      EXPECT_FLOAT_EQ(cs.LiftAt(1), recache == 1 ? 0.0f : 1.25f) << limited << " " << recache;
    }
  }
}

TEST(LimitedPipelineTest, CachingTheReferenceRebuildsTheFaceListWithATrace) {
  const std::wstring kTrace = L"Recaching the facecToCalcSurfaceFor bitarray\n";
  for (int debug : {0, 1}) {
    LimitedScene ls;
    ls.s.mod->vertLimitArray = {4, 5};
    ls.s.SetChannelInt(param::MorphType, 0, 1);  // stack frames are built too, without a rebuild
    ls.s.Params().SetValue(param::DebugOn, 0, debug);
    ls.s.Evaluate();
    // This evaluation finds the reference already cached. If loading it rebuilt the face list too,
    // the line would be counted twice.
    ls.s.Evaluate(1);  // loads the reference
    const auto lines = TestScene::Listener();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kTrace), debug) << debug;
    // The list is built with or without DebugOn; the switch decides only whether the line is
    // printed.
    EXPECT_FALSE(ls.s.mod->facecToCalcSurfaceFor.empty());
  }
}

// A shear and a bend below the modifier give the frames of the mesh below tangents that are
// not at right angles: only Orthogonalize 1 makes them so.
TEST(FrameSwitchesTest, OnlyOrthogonalizeOneOrthogonalisesTheFrames) {
  const Mesh base = fixtures::Grid(4, 3);
  for (bool limited : {false, true}) {
    const auto result = [&](int orthogonalize) {
      const Comparison c{"orthogonalize",
                         [&](TestScene& s) {
                           Mesh sideways = Sculpt(base);  // an offset along the surface, which the tangents carry
                           for (Point3& p : sideways.verts) p += Point3(0.4f, 0.3f, 0.0f);
                           s.AddChannel({s.AddMeshNode(L"t", sideways)});
                           s.SetChannelInt(param::MorphType, 0, 1);
                           s.Params().SetValue(param::Orthogonalize, 0, orthogonalize);
                           s.deformer->deform = [](Mesh& m, TimeValue t) {
                             // The shear tilts the y direction towards x by 0.8, and the bend adds
                             // a height that grows with the square of x. As before, time 0 stays
                             // flat so that the reference is cached from the plain grid.
                             if (t > 0)
                               for (Point3& p : m.verts) p = Point3(p.x + 0.8f * p.y, p.y, 0.2f * p.x * p.x);
                           };
                         },
                         2};
      const Tab<int32_t> limit{5, 6};
      return Evaluated(c, base, limited ? &limit : nullptr);
    };
    const Mesh raw = result(0), two = result(2), orthogonal = result(1);
    for (int v : {5, 6}) {
      // Mode 2 has to match mode 0 exactly, which shows that the switch is compared with 1 and not
      // merely tested for being non-zero.
      EXPECT_EQ(two.verts[v], raw.verts[v]) << limited << " " << v;
      // The offset runs partly along the surface, so straightening the tangents changes where it
      // lands. A result this close to the raw one would mean that the switch did nothing.
      EXPECT_GT(Length(orthogonal.verts[v] - raw.verts[v]), 0.01f) << limited << " " << v;
    }
  }
}

// The limited frame builder takes its edge weights from the mesh it is given at every
// evaluation, while the whole-mesh one keeps the reference's: under a twist below the
// modifier the listed vertices part from the whole-mesh result (under rigid motion they
// agree, see above). Without orthogonalising, the two builders agree bit for bit on the
// same weights, so the weights alone make the difference.
TEST(LimitedPipelineTest, ListedFramesTakeTheirEdgeWeightsFromTheMeshBelow) {
  const Mesh base = fixtures::Cylinder(8, 4, 1.0f, 3.0f);
  const Comparison c{"twist",
                     [&](TestScene& s) {
                       s.AddChannel({s.AddMeshNode(L"lift", fixtures::Raised(base, 0.5f))});
                       s.SetChannelInt(param::MorphType, 0, 1);
                       s.Params().SetValue(param::Orthogonalize, 0, 0);
                       s.deformer->deform = [](Mesh& m, TimeValue t) {
                         // The angle grows with height: 0.6 radians at z = 1 but 2.4 at z = 2.
                         // Edges are therefore stretched unevenly, which changes their weights; a
                         // single rotation for the whole mesh would not.
                         if (t > 0)
                           for (Point3& p : m.verts) p = p * RotateZMatrix(0.6f * p.z * p.z);
                       };
                     },
                     2};
  const Tab<int32_t> limit{9, 10, 17};
  const Mesh full = Evaluated(c, base, nullptr);
  const Mesh limited = Evaluated(c, base, &limit);
  for (int v : {9, 10, 17}) {
    // A lower bound, so the test fails if the results come together. Changing either builder's
    // source of edge weights shows up here.
    EXPECT_GT(Length(limited.verts[v] - full.verts[v]), 0.05f) << v;
  }
}

}  // namespace
