#pragma once
// A modifier on one mesh given by its arrays, as the Python module drives it: a host scene
// with the mesh's node (the positions below the modifier are set before each evaluation),
// the modifier on top, and nodes for targets and for the published functions' node
// arguments, all with the mesh's topology. Parameters and calls go through the tool's
// assigner and caller, so names, types and messages are the tool's.
#include <filesystem>
#include <string>
#include <vector>

#include "app/bake/message_log.h"
#include "app/scene/built_scene.h"

class ModifierSession {
 public:
  // The mesh becomes node `name`, a triangle mesh (polygons as fans) or a polygon mesh.
  ModifierSession(PolyMeshData mesh, bool poly, const std::string& name);
  // A session restored from a saved modifier; the node name must be the one it was saved on.
  static ModifierSession Load(const std::filesystem::path& archive, PolyMeshData mesh, bool poly, const std::string& name);

  int NumVerts() const { return mesh_.NumVerts(); }
  const PolyMeshData& Mesh() const { return mesh_; }
  const std::string& Name() const { return name_; }
  int ChannelCount() const;
  const std::vector<std::string>& ChannelNames() const { return built_.channelNames; }

  // A node with the mesh's topology at the given positions (a new node, or new positions
  // for an existing one made this way); its name is what node arguments take.
  void SetMesh(const std::string& name, const std::vector<Point3>& positions);
  // The positions of a node's object (the mesh's own node: the positions below the
  // modifier). Throws AppError for an unknown node.
  std::vector<Point3> MeshPositions(const std::string& name) const;

  // A new channel whose first target is a node of the given positions (named `node`, or
  // "NAME_target_C_T"), or a point-cache file; returns its 1-based number. A point-cache file
  // the tool would not read (missing, not a regular file, not a well-formed PC2) is refused
  // with the tool's message.
  int AddChannel(const std::vector<Point3>& target, const std::string& node, const std::string& channelName);
  int AddChannel(const std::filesystem::path& pc2, const std::string& channelName);
  // Appends a progressive target to channel `channel` (1-based).
  void AddTarget(int channel, const std::vector<Point3>& target, const std::string& node);
  void AddTarget(int channel, const std::filesystem::path& pc2);

  void Set(const std::string& name, const nlohmann::json& value);
  void SetEntry(const std::string& name, int channel, const nlohmann::json& value);

  // The result of `name`, then each int array passed by reference as the callee left it.
  struct CallResult {
    FPValue value;
    std::vector<std::vector<int>> arrays;
    std::vector<std::string> listener;  // the lines the call wrote to the script listener
  };
  CallResult Call(const std::string& name, const nlohmann::json& args, double frame);

  // The modifier's output at `frame` (fractional frames allowed) with the given positions
  // below it (empty: the ones it had). The first evaluation caches the reference, as the
  // host's does.
  // The rest-space target for a sculpt made on the deformed mesh, through the published
  // BuildTarget on nodes holding the three meshes: rest (the mesh's own positions when
  // empty) plus the sculpt's offsets carried into the reference frames. Throws AppError
  // with the modifier's reason when it refuses (no evaluation yet, counts that differ).
  std::vector<Point3> BuildTarget(const std::vector<Point3>& deformed, const std::vector<Point3>& sculpt,
                                  const std::vector<Point3>& rest, double frame);

  std::vector<Point3> Evaluate(double frame, const std::vector<Point3>& below);

  void Save(const std::filesystem::path& path) const;

  // Messages of the last operation: each distinct line once, with its count.
  std::vector<std::string> Messages() const { return messages_.Lines(""); }

 private:
  class Operation;
  INode* MeshNode(const std::string& name, const std::vector<Point3>& positions);
  void StartChannel(int channel, const std::string& channelName, const std::string& firstNode);
  int CheckedChannel(int channel, const std::string& where) const;
  std::string TargetNodeName(int channel) const;

  PolyMeshData mesh_;
  bool poly_;
  std::string name_;
  BuiltScene built_;
  Object* base_ = nullptr;  // the mesh node's own object, below the modifier
  MessageLog messages_;
};
