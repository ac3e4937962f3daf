/*
 * Sets up a node with the modifier on its stack and offers shortcuts to change channels, evaluate
 * the node and read logged output. Unlike the script functions, the channel setters here take
 * numbers counted from 0.
 */
#include "support/test_scene.h"

#include "params/param_description.h"
#include "params/param_ids.h"
#include "support/mesh_fixtures.h"

namespace fixtures {

TestScene::TestScene(const Mesh& mesh, bool withDeformer) {
  // The logs are global, so they are emptied before this scene writes to them.
  ClearLogs();
  node = scene.CreateNode(L"mesh", MakeTriObject(mesh));
  if (withDeformer) {
    deformer = new MeshDeformer();
    scene.ApplyModifier(node, deformer);
  }
  // Applied after the deformer, so it works on the deformed mesh.
  mod = new kelvane();
  scene.ApplyModifier(node, mod);
}

const Mesh& TestScene::Evaluate(TimeValue t) {
  const ObjectState& os = node->EvalWorldState(t);
  return static_cast<TriObject*>(os.obj)->GetMesh();
}

// Finds the stack entry that is this modifier and returns the data kept in its context.
vLocalMeshData* TestScene::Record() {
  IDerivedObject* stack = node->GetOrCreateDerivedObject();
  for (int i = 0; i < stack->NumModifiers(); ++i)
    if (stack->GetModifier(i) == mod) return static_cast<vLocalMeshData*>(stack->GetModContext(i)->localData);
  return nullptr;
}

INode* TestScene::AddMeshNode(const std::wstring& name, const Mesh& mesh) { return scene.CreateNode(name, MakeTriObject(mesh)); }

Mesh& TestScene::BaseMesh() { return static_cast<TriObject*>(node->GetOrCreateDerivedObject()->GetObjRef())->GetMesh(); }

kVaneLocalData* TestScene::AddChannel(const std::vector<INode*>& targets, float weight) {
  kVaneLocalData* channel = mod->LDL.Append(std::make_unique<kVaneLocalData>());
  for (INode* t : targets) {
    vLocalMeshData* target = channel->ProgTargs.Append(std::make_unique<vLocalMeshData>());
    // A null entry still creates a target, but one without a name or node.
    if (t) target->targetName = t->GetName();
  }
  channel->progTargetCount = channel->ProgTargs.Count();
  // Reference slots must be counted anew before TargetReferenceIndex and ReplaceReference use them
  // for the added targets.
  mod->RecountTargetReferences();
  const int c = mod->LDL.Count() - 1;
  for (int k = 0; k < static_cast<int>(targets.size()); ++k)
    if (targets[static_cast<size_t>(k)]) mod->ReplaceReference(mod->TargetReferenceIndex(c, k), targets[static_cast<size_t>(k)]);
  // The per-channel lists must grow first, because the two setters below write at index c, the new
  // last entry.
  for (const ParamDef& d : KelvaneParamDescription().params)
    if (d.isTab) mod->pblock2->SetCount(d.id, mod->LDL.Count());
  SetChannelInt(param::EnabledList, c, 1);
  SetChannelFloat(param::WeightList, c, weight);
  return channel;
}

void TestScene::SetChannelInt(ParamID id, int channel, int value) { mod->pblock2->SetValue(id, 0, value, channel); }
void TestScene::SetChannelFloat(ParamID id, int channel, float value) { mod->pblock2->SetValue(id, 0, value, channel); }

std::vector<std::wstring> TestScene::Statements() {
  std::vector<std::wstring> out;
  for (const auto& s : TheScriptEngine().Statements()) out.push_back(s.text);
  return out;
}

std::vector<std::wstring> TestScene::Listener() { return the_listener->edit_stream->Entries(); }

void TestScene::ClearLogs() {
  the_listener->edit_stream->Clear();
  TheScriptEngine().Clear();
}

}  // namespace fixtures
