#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "host/scene.h"
#include "host/script_engine.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "model/string_resources.h"
#include "params/param_description.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"

namespace {

TEST(ModifierDefaultsTest, NewModifierHasTheDescribedDefaults) {
  kelvane mod;
  const IParamBlock2& pb = *mod.pblock2;
  struct IntCase {
    ParamID id;
    int value;
  };
  for (const IntCase c :
       {IntCase{param::SurfaceAlgorithm, 4}, IntCase{param::CacheReference, 1}, IntCase{param::Orthogonalize, 1},
        IntCase{param::UpVector, 1}, IntCase{param::DoWeightedNorms, 1}, IntCase{param::DisplayPaint, 1},
        IntCase{param::PaintBlurSteps, 5}, IntCase{param::MorphBlurSteps, 5}, IntCase{param::LimitDisplayVertIndex, 1},
        IntCase{param::ReferenceMapChannel, 1}, IntCase{param::StackMapChannel, 1}, IntCase{param::DebugOn, 0},
        IntCase{param::LockCaching, 0}, IntCase{param::DoVertLimit, 0}, IntCase{param::MorphUVDominance, 0}})
    EXPECT_EQ(pb.GetInt(c.id), c.value) << "parameter " << c.id;
  EXPECT_FLOAT_EQ(pb.GetFloat(param::PaintBlurMult), 0.2f);
  EXPECT_FLOAT_EQ(pb.GetFloat(param::MorphBlurMult), 0.2f);
  EXPECT_FLOAT_EQ(pb.GetFloat(param::DisplayReferenceTransformsScale), 1.0f);
  EXPECT_EQ(pb.GetINode(param::ReferenceObject), nullptr);
  for (const ParamDef& d : KelvaneParamDescription().params) {
    if (d.isTab) {
      EXPECT_EQ(pb.Count(d.id), 0) << "list " << d.id;
    }
  }

  // With no targets the parameter block is the one reference, and index 1 is already past the end
  // and gives null.
  EXPECT_EQ(mod.NumRefs(), 1);
  EXPECT_EQ(mod.GetReference(0), mod.pblock2);
  EXPECT_EQ(mod.GetReference(1), nullptr);
  EXPECT_EQ(mod.LDL.Count(), 0);
  EXPECT_EQ(mod.SuperClassID(), OSM_CLASS_ID);
  EXPECT_EQ(mod.ClassID(), Class_ID(0x7E4D7747, 0xBA5FB623));
  EXPECT_STREQ(mod.SubAnimName(0), L"Kelvane v0.1");

  const kVaneLocalData channel;
  EXPECT_EQ(channel.channelName, L"Vacant");
  EXPECT_EQ(channel.hermiteTension, 0.0f);
  EXPECT_EQ(channel.hermiteBias, 0.0f);
  EXPECT_EQ(channel.MaskThroughProgSwitch(), 1);
  const vLocalMeshData target;
  EXPECT_EQ(target.targetName, L"NoTargets");
  EXPECT_EQ(target.isEnabled, 1);
  EXPECT_EQ(target.cacheMe, 1);
  EXPECT_EQ(target.localMorphMode, -1);
  EXPECT_EQ(target.progTargetOffset, 0.0f);
  EXPECT_EQ(target.progTargetMultiplier, 1.0f);
  EXPECT_EQ(target.doPreloadPC2, 1);
}

TEST(ParamDescriptionTest, SixtyParametersInDescriptionOrder) {
  const ParamBlockDesc2& desc = KelvaneParamDescription();
  ASSERT_EQ(desc.Count(), 60);
  EXPECT_EQ(desc.internalName, L"params");
  // The description order differs from the id order at a few places.
  const std::vector<int> order = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 20,
                                  19, 22, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 34, 36, 37, 38, 39,
                                  40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
  // Three neighbouring pairs are swapped: positions 19 and 20 hold ids 20 and 19, and the same
  // goes for 21 with 22 and 34 with 35. An id therefore cannot serve as a position in params.
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(desc.params[i].id, order[i]) << i;
  const ParamDef* weights = desc.FindByName(L"WeightList");
  ASSERT_NE(weights, nullptr);
  EXPECT_EQ(weights->flags, 0x1081);
  EXPECT_EQ(desc.FindByName(L"MorphMode")->flags, 0x1000);
  EXPECT_EQ(desc.FindByName(L"UseMap")->flags, 0x1080);
  EXPECT_EQ(desc.FindByName(L"DebugOn")->flags, 0);
  EXPECT_STREQ(GetString(desc.FindByName(L"UseReferenceSelection")->displayNameRes), L"UseTargetSoftSelection");
  EXPECT_EQ(GetString(5), nullptr);  // entries the library does not use do not exist
}

// Two channels, with two targets and one, to which n0, n1 and n2 are attached through references
// 1, 2 and 3. The modifier sits on a separate base node, so deleting an entry of nodes does not
// delete the modified object.
struct NumberedScene {
  NumberedScene() {
    for (int i = 0; i < 4; ++i)
      nodes.push_back(scene.CreateNode(L"n" + std::to_wstring(i), fixtures::MakeTriObject(fixtures::Grid(2, 2))));
    mod = new kelvane();
    scene.ApplyModifier(scene.CreateNode(L"base", fixtures::MakeTriObject(fixtures::Grid(2, 2))), mod);
    for (int targets : {2, 1}) {
      kVaneLocalData* ch = mod->LDL.Append(std::make_unique<kVaneLocalData>());
      for (int k = 0; k < targets; ++k) ch->ProgTargs.Append(std::make_unique<vLocalMeshData>());
    }
    // Runs once all targets exist and before any node is assigned: ReplaceReference takes plain
    // indices, and the counts {2, 1} give 1 and 2 to the first channel and 3 to the second.
    mod->RecountTargetReferences();
    for (int i = 1; i <= 3; ++i) mod->ReplaceReference(i, nodes[static_cast<size_t>(i - 1)]);
  }
  Scene scene;
  std::vector<INode*> nodes;
  kelvane* mod = nullptr;
};

TEST(ReferenceNumberingTest, TargetsFollowTheBlockInChannelOrder) {
  NumberedScene s;
  kelvane& m = *s.mod;
  EXPECT_EQ(m.targetRefCounts.vec(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(m.numTargetRefs, 3);
  EXPECT_EQ(m.NumRefs(), 4);
  // 1 for the block, plus 2 targets in channel 0, plus target 0 gives 3. Both arguments count from
  // zero.
  EXPECT_EQ(m.TargetReferenceIndex(1, 0), 3);
  EXPECT_EQ(m.LDL[0]->ProgTargs[0]->targetNode, s.nodes[0]);
  EXPECT_EQ(m.LDL[0]->ProgTargs[1]->targetNode, s.nodes[1]);
  EXPECT_EQ(m.LDL[1]->ProgTargs[0]->targetNode, s.nodes[2]);
  EXPECT_EQ(m.GetReference(3), s.nodes[2]);
  EXPECT_EQ(m.GetReference(4), nullptr);
  EXPECT_EQ(m.GetReference(-1), nullptr);
  // Removing the first channel moves the later targets down by its target count.
  m.LDL.Delete(0);
  // Brings the stored counts in line with LDL after the delete. They become {1}, and n2 answers to
  // reference 1 instead of 3.
  m.RecountTargetReferences();
  EXPECT_EQ(m.targetRefCounts.vec(), std::vector<int32_t>{1});
  EXPECT_EQ(m.GetReference(1), s.nodes[2]);
}

TEST(ReferenceNumberingTest, DeletedNodeLeavesItsTargetWithoutNode) {
  NumberedScene s;
  // Drops whatever building the scene may have recorded, so the count below covers the deletion
  // alone.
  TheScriptEngine().Clear();
  s.scene.DeleteNode(s.nodes[1]);
  // The middle target stays in its channel with a null node, so the targets around it keep their
  // places and nodes.
  EXPECT_EQ(s.mod->LDL[0]->ProgTargs[1]->targetNode, nullptr);
  EXPECT_EQ(s.mod->LDL[0]->ProgTargs[0]->targetNode, s.nodes[0]);
  EXPECT_EQ(s.mod->LDL[1]->ProgTargs[0]->targetNode, s.nodes[2]);
  EXPECT_EQ(TheScriptEngine().Statements().size(), 3u);  // one list refresh per target
}

TEST(ModifierCloneTest, CopiesAreIndependentRecords) {
  NumberedScene s;
  vLocalMeshData* source = s.mod->LDL[0]->ProgTargs[1];
  source->progTargetMultiplier = 2.5f;
  source->targetName = L"bulge";
  source->paintMask = {0.5f, 1.0f};
  source->paintMaskVertexCount = 2;
  source->pc2FileName = L"shape.pc2";
  source->pc2Samples = std::make_shared<std::vector<Point3>>(3);
  s.mod->edgeWeightA1 = {1.0};
  RemapDir remap;
  std::unique_ptr<kelvane> copy(static_cast<kelvane*>(s.mod->Clone(remap)));
  ASSERT_EQ(copy->LDL.Count(), 2);
  vLocalMeshData* copied = copy->LDL[0]->ProgTargs[1];
  EXPECT_NE(copied, source);
  EXPECT_EQ(copied->progTargetMultiplier, 2.5f);
  EXPECT_EQ(copied->targetName, L"bulge");
  EXPECT_EQ(copied->paintMask, source->paintMask);
  EXPECT_EQ(copied->pc2FileName, L"shape.pc2");
  // The file name is carried over but the loaded samples are not: the source holds three points
  // and the copy has none.
  EXPECT_FALSE(copied->pc2Samples);
  EXPECT_EQ(copied->targetNode, s.nodes[1]);
  // Index 2 is 1 + 0 + 1, the second target of the first channel, and it resolves on the copy
  // without a recount by the caller. Nodes are shared with the source, while the parameter block
  // is the copy's own.
  EXPECT_EQ(copy->GetReference(2), s.nodes[1]);
  EXPECT_NE(copy->pblock2, s.mod->pblock2);
  EXPECT_EQ(copy->edgeWeightA1, s.mod->edgeWeightA1);
  copied->progTargetMultiplier = 7.0f;
  EXPECT_EQ(source->progTargetMultiplier, 2.5f);
}

// The large cached tables of a record are never copied on the way in, and a cloned record
// holds its source's weights until one of them writes.
TEST(RecordTablesTest, CachedTablesTakeTheGivenStorage) {
  vLocalMeshData record;
  Tab<Point3> positions{{1, 2, 3}, {4, 5, 6}};
  const Point3* storage = positions.data();
  record.SetReferenceCache(std::move(positions));
  EXPECT_EQ(record.referenceCache.data(), storage);

  const SharedTab<float> weights{0.5f, 1.0f};
  record.SetSelectionWeights(weights);
  EXPECT_TRUE(record.selectionWeights.SharesStorageWith(weights));
  const std::unique_ptr<vLocalMeshData> clone = record.CloneRecord();
  EXPECT_TRUE(clone->selectionWeights.SharesStorageWith(record.selectionWeights));
  clone->selectionWeights.Mutable()[0] = 0.25f;
  EXPECT_EQ(record.selectionWeights.vec(), (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(clone->selectionWeights.vec(), (std::vector<float>{0.25f, 1.0f}));
}

}  // namespace
