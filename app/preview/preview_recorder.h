#pragma once
// Collects what the preview page shows while a bake runs: each modifier node's positions
// per frame, how far the modifier moved each vertex from the mesh below it, the channels'
// weights, and after the bake the targets' paint masks. Positions are encoded as they
// arrive, so the recorder holds about what the page will (docs/cli.md, "view").
#include <cstdint>
#include <string>
#include <vector>

#include "app/preview/preview_overlays.h"
#include "app/scene/built_scene.h"
#include "host/point3.h"

// How a node's positions are stored in the page.
enum class PreviewPositionEncoding {
  kFloat32,      // every frame's positions as float32
  kFloat16Delta  // float16 differences: frame 0 from the rest positions, later frames from
                 // the frame before as the page decodes it, so rounding does not accumulate
};

struct PreviewNode {
  std::string name;
  int vertexCount = 0;
  float transform[12] = {};         // object to world, four rows of three
  std::vector<uint32_t> triangles;  // polygons as fans around their first corner
  std::vector<Point3> rest;         // the node's mesh as read
  PreviewPositionEncoding encoding = PreviewPositionEncoding::kFloat32;
  std::vector<uint8_t> positions;   // all frames, in the encoding
  std::vector<float> displacement;  // |result - below the modifier|, per frame and vertex
  struct Mask {
    int channel = 0, target = 0;  // 1-based, as the published functions count
    std::string label;
    std::vector<float> values;  // one per vertex, 0..1
  };
  std::vector<Mask> masks;
  PreviewOverlays overlays;  // what the modifier's viewport display drew
};

struct PreviewChannel {
  std::string name;
  std::vector<float> weights;  // WeightList per frame
};

struct PreviewData {
  std::string title;
  int framesPerSecond = 30;
  int startFrame = 0;
  int frameCount = 0;
  bool maskRamp = true;  // ColorPaintDisplay: masks on the colour ramp, else in grey
  char up = 'z';         // the axis the page stands upright: 'z' or 'y'
  std::vector<PreviewNode> nodes;
  std::vector<PreviewChannel> channels;
};

class PreviewRecorder {
 public:
  // Above this many bytes of float32 positions (all nodes and frames) the page stores
  // float16 deltas instead, so a 100k-vertex, 30-frame bake stays well under 50 MB.
  static constexpr uint64_t kFloat32Budget = 24ull << 20;

  PreviewRecorder(const BuiltScene& built, std::string title, int startFrame, int frameCount);

  // Called once per frame and node, frames in order, right after the node's evaluation at
  // t, with the evaluated object and its positions.
  void RecordNode(size_t node, TimeValue t, const Object* evaluated, const std::vector<Point3>& result);
  // Called once per frame after all nodes.
  void RecordFrame(TimeValue t);
  // The data with the masks the targets hold at the end of the bake.
  PreviewData Finish();

 private:
  const BuiltScene& built_;
  PreviewData data_;
  std::vector<std::vector<Point3>> decoded_;  // per node: the last frame as the page decodes it
  std::vector<OverlayRecorder> overlays_;
  std::vector<Point3> below_;
};
