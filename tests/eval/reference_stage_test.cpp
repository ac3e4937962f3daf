/*
 * Checks when the modifier captures its reference data, when it keeps or refreshes it, and when it
 * refuses to go on. Most tests evaluate once to capture, then change the incoming mesh, a
 * parameter or the recache request, and evaluate again. Record() gives the per-node data and
 * modifierReferenceCopy the copy held by the modifier, which shares storage with the record until
 * one of them is written. Scenes created with true have a deformer below the modifier, whose
 * function can alter the incoming mesh between evaluations.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "frames/surface_algorithm.h"

#include "model/kelvane.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::TestScene;

// These texts are compared character for character, so they must change together with the messages
// the modifier writes. The first reports a stored reference that no longer fits the incoming mesh,
// the second a reference node whose count differs from it.
const wchar_t* kLoadMismatch = L"kvstruct.updateFeedback \"Reference Mesh Vert count doesn't match, recache reference\" type:3";
const wchar_t* kStackMismatch =
    L"kvstruct.updateFeedback \"Reference Mesh Vert count doesn't match stack mesh, recache reference\" type:3";
const wchar_t* kMapping =
    L"kvstruct.updateFeedback \"Reference Mesh Mapping Channel Invalid (surface algoritm uses mapping coordinates\" type:3";

Mesh Lifted(const Mesh& m, float dz) {
  Mesh out = m;
  for (Point3& p : out.verts) p.z += dz;
  return out;
}

TEST(ReferenceStageTest, FirstEvaluationCachesTheIncomingMesh) {
  TestScene s(fixtures::Grid(3, 3), true);
  // The lift tells the deformed mesh from the base object: a reference at z = 2 can only have been
  // taken after the deformer ran.
  s.deformer->deform = [](Mesh& m, TimeValue) {
    for (Point3& p : m.verts) p.z += 2.0f;
  };
  s.Evaluate();
  vLocalMeshData* rec = s.Record();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->cachedVertexCount, 9);
  EXPECT_EQ(rec->referenceCache, Lifted(fixtures::Grid(3, 3), 2.0f).verts.tab());
  EXPECT_EQ(rec->uDominantTransforms.Count(), 9);
  EXPECT_EQ(rec->vDominantTransforms.Count(), 9);
  EXPECT_EQ(rec->selectionWeights.Count(), 9);  // object level: every vertex weighs 1
  EXPECT_EQ(rec->selectionWeights[4], 1.0f);
  ASSERT_TRUE(s.mod->modifierReferenceCopy);
  EXPECT_EQ(s.mod->modifierReferenceCopy->referenceCache, rec->referenceCache);
}

// The modifier-level copy holds the record's positions themselves, through every recache,
// and a write to either leaves the other as it was.
TEST(ReferenceStageTest, TheModifierCopySharesTheRecordsPositions) {
  TestScene s(fixtures::Grid(3, 3), true);
  float lift = 0.0f;
  // The function captures lift by reference, so assigning lift is enough to change the mesh that
  // the next evaluation receives.
  s.deformer->deform = [&](Mesh& m, TimeValue) {
    for (Point3& p : m.verts) p.z += lift;
  };
  s.Params().SetValue(param::CacheReference, 0, 0);  // every evaluation caches the reference again
  // The first pass creates the modifier's copy and the second caches into the existing one, and
  // sharing has to hold after both.
  for (const float z : {0.0f, 3.0f}) {
    lift = z;
    s.Evaluate();
    ASSERT_TRUE(s.mod->modifierReferenceCopy);
    const vLocalMeshData& copy = *s.mod->modifierReferenceCopy;
    EXPECT_TRUE(copy.referenceCache.SharesStorageWith(s.Record()->referenceCache)) << z;
    EXPECT_EQ(copy.referenceCache.tab()[4].z, z);
  }
  // Mutable() separates the storage before the write. The record therefore keeps grid vertex 4 at
  // (1, 1) with the last lift of 3, while the copy alone takes the new point.
  s.mod->modifierReferenceCopy->referenceCache.Mutable()[4] = Point3(9, 9, 9);
  EXPECT_EQ(s.Record()->referenceCache.tab()[4], Point3(1, 1, 3));
  EXPECT_EQ(s.mod->modifierReferenceCopy->referenceCache.tab()[4], Point3(9, 9, 9));
}

TEST(ReferenceStageTest, CacheReferenceDecidesWhetherTheReferenceFollowsTheStack) {
  for (int cacheReference : {1, 0}) {
    TestScene s(fixtures::Grid(3, 3), true);
    float lift = 0.0f;
    s.deformer->deform = [&](Mesh& m, TimeValue) {
      for (Point3& p : m.verts) p.z += lift;
    };
    s.Params().SetValue(param::CacheReference, 0, cacheReference);
    s.Evaluate();
    lift = 5.0f;
    s.Evaluate();
    // With caching on, the reference stays at the height of the first evaluation. With it off, the
    // second evaluation captures the mesh again and the reference follows to 5.
    const float expected = cacheReference ? 0.0f : 5.0f;
    EXPECT_EQ(s.Record()->referenceCache[0].z, expected) << "CacheReference " << cacheReference;
  }
}

TEST(ReferenceStageTest, RecacheRequestComputesAgainUnlessLocked) {
  for (int lock : {0, 1}) {
    TestScene s(fixtures::Grid(2, 2), true);
    float lift = 0.0f;
    s.deformer->deform = [&](Mesh& m, TimeValue) {
      for (Point3& p : m.verts) p.z += lift;
    };
    s.Evaluate();
    lift = 1.5f;
    s.Params().SetValue(param::LockCaching, 0, lock);
    s.Params().SetValue(param::DebugOn, 0, 1);
    s.Record()->recacheRequested = 1;
    // Leaves only the lines of the second evaluation to be searched.
    TestScene::ClearLogs();
    s.Evaluate();
    const auto lines = TestScene::Listener();
    const bool computed = std::find(lines.begin(), lines.end(), L"Caching Reference data\n") != lines.end();
    EXPECT_EQ(computed, lock == 0);
    EXPECT_EQ(s.Record()->referenceCache[0].z, lock ? 0.0f : 1.5f);
    // A locked request is not dropped. It stays at 1, whereas a request that has been carried out
    // is reset to 0.
    EXPECT_EQ(s.Record()->recacheRequested, lock ? 1 : 0);
  }
}

TEST(ReferenceStageTest, ReferenceNodeWithAnotherVertexCountAborts) {
  TestScene s(fixtures::Grid(3, 3));
  // Four vertices against the nine of the incoming mesh. The evaluation stops before anything is
  // stored, so the mesh passes through unchanged and the record's reference stays empty.
  INode* ref = s.AddMeshNode(L"ref", fixtures::Grid(2, 2));
  s.Params().SetValue(param::ReferenceObject, 0, ref);
  const Mesh& out = s.Evaluate();
  EXPECT_EQ(out.verts, fixtures::Grid(3, 3).verts);
  EXPECT_EQ(TestScene::Statements(), std::vector<std::wstring>{kStackMismatch});
  EXPECT_TRUE(s.Record()->referenceCache.empty());
}

TEST(ReferenceStageTest, ReferenceNodeSuppliesThePositions) {
  TestScene s(fixtures::Grid(3, 3));
  // Lowered by 1 so that the stored heights show which mesh supplied them, the node or the stack.
  INode* ref = s.AddMeshNode(L"ref", Lifted(fixtures::Grid(3, 3), -1.0f));
  s.Params().SetValue(param::ReferenceObject, 0, ref);
  s.Evaluate();
  EXPECT_EQ(s.Record()->referenceCache, Lifted(fixtures::Grid(3, 3), -1.0f).verts.tab());
  EXPECT_TRUE(TestScene::Statements().empty());
}

TEST(ReferenceStageTest, LoadedCountMismatchAbortsUntilRecached) {
  TestScene s(fixtures::Grid(3, 3), true);
  bool grow = false;
  s.deformer->deform = [&](Mesh& m, TimeValue) {
    if (grow) m = fixtures::Grid(4, 3);
  };
  s.Evaluate();
  // The deformer now delivers 12 vertices against the 9 stored. The larger mesh comes out
  // unchanged with one message, and this lasts until a recache stores the new count.
  grow = true;
  const Mesh& out = s.Evaluate();
  EXPECT_EQ(out.verts, fixtures::Grid(4, 3).verts);
  EXPECT_EQ(TestScene::Statements(), std::vector<std::wstring>{kLoadMismatch});
  s.Record()->recacheRequested = 1;
  TestScene::ClearLogs();
  s.Evaluate();
  EXPECT_TRUE(TestScene::Statements().empty());
  EXPECT_EQ(s.Record()->cachedVertexCount, 12);
}

TEST(ReferenceStageTest, MappingMessageOnlyForMapAlgorithms) {
  Mesh noMap = fixtures::Grid(3, 3);
  noMap.setMapSupport(1, false);
  for (int algorithm : {0, 2, 3}) {
    TestScene s(noMap);
    s.Params().SetValue(param::SurfaceAlgorithm, 0, algorithm);
    // The mesh has lost map channel 1, and the reference is pointed at channel 7, which the test
    // never sets up. Algorithms 0 and 3 report that, while algorithm 2 does not read the mapping
    // and stays silent.
    s.Params().SetValue(param::ReferenceMapChannel, 0, 7);
    s.Evaluate();
    const auto statements = TestScene::Statements();
    if (algorithm == 2) {
      EXPECT_TRUE(statements.empty());
    } else {
      ASSERT_EQ(statements.size(), 1u) << algorithm;
      EXPECT_EQ(statements[0], kMapping);
    }
  }
}

TEST(ReferenceStageTest, ReferenceSelectionKeptUntilReCacheReferenceSelection) {
  Mesh m = fixtures::Grid(2, 2);
  m.selLevel = MESH_VERTEX;
  m.vertSel.Set(0);
  TestScene s(m);
  s.Evaluate();
  EXPECT_EQ(s.Record()->selectionWeights.vec(), (std::vector<float>{1, 0, 0, 0}));
  s.BaseMesh().vertSel.Set(3);
  s.Record()->recacheRequested = 1;
  s.Evaluate();
  // The recache ran with vertex 3 selected as well, yet the stored weights still hold only vertex
  // 0. Weights are taken again only with the switch below.
  EXPECT_EQ(s.Record()->selectionWeights.vec(), (std::vector<float>{1, 0, 0, 0}));
  s.Params().SetValue(param::ReCacheReferenceSelection, 0, 1);
  // The previous evaluation used up the request, so it has to be made again.
  s.Record()->recacheRequested = 1;
  s.Evaluate();
  EXPECT_EQ(s.Record()->selectionWeights.vec(), (std::vector<float>{1, 0, 0, 1}));
}

TEST(ReferenceStageTest, SoftSelectionWeighsUnselectedVertices) {
  Mesh m = fixtures::Grid(2, 2);
  m.selLevel = MESH_VERTEX;
  m.vertSel.Set(1);
  m.setVDataSupport(VDATA_SELECT);
  // Vertex 1 weighs 1 because it is selected, although no soft value is written for it. Vertex 2
  // is not selected and takes its soft value of 0.25, and the others weigh 0.
  m.vertexFloat(VDATA_SELECT)[2] = 0.25f;
  TestScene s(m);
  s.Evaluate();
  EXPECT_EQ(s.Record()->selectionWeights.vec(), (std::vector<float>{0, 1, 0.25f, 0}));
}

TEST(ReferenceStageTest, UpEdgeLineWrittenAlwaysForMissingTables) {
  TestScene s(fixtures::Grid(3, 3));
  s.Params().SetValue(param::SurfaceAlgorithm, 0, 5);
  s.Evaluate();
  const wchar_t* line = L"Triggering  recache of the cachedWhichEdgeIsClosestToUp due to data being missing\n";
  // DebugOn is never set in this test, so the line does not depend on it. It is expected once, and
  // in the listener only, not among the statements.
  EXPECT_EQ(TestScene::Listener(), std::vector<std::wstring>{line});
  EXPECT_TRUE(TestScene::Statements().empty());
}

// Algorithms that fill both tables alike keep one storage for both, and the modifier-level
// copy holds the record's storage rather than copies of it.
TEST(ReferenceStageTest, AlikeTablesAndTheModifierCopyShareOneStorage) {
  for (int algorithm : {kFirstFaceEdge, kIndexGradient, kWeightedEdgeBlend, kEdgeClosestToUp}) {
    TestScene s(fixtures::Grid(3, 3), true);
    s.Params().SetValue(param::SurfaceAlgorithm, 0, algorithm);
    s.Evaluate();  // creates the copy after caching
    s.Record()->recacheRequested = 1;
    s.Evaluate();  // caches into the existing copy
    const vLocalMeshData& rec = *s.Record();
    const vLocalMeshData& copy = *s.mod->modifierReferenceCopy;
    ASSERT_EQ(rec.uDominantTransforms.Count(), 9) << algorithm;
    // Compares the raw bytes of the nine matrices, so tables count as alike only when they are
    // identical bit for bit.
    const bool alike = std::memcmp(rec.uDominantTransforms.data(), rec.vDominantTransforms.data(), 9 * sizeof(Matrix3)) == 0;
    if (algorithm == kWeightedEdgeBlend) {
      EXPECT_TRUE(alike);
    }
    // Checks both directions: identical tables must share one storage, and differing tables must
    // not.
    EXPECT_EQ(rec.vDominantTransforms.SharesStorageWith(rec.uDominantTransforms), alike) << algorithm;
    EXPECT_TRUE(copy.uDominantTransforms.SharesStorageWith(rec.uDominantTransforms)) << algorithm;
    EXPECT_TRUE(copy.vDominantTransforms.SharesStorageWith(rec.vDominantTransforms)) << algorithm;
  }
}

TEST(ReferenceStageTest, DisplayCopyFollowsTheSwitch) {
  TestScene s(fixtures::Grid(2, 2));
  s.Evaluate();
  EXPECT_TRUE(s.mod->referenceFramesShown.empty());
  // The second evaluation fills the shown frames without a recache request, one for each of the
  // four vertices.
  s.Params().SetValue(param::DisplayReferenceTransforms, 0, 1);
  s.Evaluate();
  EXPECT_EQ(s.mod->referenceFramesShown.Count(), 4);
}

}  // namespace
