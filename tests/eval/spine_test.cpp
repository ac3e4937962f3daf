/*
 * Follows one evaluation through the modifier from entry to exit, using a bare scene instead of
 * the shared test scene. The fixture puts the modifier on a flat grid, and the tests compare the
 * listener trace, the output geometry and the validity intervals. The trace also fixes the order
 * of the stages: reference data first, then targets, then writing the values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/listener.h"
#include "host/scene.h"
#include "host/script_engine.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"

namespace {

class SpineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listener and the script engine are global, so output from an earlier test would
    // otherwise be counted here.
    the_listener->edit_stream->Clear();
    TheScriptEngine().Clear();
    node = scene.CreateNode(L"box", fixtures::MakeTriObject(fixtures::Grid(3, 3)));
    mod = new kelvane();
    scene.ApplyModifier(node, mod);
  }
  // The cast assumes that the node evaluates to a triangle object. The patch test therefore reads
  // the object state itself.
  const Mesh& Evaluate(TimeValue t = 0) {
    const ObjectState& os = node->EvalWorldState(t);
    return static_cast<TriObject*>(os.obj)->GetMesh();
  }
  Scene scene;
  INode* node = nullptr;
  kelvane* mod = nullptr;
};

TEST_F(SpineTest, MeshWithoutChannelsPassesUnchangedWithFullTrace) {
  mod->pblock2->SetValue(param::DebugOn, 0, 1);
  // Clears again after the switch is set, so the comparison starts with the evaluation itself.
  the_listener->edit_stream->Clear();
  const Mesh& out = Evaluate();
  EXPECT_EQ(out.verts, fixtures::Grid(3, 3).verts);
  const std::vector<std::wstring> first = {L"ModifyTriObject\n",
                                           L"Caching Reference data\n",
                                           L"Done recaching the reference nodes selection\n",
                                           L"Done recaching the reference nodes selection 1\n",
                                           L"out of ref data area\n",
                                           L"2\n",
                                           L"about to do targets\n",
                                           L"about to set values\n",
                                           L"ended mod\n",
                                           L"Pre \n",
                                           L"End mod \n"};
  EXPECT_EQ(the_listener->edit_stream->Entries(), first);
  the_listener->edit_stream->Clear();
  Evaluate();
  // The cache from the first run is loaded this time, so the loading line replaces the caching
  // line and the two selection lines are gone: 9 entries instead of 11.
  const std::vector<std::wstring> second = {L"ModifyTriObject\n",
                                            L"Loading cached Reference data\n",
                                            L"out of ref data area\n",
                                            L"2\n",
                                            L"about to do targets\n",
                                            L"about to set values\n",
                                            L"ended mod\n",
                                            L"Pre \n",
                                            L"End mod \n"};
  EXPECT_EQ(the_listener->edit_stream->Entries(), second);
  EXPECT_EQ(mod->evaluatedFlag, 1);
}

TEST_F(SpineTest, NoTraceWithDebugOff) {
  Evaluate();
  EXPECT_TRUE(the_listener->edit_stream->Entries().empty());
}

TEST_F(SpineTest, PatchObjectPassesThroughWithValiditySet) {
  auto* patch = new PatchObject();
  patch->uCount = 2;
  patch->vCount = 2;
  patch->controlPoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  INode* pnode = scene.CreateNode(L"patch", patch);
  scene.ApplyModifier(pnode, mod);
  // The weight list needs an entry before keys can be set on it. Frame 5 then lies between the
  // keys at 0 and 10, where the weight is changing.
  mod->pblock2->SetCount(param::WeightList, 1);
  mod->pblock2->SetKey(param::WeightList, 0, 0, 0.0f);
  mod->pblock2->SetKey(param::WeightList, 0, 10 * TICKS_PER_FRAME, 1.0f);
  const ObjectState& os = pnode->EvalWorldState(5 * TICKS_PER_FRAME);
  // The type is asserted first because the static cast on the next line doesn't check it.
  ASSERT_TRUE(os.obj->IsSubClassOf(patchObjectClassID));
  EXPECT_EQ(static_cast<PatchObject*>(os.obj)->controlPoints, patch->controlPoints);
  // The animated weight holds only at this instant.
  EXPECT_EQ(os.obj->ChannelValidity(0, GEOM_CHAN_NUM), Interval(5 * TICKS_PER_FRAME, 5 * TICKS_PER_FRAME));
}

TEST_F(SpineTest, LocalValidityIsNeverWhileEdited) {
  EXPECT_EQ(mod->LocalValidity(0), FOREVER);
  // While the flag is set, the modifier's result must not be treated as reusable, so the interval
  // drops from FOREVER to NEVER.
  mod->SetAFlag(A_MOD_BEING_EDITED);
  EXPECT_EQ(mod->LocalValidity(0), NEVER);
}

}  // namespace
