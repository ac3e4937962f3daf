// Turns bytes into a small scene and bakes it in memory: a triangle or polygon mesh of
// arbitrary topology (3 to 12 vertices, 1 to 8 faces of 3 to 5 corners, repeated corners
// allowed), 0 to 3 channels each with a target of the same topology, a few parameters set
// to arbitrary values, and 1 to 3 frames. Every input bakes or ends in one AppError.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "app/bake/bake_runner.h"
#include "app/io/app_error.h"
#include "app/scene/scene_builder.h"
#include "app/scene/scene_description.h"
#include "host/script_engine.h"
#include "params/param_description.h"

using nlohmann::json;

namespace {
// Reads the input front to back; past its end every value is 0.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
  int Below(int n) { return U8() % n; }
  bool Flag() { return (U8() & 1) != 0; }
  uint32_t U32() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t{U8()} << (8 * i);
    return u;
  }
  float F32() {
    const uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
  }
  // Mostly small exact values, sometimes any float bit pattern.
  float Coordinate() {
    if (U8() < 224) return static_cast<float>(static_cast<int8_t>(U8())) / 8.0f;
    const float f = F32();
    return std::isfinite(f) ? f : 0.0f;  // the OBJ reader never yields anything else
  }

 private:
  const uint8_t* data_;
  size_t size_, pos_ = 0;
};

PolyMeshData Topology(Bytes& in) {
  PolyMeshData m;
  const int verts = 3 + in.Below(10);
  for (int v = 0; v < verts; ++v) m.positions.push_back({in.Coordinate(), in.Coordinate(), in.Coordinate()});
  const int faces = 1 + in.Below(8);
  for (int f = 0; f < faces; ++f) {
    const int corners = 3 + in.Below(3);
    m.faceSizes.push_back(corners);
    for (int k = 0; k < corners; ++k) m.cornerVerts.push_back(in.Below(verts));
  }
  if (in.Flag()) {
    for (int v = 0; v < verts; ++v) m.uvs.push_back({in.Coordinate(), in.Coordinate(), 0.0f});
    m.cornerUVs = m.cornerVerts;
  }
  return m;
}

json Value(Bytes& in, const ParamDef& def, int channels) {
  const auto one = [&]() -> json {
    switch (in.Below(5)) {
      case 0: return static_cast<int8_t>(in.U8());
      // Step counts (MorphBlurSteps, PaintBlurSteps) set the work of every frame; billions
      // of steps are a slow bake, not a fault, so the harness keeps them to 16 bits.
      case 1: return static_cast<int16_t>(in.U32());
      case 2: return in.Coordinate();
      case 3: return in.Flag();
      default: return def.type == TYPE_INODE ? json(in.Flag() ? "base" : "t0") : json(in.F32());
    }
  };
  if (!def.isTab) return one();
  json list = json::array();
  for (int c = 0; c < channels; ++c) list.push_back(one());
  return in.Below(8) == 0 ? json{{"keys", {{0, one()}, {2, one()}}}} : list;
}

SceneDescription FuzzScene(Bytes& in) {
  SceneDescription d;
  d.file = "fuzz/scene.json";
  NodeDescription base;
  base.name = "base";
  base.obj = "fuzz/base.obj";
  base.poly = in.Flag();
  base.mesh = Topology(in);
  if (in.Flag()) {
    SelectionDescription sel;
    const char* levels[] = {"object", "vertex", "edge", "face"};
    sel.level = levels[in.Below(4)];
    for (int v = 0; v < base.mesh->NumVerts(); ++v)
      if (in.Flag()) sel.vertices.push_back(v);
    d.nodes.push_back(base);
    d.nodes.back().selection = sel;
  } else {
    d.nodes.push_back(base);
  }
  d.modifierNodes = {"base"};
  const int channels = in.Below(4);
  for (int c = 0; c < channels; ++c) {
    NodeDescription target = base;
    target.name = "t" + std::to_string(c);
    target.selection.reset();
    target.hidden = true;
    for (Point3& p : target.mesh->positions) p += Point3(in.Coordinate(), in.Coordinate(), in.Coordinate());
    d.nodes.push_back(target);
    ChannelDescription channel;
    channel.name = "c" + std::to_string(c);
    channel.where = "channels[" + std::to_string(c) + "]";
    TargetDescription t;
    t.node = target.name;
    t.options = json::object();
    t.where = channel.where + ".targets[0]";
    channel.targets.push_back(t);
    d.channels.push_back(channel);
  }
  const auto& params = KelvaneParamDescription().params;
  const int settings = in.Below(6);
  for (int s = 0; s < settings; ++s) {
    const ParamDef& def = params[static_cast<size_t>(in.Below(static_cast<int>(params.size())))];
    const std::string name(def.internalName.begin(), def.internalName.end());
    d.parameters.push_back({name, Value(in, def, channels), "modifier.parameters." + name});
  }
  d.startFrame = static_cast<int8_t>(in.U8());
  d.endFrame = *d.startFrame + in.Below(3);
  return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Bytes in(data, size);
  try {
    const SceneDescription description = FuzzScene(in);
    BuiltScene built = BuildScene(description, nullptr);
    BakeOptions options;
    options.startFrame = *description.startFrame;
    options.endFrame = *description.endFrame;
    RunBake(built, options);
  } catch (const AppError&) {}
  TheScriptEngine().Clear();
  return 0;
}
