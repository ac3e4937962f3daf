// Copies of records and of the modifier: every copied field comes across, the fields that
// are not copied start empty.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "host/matrix3.h"
#include "host/node.h"
#include "host/reference.h"
#include "host/scene.h"
#include "model/kelvane.h"
#include "support/mesh_fixtures.h"

namespace {

// Every field set to a value other than its default.
void FillEveryField(vLocalMeshData& t, INode* node) {
  // pc2File is the one handle not set here; the record test opens it itself. The values need not
  // agree with each other: pc2NumPoints is 7 while three samples are stored.
  t.cachedVertexCount = 2;
  t.recacheRequested = 1;
  t.isEnabled = 0;
  t.cacheMe = 0;
  t.targetName = L"bulge";
  // May be null: the modifier test passes no node and links one later through the reference
  // interface.
  t.targetNode = node;
  t.useTargetIndexEquivalences = 1;
  t.targetIndexEquivalences = {3, 1};
  t.equivalenceReserved = 5;
  t.targetIndexEquivalenceCount = 2;
  t.progTargetOffset = 0.25f;
  t.progTargetMultiplier = 2.5f;
  t.localMorphMode = 1;
  t.localUsePaint = 2;
  t.paintMaskVertexCount = 2;
  t.referenceCache = {Point3(1, 2, 3), Point3(4, 5, 6)};
  t.upEdgeVertex = {0, 1};
  t.upEdgeNeighbour = {1, 0};
  t.selectionWeights = {0.5f, 1.0f};
  t.paintMask = {0.25f, 0.75f};
  t.pc2FileName = L"shape.pc2";
  t.usePC2 = 1;
  t.doPreloadPC2 = 0;
  // Filled only so that the check for an absent sample buffer in the copy has something to prove.
  t.pc2Samples = std::make_shared<std::vector<Point3>>(3);
  t.pc2NumPoints = 7;
  t.pc2StartFrame = 12.5f;
  t.pc2SampleRate = 0.5f;
  t.pc2NumSamples = 9;
  t.pc2ShareCount = 1;
  t.uDominantTransforms = {RotateZMatrix(0.5f), RotateXMatrix(0.25f)};
  t.vDominantTransforms = {RotateYMatrix(0.5f), TransMatrix({1, 2, 3})};
}

void ExpectCopied(const vLocalMeshData& c, const vLocalMeshData& t) {
  // Non-fatal checks, so one run reports all fields that were lost. Plain equality is enough
  // because the filled values contain no NaN, which would differ even from itself.
  EXPECT_EQ(c.cachedVertexCount, t.cachedVertexCount);
  EXPECT_EQ(c.recacheRequested, t.recacheRequested);
  EXPECT_EQ(c.isEnabled, t.isEnabled);
  EXPECT_EQ(c.cacheMe, t.cacheMe);
  EXPECT_EQ(c.targetName, t.targetName);
  EXPECT_EQ(c.targetNode, t.targetNode);
  EXPECT_EQ(c.useTargetIndexEquivalences, t.useTargetIndexEquivalences);
  EXPECT_EQ(c.targetIndexEquivalences, t.targetIndexEquivalences);
  EXPECT_EQ(c.equivalenceReserved, t.equivalenceReserved);
  EXPECT_EQ(c.targetIndexEquivalenceCount, t.targetIndexEquivalenceCount);
  EXPECT_EQ(c.progTargetOffset, t.progTargetOffset);
  EXPECT_EQ(c.progTargetMultiplier, t.progTargetMultiplier);
  EXPECT_EQ(c.localMorphMode, t.localMorphMode);
  EXPECT_EQ(c.localUsePaint, t.localUsePaint);
  EXPECT_EQ(c.paintMaskVertexCount, t.paintMaskVertexCount);
  EXPECT_EQ(c.referenceCache, t.referenceCache);
  EXPECT_EQ(c.upEdgeVertex, t.upEdgeVertex);
  EXPECT_EQ(c.upEdgeNeighbour, t.upEdgeNeighbour);
  EXPECT_EQ(c.selectionWeights, t.selectionWeights);
  EXPECT_EQ(c.paintMask, t.paintMask);
  EXPECT_EQ(c.pc2FileName, t.pc2FileName);
  EXPECT_EQ(c.usePC2, t.usePC2);
  EXPECT_EQ(c.doPreloadPC2, t.doPreloadPC2);
  EXPECT_EQ(c.pc2NumPoints, t.pc2NumPoints);
  EXPECT_EQ(c.pc2StartFrame, t.pc2StartFrame);
  EXPECT_EQ(c.pc2SampleRate, t.pc2SampleRate);
  EXPECT_EQ(c.pc2NumSamples, t.pc2NumSamples);
  EXPECT_EQ(c.uDominantTransforms, t.uDominantTransforms);
  EXPECT_EQ(c.vDominantTransforms, t.vDominantTransforms);
  // Not copied: the open file, the samples and the share count.
  EXPECT_EQ(c.pc2File, nullptr);
  EXPECT_FALSE(c.pc2Samples);
  EXPECT_EQ(c.pc2ShareCount, 0);
}

TEST(RecordCloneTest, EveryCopiedFieldComesAcross) {
  Scene scene;
  INode* node = scene.CreateNode(L"n", fixtures::MakeTriObject(fixtures::Grid(2, 1)));
  vLocalMeshData t;
  FillEveryField(t, node);
  // The open handle gives the null check in ExpectCopied its meaning: if this field were null in
  // the source, a copy that took over the handle would pass as well.
  t.pc2File = std::tmpfile();
  ASSERT_NE(t.pc2File, nullptr);
  const std::unique_ptr<vLocalMeshData> c = t.CloneRecord();
  ExpectCopied(*c, t);
}

TEST(ModifierCloneTest, CopiesChannelsCachesAndWeightsButNotTheLimits) {
  // Declared before the modifier and its copy, so it is destroyed after both of them, while they
  // may still refer to the node.
  Scene scene;
  INode* node = scene.CreateNode(L"n", fixtures::MakeTriObject(fixtures::Grid(2, 1)));
  kelvane m;
  kVaneLocalData* channel = m.LDL.Append(std::make_unique<kVaneLocalData>());
  channel->channelName = L"Brow";
  channel->hermiteTension = 0.5f;
  channel->hermiteBias = -0.25f;
  channel->maskThroughProg = 0.0f;
  // Set by hand to agree with the single target appended below; the copy is expected to carry the
  // same number.
  channel->progTargetCount = 1;
  FillEveryField(*channel->ProgTargs.Append(std::make_unique<vLocalMeshData>()), nullptr);
  // Reference indices follow from the target counts, so the recount has to come before
  // TargetReferenceIndex is asked. With one channel and one target the index is 1, the slot that
  // the copy is asked for at the end.
  m.RecountTargetReferences();
  m.ReplaceReference(m.TargetReferenceIndex(0, 0), node);
  m.edgeWeightA1 = {1.0, 1.5};
  m.edgeWeightA2 = {2.0, 2.5};
  m.edgeWeightB2 = {3.0, 3.5};
  m.edgeWeightB1 = {4.0, 4.5};
  // The modifier's own cached record is filled as well, to show that the clone gets an equal but
  // separate one.
  m.modifierReferenceCopy = std::make_unique<vLocalMeshData>();
  FillEveryField(*m.modifierReferenceCopy, nullptr);
  // These three limits get contents on purpose: the copy must come out with 0 and two empty lists,
  // which would prove nothing if the source were empty too.
  m.fullVertexCount = 40;
  m.vertLimitArray = {1, 2};
  m.facecToCalcSurfaceFor = {0};

  RemapDir remap;
  // Clone hands over a new object through a base pointer. The unique_ptr takes ownership, so the
  // copy is freed even when an ASSERT below leaves the test early.
  std::unique_ptr<kelvane> copy(static_cast<kelvane*>(m.Clone(remap)));
  EXPECT_EQ(copy->numTargetRefs, 1);
  EXPECT_EQ(copy->targetRefCounts, m.targetRefCounts);
  EXPECT_EQ(copy->edgeWeightA1, m.edgeWeightA1);
  EXPECT_EQ(copy->edgeWeightA2, m.edgeWeightA2);
  EXPECT_EQ(copy->edgeWeightB2, m.edgeWeightB2);
  EXPECT_EQ(copy->edgeWeightB1, m.edgeWeightB1);
  ASSERT_NE(copy->modifierReferenceCopy, nullptr);
  // Equal contents are not enough: a shared pointer target would let a change in one modifier
  // reach the other and would be freed by both.
  EXPECT_NE(copy->modifierReferenceCopy.get(), m.modifierReferenceCopy.get());
  ExpectCopied(*copy->modifierReferenceCopy, *m.modifierReferenceCopy);
  // Fatal, as the next line indexes the first channel.
  ASSERT_EQ(copy->LDL.Count(), 1);
  const kVaneLocalData& c = *copy->LDL[0];
  EXPECT_EQ(c.channelName, L"Brow");
  EXPECT_EQ(c.hermiteTension, 0.5f);
  EXPECT_EQ(c.hermiteBias, -0.25f);
  EXPECT_EQ(c.maskThroughProg, 0.0f);
  EXPECT_EQ(c.progTargetCount, 1);
  ASSERT_EQ(c.ProgTargs.Count(), 1);
  // This comparison covers targetNode too, which by now holds the node set through
  // ReplaceReference, so the link must have survived the cloning.
  ExpectCopied(*c.ProgTargs[0], *channel->ProgTargs[0]);
  EXPECT_EQ(copy->GetReference(1), node);
  EXPECT_EQ(copy->fullVertexCount, 0);
  EXPECT_TRUE(copy->vertLimitArray.empty());
  EXPECT_TRUE(copy->facecToCalcSurfaceFor.empty());
}

}  // namespace
