/*
 * Records what the modifiers draw at given frames and writes it as JSON. CaptureFrameDisplay sets
 * the scene time, evaluates each modified node and passes the result to CaptureNodeDisplay, which
 * gathers the drawn line batches and the mask colours. DisplayFileText then builds the text by
 * hand from the collected frames, the Append helpers each adding one piece to the same string.
 */
#include "app/preview/display_capture.h"

#include <cmath>
#include <cstdio>

#include "host/poly_object.h"
#include "host/scene.h"
#include "host/tri_object.h"
#include "host/view_exp.h"
#include "host/viewport.h"
#include "paint/paint_mask_colours.h"

namespace {
// Numbers print with 9 significant digits, enough to read back the same float.
void AppendNumbers(std::string& out, std::initializer_list<float> values) {
  char buf[32];
  bool first = true;
  out += '[';
  for (float v : values) {
    if (!first) out += ',';
    first = false;
    // Drawn data is finite; null keeps the file valid JSON should that ever not hold.
    const int n = std::isfinite(v) ? std::snprintf(buf, sizeof buf, "%.9g", v) : std::snprintf(buf, sizeof buf, "null");
    out.append(buf, static_cast<size_t>(n));
  }
  out += ']';
}

// Four rows of three numbers, in GetRow order.
void AppendTransform(std::string& out, const Matrix3& tm) {
  out += '[';
  for (int r = 0; r < 4; ++r) {
    if (r) out += ',';
    const Point3 row = tm.GetRow(r);
    AppendNumbers(out, {row.x, row.y, row.z});
  }
  out += ']';
}

// The JSON library adds the quotes and escapes, so a node name may hold quotes or backslashes.
void AppendQuoted(std::string& out, const std::string& text) { out += nlohmann::json(text).dump(); }

void AppendNode(std::string& out, const NodeDisplay& node) {
  out += "{\"node\":";
  AppendQuoted(out, node.node);
  out += ",\"batches\":[";
  for (size_t b = 0; b < node.batches.size(); ++b) {
    const LineBatch& batch = node.batches[b];
    if (b) out += ',';
    out += "\n    {\"transform\":";
    AppendTransform(out, batch.transform);
    out += ",\"lines\":[";
    for (size_t i = 0; i < batch.lines.size(); ++i) {
      const DrawnLine& l = batch.lines[i];
      if (i) out += ',';
      // Nine numbers per line: the start point, the end point and the colour.
      AppendNumbers(out, {l.a.x, l.a.y, l.a.z, l.b.x, l.b.y, l.b.z, l.color.x, l.color.y, l.color.z});
    }
    out += "]}";
  }
  out += "]";
  // The key is left out when there are no colours, so a reader must treat it as optional.
  if (!node.maskColors.empty()) {
    out += ",\n    \"maskColors\":[";
    for (size_t k = 0; k < node.maskColors.size(); ++k) {
      if (k) out += ',';
      const Point3& c = node.maskColors[k];
      AppendNumbers(out, {c.x, c.y, c.z});
    }
    out += "]";
  }
  out += "}";
}
}  // namespace

std::vector<Point3> MaskColors(const kelvane& mod, const Object* evaluated, TimeValue t) {
  std::vector<Point3> colors;
  // An empty result stands for no mask to show: no object, the mask not shown at t, or a map that
  // does not fit the mesh.
  if (!evaluated || !PaintMaskShown(mod, t)) return colors;
  if (const auto* tri = dynamic_cast<const TriObject*>(evaluated)) {
    const Mesh& mesh = tri->GetMesh();
    const Point3* c = mesh.mapVerts(0);
    // Map channel 0 is taken as vertex colours just when it has one entry per vertex, so that
    // colour k belongs to vertex k.
    if (c && mesh.getNumMapVerts(0) == mesh.getNumVerts()) colors.assign(c, c + mesh.getNumVerts());
  } else if (const auto* poly = dynamic_cast<const PolyObject*>(evaluated)) {
    const MNMesh& mesh = poly->GetMesh();
    const MNMap* map = mesh.M(0);
    // MapActive is tested before map is dereferenced; keep this order.
    if (mesh.MapActive(0) && map->VNum() == mesh.VNum()) colors.assign(map->v.begin(), map->v.end());
  }
  return colors;
}

NodeDisplay CaptureNodeDisplay(const BuiltScene& built, const ModifiedNode& node, const Object* evaluated, TimeValue t) {
  NodeDisplay shown;
  shown.node = node.name;
  // A fresh view for each node keeps one node's lines out of another's batches.
  ViewExp view;
  DisplayModifiers(node.node, t, view);
  shown.batches = view.getGW()->Batches();
  shown.maskColors = MaskColors(*built.modifier, evaluated, t);
  return shown;
}

FrameDisplay CaptureFrameDisplay(const BuiltScene& built, int frame) {
  FrameDisplay shown;
  shown.frame = frame;
  const TimeValue t = frame * TICKS_PER_FRAME;
  // The time is set before any node is evaluated, and the same t serves evaluation, drawing and
  // colours.
  GetCOREInterface()->SetTime(t);
  for (const ModifiedNode& m : built.modified) {
    const ObjectState& os = m.node->EvalWorldState(t);
    shown.nodes.push_back(CaptureNodeDisplay(built, m, os.obj, t));
  }
  return shown;
}

std::string DisplayFileText(const std::vector<FrameDisplay>& frames) {
  std::string out = "{\"format\":\"kelvane-display\",\"version\":1,\"frames\":[";
  for (size_t f = 0; f < frames.size(); ++f) {
    // The comma goes before each entry but the first, since JSON allows none after the last.
    if (f) out += ',';
    out += "\n {\"frame\":" + std::to_string(frames[f].frame) + ",\"nodes\":[";
    for (size_t n = 0; n < frames[f].nodes.size(); ++n) {
      if (n) out += ',';
      out += "\n  ";
      AppendNode(out, frames[f].nodes[n]);
    }
    out += "]}";
  }
  out += "\n]}\n";
  return out;
}
