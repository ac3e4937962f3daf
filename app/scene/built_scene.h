#pragma once
// A scene built from a scene file: the host scene with its nodes and stacks, the modifier,
// the nodes it sits on with the topology their outputs are written with, and the names of
// the channels for messages.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/io/poly_mesh_data.h"
#include "app/scene/param_assigner.h"
#include "app/scene/published_caller.h"
#include "app/scene/reference_pose.h"
#include "host/scene.h"
#include "model/kelvane.h"

class OnDemandMeshObject;
class PC2Animation;

struct ModifiedNode {
  INode* node = nullptr;
  std::string name;
  PolyMeshData topology;              // of the node's OBJ file; positions are the undeformed ones
  PC2Animation* animation = nullptr;  // below the modifier, or null; owned by the scene
  bool poly = false;                  // a polygon-mesh object rather than a triangle mesh
};

struct BuiltScene {
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  kelvane* modifier = nullptr;  // owned by the scene
  std::vector<ModifiedNode> modified;
  std::vector<std::string> channelNames;  // by 0-based channel position
  std::unique_ptr<ParamAssigner> params;
  std::unique_ptr<PublishedCaller> ops;
  std::vector<std::string> callResults;         // one line per raw call
  std::vector<double> animationStarts;          // first frame of each animation below the modifier
  std::vector<double> animationEnds;            // last frame of each animation below the modifier
  std::vector<const PC2Animation*> animations;  // the animations themselves, owned by the scene
  std::vector<std::string> warnings;            // "WHERE: WHAT" about settings of the scene, in order
  ReferencePose referencePose;                  // where the reference is cached from
  int sceneStartFrame = 0;  // the scene's first frame: its "frames", else the earliest animation's first, else 0
  // Target meshes left in their files (a bake's), owned by the scene.
  std::vector<const OnDemandMeshObject*> onDemandMeshes;

  // The modifier context of the modifier on a node's stack, or nullptr.
  ModContext* ContextOf(INode* node) const;
  // The positions of a node's mesh at t as they arrive at the modifier (the stack below it
  // evaluated, the modifier itself not run) into out; false when the node has no modifier
  // or its stack below gives no mesh.
  bool PointsBelowModifier(INode* node, TimeValue t, std::vector<Point3>& out) const;
};
