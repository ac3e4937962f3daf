/*
 * Accumulates a bake by appending: the constructor chooses the encoding and creates one entry per
 * node and channel, RecordNode and RecordFrame add a frame's values to them, and Finish adds
 * overlays and masks and hands everything over. The node lists in data_, decoded_, overlays_ and
 * built_.modified share one index, so their order must stay the same. No frame number is stored
 * with the values; a frame's place follows from the order of calls alone, and in the delta
 * encoding each frame also depends on the one before.
 */
#include "app/preview/preview_recorder.h"

#include <cmath>
#include <cstring>

#include "app/io/half_float.h"
#include "app/preview/display_capture.h"
#include "host/wstr.h"
#include "params/param_ids.h"

namespace {
// A face of n corners gives n - 2 triangles: a quad gives corners (0, 1, 2) and (0, 2, 3), and a
// face with fewer than three gives none.
std::vector<uint32_t> FanTriangles(const PolyMeshData& topology) {
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(topology.NumTriangles()) * 3);
  size_t corner = 0;
  for (int size : topology.faceSizes) {
    for (int k = 1; k + 1 < size; ++k)
      for (int c : {0, k, k + 1}) out.push_back(static_cast<uint32_t>(topology.cornerVerts[corner + static_cast<size_t>(c)]));
    // Also needed after a face that gave no triangle, as cornerVerts holds the corners of all
    // faces one after another.
    corner += static_cast<size_t>(size);
  }
  return out;
}

void AppendFloats(std::vector<uint8_t>& out, const float* values, size_t count) {
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (count == 0) return;
  const size_t at = out.size();
  out.resize(at + count * sizeof(float));
  std::memcpy(out.data() + at, values, count * sizeof(float));
}

// Falls back to 1-based numbers where a name is missing or empty: c = 0 and t = 1 without names
// give "channel 1 / target 2".
std::string TargetLabel(const kelvane& modifier, int c, int t, const std::vector<std::string>& channelNames) {
  const vLocalMeshData& target = *modifier.LDL[c]->ProgTargs[t];
  std::string channel = c < static_cast<int>(channelNames.size()) && !channelNames[static_cast<size_t>(c)].empty()
                            ? channelNames[static_cast<size_t>(c)]
                            : "channel " + std::to_string(c + 1);
  const std::string name = ToUtf8(target.targetName.data());
  return channel + " / " + (name.empty() ? "target " + std::to_string(t + 1) : name);
}
}  // namespace

PreviewRecorder::PreviewRecorder(const BuiltScene& built, std::string title, int startFrame, int frameCount) : built_(built) {
  data_.title = std::move(title);
  data_.framesPerSecond = GetFrameRate();
  data_.startFrame = startFrame;
  data_.frameCount = frameCount;
  // The size of all positions at 12 bytes per vertex and frame, summed in 64 bits. 100,000
  // vertices over 30 frames need 36,000,000 bytes, more than the budget of 25,165,824, so they are
  // stored as deltas. The sum covers all nodes, so they all share one encoding.
  uint64_t float32Bytes = 0;
  for (const ModifiedNode& m : built.modified)
    float32Bytes += static_cast<uint64_t>(m.topology.NumVerts()) * 12u * static_cast<uint64_t>(frameCount);
  const auto encoding =
      float32Bytes <= kFloat32Budget ? PreviewPositionEncoding::kFloat32 : PreviewPositionEncoding::kFloat16Delta;
  for (const ModifiedNode& m : built.modified) {
    PreviewNode node;
    node.name = m.name;
    node.vertexCount = m.topology.NumVerts();
    // One transform serves all frames, taken at time 0.
    const Matrix3 tm = m.node->GetObjectTM(0);
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 3; ++k) node.transform[r * 3 + k] = tm.GetRow(r)[k];
    node.triangles = FanTriangles(m.topology);
    node.rest = m.topology.positions;
    node.encoding = encoding;
    const size_t perFrame = static_cast<size_t>(node.vertexCount) * (encoding == PreviewPositionEncoding::kFloat32 ? 12 : 6);
    node.positions.reserve(perFrame * static_cast<size_t>(frameCount));
    node.displacement.reserve(static_cast<size_t>(node.vertexCount) * static_cast<size_t>(frameCount));
    // Frame 0 is stored as a difference from the rest positions, so the decoded state starts
    // there.
    decoded_.push_back(node.rest);
    overlays_.emplace_back(frameCount);
    data_.nodes.push_back(std::move(node));
  }
  for (size_t c = 0; c < static_cast<size_t>(built.modifier->LDL.Count()); ++c)
    data_.channels.push_back({c < built.channelNames.size() ? built.channelNames[c] : "", {}});
}

void PreviewRecorder::RecordNode(size_t n, TimeValue t, const Object* evaluated, const std::vector<Point3>& result) {
  PreviewNode& node = data_.nodes[n];
  if (node.encoding == PreviewPositionEncoding::kFloat32) {
    static_assert(sizeof(Point3) == 3 * sizeof(float));
    AppendFloats(node.positions, reinterpret_cast<const float*>(result.data()), result.size() * 3);
  } else {
    // Little-endian halves, the decoded frame kept in step with what the page will see.
    float* decoded = reinterpret_cast<float*>(decoded_[n].data());
    // The loop below updates decoded_[n] in place, so result must have as many vertices as the
    // rest mesh.
    const float* exact = reinterpret_cast<const float*>(result.data());
    const size_t count = result.size() * 3, at = node.positions.size();
    node.positions.resize(at + count * 2);
    uint8_t* out = node.positions.data() + at;
    for (size_t i = 0; i < count; ++i) {
      // If decoded is 1.0 and exact is 1.1, the half holds roughly 0.1 and decoded becomes the
      // sum. The next frame's difference is taken from that sum, so it includes the small error
      // left here.
      const uint16_t half = FloatToHalf(exact[i] - decoded[i]);
      decoded[i] += HalfToFloat(half);
      out[2 * i] = static_cast<uint8_t>(half & 0xff);
      out[2 * i + 1] = static_cast<uint8_t>(half >> 8);
    }
  }
  // The modifier's own movement, without what the animation below it did.
  const bool haveBelow = built_.PointsBelowModifier(built_.modified[n].node, t, below_) && below_.size() == result.size();
  // Without a matching mesh below, zeros are stored, which keeps one entry per vertex and frame.
  for (size_t v = 0; v < result.size(); ++v) node.displacement.push_back(haveBelow ? Length(result[v] - below_[v]) : 0.0f);
  // The display draws from the positions before and after the morph.
  const NodeDisplay shown = CaptureNodeDisplay(built_, built_.modified[n], evaluated, t);
  // When there is no mesh below, the result stands in for it: the recorder searches only as many
  // vertices as the shorter list has, so an empty one would match no line.
  overlays_[n].RecordFrame(shown.batches, haveBelow ? below_ : result, result);
}

void PreviewRecorder::RecordFrame(TimeValue t) {
  for (size_t c = 0; c < data_.channels.size(); ++c) {
    float w = 0.0f;
    Interval valid = FOREVER;
    built_.modifier->pblock2->GetValue(param::WeightList, t, w, valid, static_cast<int>(c));
    // JSON has no NaN or infinity, so such a weight is stored as 0.
    data_.channels[c].weights.push_back(std::isfinite(w) ? w : 0.0f);
  }
}

PreviewData PreviewRecorder::Finish() {
  const kelvane& modifier = *built_.modifier;
  data_.maskRamp = modifier.pblock2->GetInt(param::ColorPaintDisplay, 0) == 1;
  for (size_t n = 0; n < data_.nodes.size(); ++n) data_.nodes[n].overlays = overlays_[n].Finish();
  for (PreviewNode& node : data_.nodes)
    for (int c = 0; c < modifier.LDL.Count(); ++c)
      for (int t = 0; t < modifier.LDL[c]->ProgTargs.Count(); ++t) {
        const Tab<float>& mask = modifier.LDL[c]->ProgTargs[t]->paintMask;
        // The targets belong to the modifier, which all nodes share, so a node takes just the
        // masks with one value for each of its vertices. A node without vertices is skipped, which
        // keeps Addr(0) away from an empty table.
        if (mask.Count() != node.vertexCount || node.vertexCount == 0) continue;
        node.masks.push_back({c + 1, t + 1, TargetLabel(modifier, c, t, built_.channelNames),
                              std::vector<float>(mask.Addr(0), mask.Addr(0) + mask.Count())});
      }
  // Moves the data out, so the recorder can be finished only once.
  return std::move(data_);
}
