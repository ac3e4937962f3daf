#pragma once
// A scene with one mesh node, an optional deformer below the modifier and the modifier on
// top, for evaluating the pipeline in tests.
#include <functional>
#include <string>
#include <vector>

#include "host/listener.h"
#include "host/scene.h"
#include "host/script_engine.h"
#include "host/tri_object.h"
#include "model/kelvane.h"
#include "params/param_ids.h"

namespace fixtures {

// A modifier that changes the mesh below the morph: a function of the mesh and the time.
class MeshDeformer : public Modifier {
 public:
  std::function<void(Mesh&, TimeValue)> deform;
  void ModifyObject(TimeValue t, ModContext&, ObjectState* os, INode*) override {
    if (auto* tri = dynamic_cast<TriObject*>(os->obj); tri && deform) deform(tri->GetMesh(), t);
  }
  Class_ID InputType() override { return triObjectClassID; }
};

class TestScene {
 public:
  // The node's base object is a triangle-mesh object holding `mesh`. With withDeformer a
  // MeshDeformer sits below the modifier.
  explicit TestScene(const Mesh& mesh, bool withDeformer = false);

  const Mesh& Evaluate(TimeValue t = 0);
  // The reference record of the node's modifier instance (null before the first evaluation).
  vLocalMeshData* Record();
  IParamBlock2& Params() { return *mod->pblock2; }
  // Adds a node holding a copy of the mesh (a target, a reference object).
  INode* AddMeshNode(const std::wstring& name, const Mesh& mesh);
  Mesh& BaseMesh();
  // Adds a channel with the given target nodes (nullptr for none), enabled, weight 1, and
  // sizes every per-channel parameter list to the channel count.
  kVaneLocalData* AddChannel(const std::vector<INode*>& targets, float weight = 1.0f);
  void SetChannelInt(ParamID id, int channel, int value);
  void SetChannelFloat(ParamID id, int channel, float value);

  static std::vector<std::wstring> Statements();
  static std::vector<std::wstring> Listener();
  static void ClearLogs();

  Scene scene;
  INode* node = nullptr;
  MeshDeformer* deformer = nullptr;
  kelvane* mod = nullptr;
};

}  // namespace fixtures
