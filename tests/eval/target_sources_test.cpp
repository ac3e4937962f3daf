/*
 * Checks where a channel's target shape comes from (a mesh node, a cached copy of its vertices or
 * a point cache file) and what is reported when none can be used. The evaluation tests build a
 * small scene, alter a target's record, evaluate, and then look at vertex heights and logged
 * statements. Nodes are raised by different amounts, so the height that comes out tells which
 * shape was applied. The caching tests call CacheTargetData directly, to see what one call stores
 * in the record and hands back.
 */
#include <gtest/gtest.h>

#include "frames/target_caching.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "pointcache/pc2_test_files.h"
#include "pointcache/point_cache_reader.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::Raised;
using fixtures::TestScene;

Mesh& NodeMesh(INode* node) { return static_cast<TriObject*>(node->GetObjectRef())->GetMesh(); }

TEST(TargetSourcesTest, CachedShapeWithoutNodeAppliesSilently) {
  TestScene s(fixtures::Grid(2, 2));
  vLocalMeshData* t = s.AddChannel({nullptr})->ProgTargs[0];
  // Count and points are filled in by hand, as caching a node would have done. The count has to
  // agree with the mesh's four vertices, or the target is reported instead of applied.
  t->cachedVertexCount = 4;
  t->referenceCache = Raised(fixtures::Grid(2, 2), 2.0f).verts.tab();
  EXPECT_EQ(s.Evaluate().verts[3].z, 2.0f);
  EXPECT_TRUE(TestScene::Statements().empty());
}

TEST(TargetSourcesTest, DisabledTargetsSkipTheChannelSilently) {
  TestScene s(fixtures::Grid(2, 2));
  s.AddChannel({s.AddMeshNode(L"t", Raised(fixtures::Grid(2, 2), 1.0f))})->ProgTargs[0]->isEnabled = 0;
  EXPECT_EQ(s.Evaluate().verts[3].z, 0.0f);
  EXPECT_TRUE(TestScene::Statements().empty());
}

// Each setup runs after both channels exist and before the evaluation, so it can spoil the second
// target in one respect only. Channels in the statements count from 0, which makes the spoiled one
// channel 1.
TEST(TargetSourcesTest, FeedbackForUnusableTargets) {
  struct Case {
    const char* name;
    std::function<void(TestScene&, vLocalMeshData&)> setup;
    std::wstring statement;
  };
  const std::vector<Case> cases = {
      {"nothing at all", [](TestScene&, vLocalMeshData& t) { t.targetNode = nullptr; },
       L"kvstruct.updateFeedback \"Neither target node nor its cache exists, skipping\" channel:1 target:0 type:#error"},
      {"node gained a vertex", [](TestScene&, vLocalMeshData& t) { NodeMesh(t.targetNode) = fixtures::Grid(3, 2); },
       L"kvstruct.updateFeedback \"Target vert count does not match vert count\" channel:1 target0 type:#error"},
      {"locked and never cached",
       [](TestScene& s, vLocalMeshData& t) {
         // A target that is off is not cached, so its count is still 0 when the lock goes on and
         // it is switched back on. That gives main=4 cache=0. Locking before any evaluation would
         // leave channel 0 without a cache too.
         t.isEnabled = 0;  // cache the reference and the other channel first
         s.Evaluate();
         t.isEnabled = 1;
         s.Params().SetValue(param::LockCaching, 0, 1);
       },
       L"kvstruct.updateFeedback \"Cached target vert count does not match, main=4 cache=0\" channel:1 type:1 ; "
       L"kvstruct.setChannelColor 1 #red;"},
      {"recache without node",
       [](TestScene&, vLocalMeshData& t) {
         t.targetNode = nullptr;
         t.usePC2 = 1;
         t.recacheRequested = 1;
       },
       L"kvstruct.updateFeedback \"No target node to cache, skipping\" channel:1 target0 type:#error"},
  };
  for (const Case& c : cases) {
    TestScene s(fixtures::Grid(2, 2));
    // Channel 0 still applies whatever happens to channel 1.
    s.AddChannel({s.AddMeshNode(L"ok", Raised(fixtures::Grid(2, 2), 1.0f))});
    // Raised by 5 against the good target's 1, so any contribution from this channel would move
    // vertex 3 away from 1.
    vLocalMeshData* t = s.AddChannel({s.AddMeshNode(L"bad", Raised(fixtures::Grid(2, 2), 5.0f))})->ProgTargs[0];
    c.setup(s, *t);
    const Mesh& out = s.Evaluate();
    EXPECT_EQ(out.verts[3].z, 1.0f) << c.name;
    const auto statements = TestScene::Statements();
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(statements.empty()) << c.name;
    EXPECT_EQ(statements.back(), c.statement) << c.name;
  }
}

TEST(TargetSourcesTest, CacheMeDecidesWhetherNodeEditsShow) {
  for (int cacheMe : {1, 0}) {
    TestScene s(fixtures::Grid(2, 2));
    INode* node = s.AddMeshNode(L"t", Raised(fixtures::Grid(2, 2), 1.0f));
    s.AddChannel({node})->ProgTargs[0]->cacheMe = cacheMe;
    // This first evaluation fills the cache at height 1. Without it the caching case would first
    // meet the node at height 3 and there would be no older shape to keep.
    s.Evaluate();
    NodeMesh(node) = Raised(fixtures::Grid(2, 2), 3.0f);
    EXPECT_EQ(s.Evaluate().verts[0].z, cacheMe ? 1.0f : 3.0f) << "cacheMe " << cacheMe;
  }
}

TEST(TargetSourcesTest, MissingPointCacheTurnsTheChannelRedAndTheRestEvaluates) {
  TestScene s(fixtures::Grid(2, 2));
  vLocalMeshData* pc = s.AddChannel({nullptr})->ProgTargs[0];
  pc->usePC2 = 1;
  pc->pc2FileName = L"/nonexistent/kelvane/missing.pc2";
  // Agrees with the grid's vertex count, so the failure reported is the file that cannot be loaded
  // and not a count mismatch.
  pc->pc2NumPoints = 4;  // header read when the target was added; the file has gone since
  s.AddChannel({s.AddMeshNode(L"t", Raised(fixtures::Grid(2, 2), 1.0f))});
  EXPECT_EQ(s.Evaluate().verts[2].z, 1.0f);
  // The whole list is compared, in order: the feedback, then the color, and nothing from the
  // second channel.
  const std::vector<std::wstring> expected = {L"kvstruct.updateFeedback \"Pointcache could not preload\" channel:0 type:1",
                                              L"kvstruct.setChannelColor 0 #red"};
  EXPECT_EQ(TestScene::Statements(), expected);
}

TEST(TargetCachingTest, ReadsWeightsFromTheSelectionOnce) {
  TestScene s(fixtures::Grid(2, 2));
  Mesh selected = fixtures::Grid(2, 2);
  selected.vertSel.Set(0);
  selected.vertSel.Set(2);
  INode* node = s.AddMeshNode(L"t", selected);
  vLocalMeshData* t = s.AddChannel({node})->ProgTargs[0];
  Point3 p;
  // Starts at a value no selection gives, so the check for 1 below proves that the call wrote it.
  float w = -1.0f;
  // Asks for vertex 2 only, yet the call caches the whole target: the point and weight returned
  // are that vertex's, while the tables hold all four entries.
  ASSERT_TRUE(CacheTargetData(*s.mod, 0, 0, *t, 2, 4, p, w));
  EXPECT_EQ(t->selectionWeights.vec(), (std::vector<float>{1, 0, 1, 0}));
  EXPECT_EQ(w, 1.0f);
  EXPECT_EQ(p, selected.verts[2]);
  EXPECT_EQ(t->paintMask.vec(), (std::vector<float>{1, 1, 1, 1}));

  NodeMesh(node).vertSel.Set(1);
  t->recacheRequested = 1;
  CacheTargetData(*s.mod, 0, 0, *t, 0, 4, p, w);
  EXPECT_EQ(t->selectionWeights.vec(), (std::vector<float>{1, 0, 1, 0}));  // kept
  s.Params().SetValue(param::ReCacheSelectionEnable, 0, 1, 0);
  t->recacheRequested = 1;
  CacheTargetData(*s.mod, 0, 0, *t, 0, 4, p, w);
  // Vertex 1 was selected before the previous recache, but its weight shows only now that reading
  // the selection again is enabled.
  EXPECT_EQ(t->selectionWeights.vec(), (std::vector<float>{1, 1, 1, 0}));
}

TEST(TargetCachingTest, CountMismatchKeepsTheOldCacheWithAListenerLine) {
  TestScene s(fixtures::Grid(2, 2));
  INode* node = s.AddMeshNode(L"t", Raised(fixtures::Grid(2, 2), 1.0f));
  vLocalMeshData* t = s.AddChannel({node})->ProgTargs[0];
  Point3 p;
  float w = 0.0f;
  ASSERT_TRUE(CacheTargetData(*s.mod, 0, 0, *t, 0, 4, p, w));
  NodeMesh(node) = fixtures::Grid(3, 2);
  t->recacheRequested = 1;
  // Drops whatever the setup and the first caching logged, so the listener holds the refused
  // recache's line alone.
  TestScene::ClearLogs();
  EXPECT_FALSE(CacheTargetData(*s.mod, 0, 0, *t, 0, 4, p, w));
  EXPECT_EQ(TestScene::Listener(), std::vector<std::wstring>{L"Target 0 does not match vert count\n"});
  EXPECT_EQ(t->cachedVertexCount, 4);
  // The new mesh lies at height 0, so a cache overwritten before the counts were compared would
  // show here.
  EXPECT_EQ(t->referenceCache[0].z, 1.0f);
}

}  // namespace

namespace {

TEST(PointCacheTargetTest, StackAmountMovesEachVertexAlongTheCache) {
  fixtures::TempFolder folder;
  const Mesh base = fixtures::Grid(2, 2);
  fixtures::PC2FileLayout layout;
  layout.numPoints = 4;
  layout.numSamples = 2;
  // Sample 0 is the base shape and sample 1 the same shape raised by 1, stored one whole sample
  // after the other. A vertex's height therefore equals its position between the two samples.
  for (int sample = 0; sample < 2; ++sample)
    for (const Point3& p : base.verts) layout.points.push_back(p + Point3(0, 0, static_cast<float>(sample)));
  const std::filesystem::path file = folder.Write("raise.pc2", fixtures::EncodePC2Bytes(layout));

  // Vertex 0 is selected (stack amount 1), vertex 1 half, vertices 2 and 3 not at all. A
  // fully selected vertex keeps the channel's sample even when the mask offset would move it.
  struct Case {
    float multiplier, offset;
    bool limited;  // through the vertex-limited path, every vertex listed
    std::vector<float> z;
  };
  // With multiplier 1 and offset -0.25, vertex 1 gets 0.5 * 1 - 0.25 = 0.25. Vertices 2 and 3
  // would get -0.25 and stop at 0. Multiplier 0 leaves every vertex at the channel's own sample,
  // height 1. The limited case lists all vertices and so must match the unlimited one.
  for (const Case& c : {Case{0.0f, 0.0f, false, {1, 1, 1, 1}}, Case{1.0f, 0.0f, false, {1, 0.5f, 0, 0}},
                        Case{1.0f, -0.25f, false, {1, 0.25f, 0, 0}}, Case{1.0f, -0.25f, true, {1, 0.25f, 0, 0}}}) {
    Mesh selected = base;
    // At object level every vertex would weigh 1 and the mask could not tell them apart.
    selected.selLevel = MESH_VERTEX;
    selected.vertSel.Set(0);
    // The channel has to exist before a weight can be written into it on the next line.
    selected.setVDataSupport(VDATA_SELECT);
    selected.vertexFloat(VDATA_SELECT)[1] = 0.5f;
    fixtures::TestScene s(selected);
    vLocalMeshData* t = s.AddChannel({nullptr})->ProgTargs[0];
    t->usePC2 = 1;
    t->pc2FileName = file.wstring();
    // Reads the point count into the record, which the evaluation needs to match the file to the
    // mesh, so it comes before Evaluate.
    ASSERT_EQ(ReadPC2Header(*t), 4);
    s.SetChannelFloat(param::ProgressionCurve, 0, 1.0f);
    s.SetChannelFloat(param::ProgressionMaskMultiplier, 0, c.multiplier);
    s.SetChannelFloat(param::ProgressionMaskOffset, 0, c.offset);
    if (c.limited) {
      s.Params().SetValue(param::DoVertLimit, 0, 1);
      s.mod->vertLimitArray = {0, 1, 2, 3};
    }
    const Mesh& out = s.Evaluate();
    for (int k = 0; k < 4; ++k)
      EXPECT_FLOAT_EQ(out.verts[k].z, c.z[static_cast<size_t>(k)])
          << c.multiplier << " " << c.offset << " " << c.limited << " " << k;
    EXPECT_TRUE(fixtures::TestScene::Statements().empty());
  }
}

}  // namespace
