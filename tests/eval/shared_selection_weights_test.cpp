// Records of meshes whose vertices all weigh alike hold one table of those weights: each
// record must still see only its own weights, whoever else is re-selected, written or saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frames/selection_weights.h"
#include "host/iload.h"
#include "host/isave.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"
#include "support/test_scene.h"

namespace {

using fixtures::Raised;
using fixtures::TestScene;

// The cast is unchecked, so this fits only nodes whose object is a TriObject. It returns a
// reference into that object, so an edit made through it changes the node's own mesh.
Mesh& NodeMesh(INode* node) { return static_cast<TriObject*>(node->GetObjectRef())->GetMesh(); }

TEST(SelectionWeightsTest, UniformWeightIsTheOneEveryVertexGets) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    // Kept apart from the list because a selection can be shorter or longer than the mesh's four
    // vertices, and the answer must hold for both.
    int bits;  // size of the selection
    bool soft;
    // Empty where no single weight may be claimed and the weights have to be worked out per
    // vertex.
    std::optional<float> uniform;
  };
  // The last case has all four vertices selected, yet the stray bit 5 is enough for no uniform
  // weight to be claimed. Giving up there is allowed; claiming a wrong weight is not.
  const std::vector<Case> cases = {
      {"nothing selected", {}, 4, false, 0.0f},
      {"a shorter empty selection", {}, 2, false, 0.0f},
      {"everything selected", {0, 1, 2, 3}, 4, false, 1.0f},
      {"part selected", {1}, 4, false, std::nullopt},
      {"soft selection", {}, 4, true, std::nullopt},
      {"a bit beyond the vertices", {0, 1, 2, 3, 5}, 6, false, std::nullopt},
  };
  for (const Case& c : cases) {
    Mesh mesh = fixtures::Grid(2, 2);
    BitArray selected(c.bits);
    for (int v : c.selected) selected.Set(v);
    if (c.soft) {
      mesh.setVDataSupport(VDATA_SELECT, true);
      // Gives 0, 0.25, 0.5 and 0.75. The selection itself is empty, which without soft weights
      // would answer 0, so the empty result here can come only from the soft selection.
      for (int k = 0; k < 4; ++k) mesh.vertexFloat(VDATA_SELECT)[k] = 0.25f * static_cast<float>(k);
    }
    const std::optional<float> uniform = UniformSelectionWeight(mesh, selected);
    EXPECT_EQ(uniform, c.uniform) << c.name;
    // Whenever a uniform weight is claimed, it is what the full computation gives everywhere.
    if (uniform) {
      for (float w : SelectionWeights(mesh, selected)) EXPECT_EQ(w, *uniform) << c.name;
    }
  }
}

// Two channels whose unselected targets (weights 0) and the reference (object level:
// weights 1) are cached by one evaluation.
struct TwoTargets {
  // Members initialize in the order they are declared, and the nodes and records below are made
  // through this scene, so it has to stay first.
  TestScene s{fixtures::Grid(2, 2)};
  INode* a = s.AddMeshNode(L"a", Raised(fixtures::Grid(2, 2), 1.0f));
  INode* b = s.AddMeshNode(L"b", Raised(fixtures::Grid(2, 2), 2.0f));
  vLocalMeshData* first = s.AddChannel({a})->ProgTargs[0];
  vLocalMeshData* second = s.AddChannel({b})->ProgTargs[0];
  TwoTargets() { s.Evaluate(); }
};

// Equal values alone would not tell a shared table from two equal copies, so each content check is
// paired with one on the storage.
TEST(SharedSelectionWeightsTest, UnselectedRecordsShareOneTablePerWeight) {
  TwoTargets t;
  const vLocalMeshData& ref = *t.s.Record();
  EXPECT_EQ(t.first->selectionWeights.vec(), std::vector<float>(4, 0.0f));
  EXPECT_TRUE(t.first->selectionWeights.SharesStorageWith(t.second->selectionWeights));
  EXPECT_EQ(ref.selectionWeights.vec(), std::vector<float>(4, 1.0f));
  EXPECT_FALSE(ref.selectionWeights.SharesStorageWith(t.first->selectionWeights));
  EXPECT_TRUE(ref.selectionWeights.SharesStorageWith(t.first->paintMask));  // all ones, as unpainted masks are
  ASSERT_NE(t.s.mod->modifierReferenceCopy, nullptr);
  EXPECT_TRUE(ref.selectionWeights.SharesStorageWith(t.s.mod->modifierReferenceCopy->selectionWeights));
}

// A progressive channel caches and reads its targets vertex by vertex; reading must not take a
// private copy.
TEST(SharedSelectionWeightsTest, ProgressiveTargetsStillShareOnceRead) {
  TestScene s(fixtures::Grid(2, 2));
  // Both nodes go into one channel, giving it two targets, where TwoTargets gives each node a
  // channel of its own.
  kVaneLocalData* channel = s.AddChannel(
      {s.AddMeshNode(L"a", Raised(fixtures::Grid(2, 2), 1.0f)), s.AddMeshNode(L"b", Raised(fixtures::Grid(2, 2), 2.0f))});
  s.Evaluate();
  const vLocalMeshData& first = *channel->ProgTargs[0];
  const vLocalMeshData& second = *channel->ProgTargs[1];
  EXPECT_EQ(second.selectionWeights.vec(), std::vector<float>(4, 0.0f));
  EXPECT_TRUE(first.selectionWeights.SharesStorageWith(second.selectionWeights));
}

TEST(SharedSelectionWeightsTest, ChangingOneRecordsWeightsLeavesTheOthersAlone) {
  struct Case {
    const char* name;
    std::function<void(TwoTargets&)> change;
    std::vector<float> firstAfter;
  };
  const std::vector<Case> cases = {
      {"re-selecting its mesh",
       [](TwoTargets& t) {
         // All three steps are needed: the new selection, the switch that lets a recache read
         // selections again, and the request itself. With the switch off, a recache keeps the old
         // weights. Vertex 1 then weighs 1, giving 0, 1, 0, 0.
         NodeMesh(t.a).vertSel.Set(1);
         t.s.SetChannelInt(param::ReCacheSelectionEnable, 0, 1);
         t.first->recacheRequested = 1;
         t.s.Evaluate();
       },
       {0, 1, 0, 0}},
      {"writing an entry", [](TwoTargets& t) { t.first->selectionWeights.Mutable()[2] = 0.5f; }, {0, 0, 0.5f, 0}},
      {"resizing it", [](TwoTargets& t) { t.first->selectionWeights.SetCount(2); }, {0, 0}},
      {"filling it", [](TwoTargets& t) { t.first->selectionWeights.Mutable().Fill(0.75f); }, {0.75f, 0.75f, 0.75f, 0.75f}},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case, so that one change cannot carry over into the next.
    TwoTargets t;
    c.change(t);
    EXPECT_EQ(t.first->selectionWeights.vec(), c.firstAfter) << c.name;
    EXPECT_EQ(t.second->selectionWeights.vec(), std::vector<float>(4, 0.0f)) << c.name;
    EXPECT_EQ(t.s.Record()->selectionWeights.vec(), std::vector<float>(4, 1.0f)) << c.name;
    // The paint mask starts out on the same all-ones table as the reference's weights, so a write
    // that reached that table would show here as well.
    EXPECT_EQ(t.first->paintMask.vec(), std::vector<float>(4, 1.0f)) << c.name;
  }
}

TEST(SharedSelectionWeightsTest, SharedWeightsSaveAsPrivateOnesAndLoadBack) {
  // Each call writes to a new ISave, so the results can be compared whole. The check is an EXPECT
  // because a gtest ASSERT cannot be used in a function that returns a value.
  const auto save = [](kelvane& m) {
    ISave s;
    EXPECT_EQ(m.Save(&s), IO_OK);
    return s.Bytes();
  };
  TwoTargets shared;
  TwoTargets unshared;
  unshared.first->selectionWeights = unshared.first->selectionWeights.tab();  // a private copy of the same entries
  // Without this the comparison below could pass by saving two scenes that both share.
  ASSERT_FALSE(unshared.first->selectionWeights.SharesStorageWith(unshared.second->selectionWeights));
  const std::vector<uint8_t> bytes = save(*shared.s.mod);
  EXPECT_EQ(bytes, save(*unshared.s.mod));

  kelvane loaded;
  ILoad l(bytes);
  ASSERT_EQ(loaded.Load(&l), IO_OK);
  // TargetAt counts from 1, channel first, so (1, 1) and (2, 1) are the counterparts of first and
  // second. The null check stops the test before the pointer is read.
  ASSERT_NE(loaded.TargetAt(2, 1), nullptr);
  EXPECT_EQ(loaded.TargetAt(1, 1)->selectionWeights.vec(), std::vector<float>(4, 0.0f));
  EXPECT_EQ(loaded.TargetAt(2, 1)->selectionWeights.vec(), std::vector<float>(4, 0.0f));
  // Saving what was loaded must give the same bytes again, so the round trip neither drops nor
  // alters anything that is written.
  EXPECT_EQ(save(loaded), bytes);
}

}  // namespace
