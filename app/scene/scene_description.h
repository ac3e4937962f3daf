#pragma once
// The scene file (JSON) as the tool understands it, checked for shape and types but not
// yet for names: nodes, the modifier with its parameters, declarative channels, raw
// published-function calls, the frame range and the outputs. docs/scene-format.md is the
// user's description of the same.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/io/poly_mesh_data.h"
#include "app/scene/reference_pose.h"
#include "host/matrix3.h"

struct SelectionDescription {
  std::string level = "object";  // object, vertex, edge or face
  std::vector<int> vertices;     // selected vertices (vertex level) or all corners of selected faces
  std::vector<float> soft;       // one weight per vertex, or empty
};

struct NodeDescription {
  std::string name;
  std::filesystem::path obj;
  std::optional<PolyMeshData> mesh;                // given in memory instead of read from obj
  bool poly = false;                               // a polygon-mesh object instead of a triangle mesh
  std::optional<std::filesystem::path> animation;  // PC2 below the modifier
  std::optional<Matrix3> transform;
  std::optional<SelectionDescription> selection;
  bool hidden = false;
  std::string where;  // "nodes[2]", for messages
};

// A value for a parameter by internal name: a number, a string (a node name), a list of
// per-channel values, or {"keys": [[frame, value], ...]}.
struct ParamSetting {
  std::string name;
  nlohmann::json value;
  std::string where;
};

struct TargetDescription {
  std::string node;           // a scene node, or
  std::filesystem::path pc2;  // a point-cache file
  nlohmann::json options;     // name, enabled, multiplier, offset, cache, morphMode, preload
  std::string where;
};

struct ChannelDescription {
  std::string name;
  std::vector<TargetDescription> targets;
  std::vector<ParamSetting> settings;  // per-channel list parameters and channel properties
  std::string where;
};

// A brush stroke: world-space brush positions, radius, strength, falloff (0 linear,
// 1 smooth, 2 constant) and the Ctrl and Alt key states.
struct StrokeDescription {
  std::vector<Point3> points;
  float radius = 1.0f;
  float strength = 1.0f;
  int falloff = 0;
  bool ctrl = false, alt = false;
  std::string where;
};

// Painting one target's mask (1-based channel and target) at a frame, before the bake.
struct PaintDescription {
  int channel = 0, target = 0;
  int frame = 0;
  bool show = false;  // keep showing the mask afterwards (SetPaintTempDisplay 1)
  std::vector<StrokeDescription> strokes;
  std::string where;
};

struct CallDescription {
  std::string function;
  nlohmann::json args;  // an array
  std::string where;
};

struct SceneDescription {
  std::filesystem::path file;  // the scene file; relative paths inside resolve against its folder
  std::vector<NodeDescription> nodes;
  std::vector<std::string> modifierNodes;
  std::vector<ParamSetting> parameters;
  ReferencePose referencePose;
  nlohmann::json vertexLimit;  // null, "selection", or 1-based vertex indices (each at least 1)
  std::vector<ChannelDescription> channels;
  std::vector<PaintDescription> paint;
  std::vector<CallDescription> calls;
  std::optional<int> startFrame, endFrame;
  std::optional<std::filesystem::path> pc2Output, objOutput, saveOutput, displayOutput;
};

// Whether a target takes part in its channel: its "enabled" option absent, true or non-zero.
bool IsEnabledTarget(const TargetDescription& target);

// Reads and checks a scene file. Throws AppError with "FILE:LINE:COLUMN: ..." for
// malformed JSON and "FILE: WHERE: ..." for a value of the wrong shape or an unknown key.
SceneDescription ReadSceneFile(const std::filesystem::path& path);
// The scene file and every file it names for reading: meshes, animations, PC2 targets.
std::vector<std::filesystem::path> InputFiles(const SceneDescription& description);
SceneDescription ParseSceneText(const std::string& text, const std::filesystem::path& path);
