/*
 * Builds the page text in one string: the template up to the data marker, the blob elements, the
 * JSON description, then the rest of the template. NodeDescription appends a node's arrays to that
 * string while it builds the node's JSON, which holds the blob ids in their place. The description
 * can therefore be dumped only after every node has been visited, and each blob precedes the JSON
 * that refers to it.
 */
#include "app/preview/preview_page.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include <nlohmann/json.hpp>

#include "app/io/app_error.h"
#include "app/io/atomic_file.h"
#include "app/io/base64.h"
#include "app/preview/viewer_page_template.h"

namespace {
constexpr std::string_view kDataMarker = "<!--@DATA@-->";

// Blobs go into the page as <script type="text/plain" id="kv-blob-N"> elements; the JSON
// description names them by id.
class BlobWriter {
 public:
  // Holds a reference to the page text, so the string has to outlive the writer.
  explicit BlobWriter(std::string& page) : page_(page) {}
  std::string Add(std::span<const uint8_t> bytes) {
    const std::string id = "kv-blob-" + std::to_string(count_++);
    page_ += "<script type=\"text/plain\" id=\"" + id + "\">";
    AppendBase64(bytes, page_);
    page_ += "</script>\n";
    return id;
  }
  // Takes the values' bytes as they lie in memory, so the blob has the host's byte order and T
  // must be plain data without padding; a Point3 becomes three consecutive floats.
  template <typename T>
  std::string AddValues(const std::vector<T>& values) {
    return Add({reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T)});
  }

 private:
  std::string& page_;
  int count_ = 0;
};

// Maps 0..max onto the bytes 0..255, rounded to the nearest: with max 2, the value 0.5 is 0.25 of
// the range, 63.75, stored as 64. Values outside the range are clamped, and a max of 0 gives all
// zeros instead of a division by zero.
std::vector<uint8_t> Quantised(std::span<const float> values, float max) {
  std::vector<uint8_t> out(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const float v = max > 0.0f ? std::clamp(values[i] / max, 0.0f, 1.0f) : 0.0f;
    out[i] = static_cast<uint8_t>(std::lround(v * 255.0f));
  }
  return out;
}

nlohmann::json NodeDescription(const PreviewNode& node, BlobWriter& blobs) {
  nlohmann::json j;
  j["name"] = node.name;
  j["vertexCount"] = node.vertexCount;
  j["transform"] = std::vector<float>(std::begin(node.transform), std::end(node.transform));
  j["triangles"] = blobs.AddValues(node.triangles);
  j["rest"] = blobs.AddValues(node.rest);
  j["positions"] = {{"encoding", node.encoding == PreviewPositionEncoding::kFloat32 ? "float32" : "float16-delta"},
                    {"blob", blobs.AddValues(node.positions)}};
  // The scale is the node's own largest displacement over all frames. It is written beside the
  // blob because the bytes hold only fractions of it.
  float max = 0.0f;
  for (float d : node.displacement) max = std::max(max, d);
  j["displacement"] = {{"blob", blobs.AddValues(Quantised(node.displacement, max))}, {"max", max}};
  // A node without segments gets no "overlays" key at all, so a reader has to treat it as
  // optional.
  if (!node.overlays.Empty()) {
    const PreviewOverlays& o = node.overlays;
    j["overlays"] = {
        {"frameStarts", o.frameStarts},      {"points", blobs.AddValues(o.points)},     {"colours", blobs.AddValues(o.colours)},
        {"kinds", blobs.AddValues(o.kinds)}, {"vertices", blobs.AddValues(o.vertices)}, {"vertexStride", o.vertexStride}};
  }
  j["masks"] = nlohmann::json::array();
  for (const PreviewNode::Mask& m : node.masks)
    j["masks"].push_back(
        {{"channel", m.channel}, {"target", m.target}, {"label", m.label}, {"blob", blobs.AddValues(Quantised(m.values, 1.0f))}});
  return j;
}

// What the page says under its overlay switches.
std::string OverlayNote(const PreviewData& data) {
  // 0 means that no node has lines, since a stride is at least 1. Nodes can be thinned
  // differently; the note gives the largest stride among them.
  int stride = 0;
  for (const PreviewNode& node : data.nodes)
    if (!node.overlays.Empty()) stride = std::max(stride, node.overlays.vertexStride);
  if (stride == 0) return "The scene's frame display is off (DisplayReferenceTransforms 0): no lines to show.";
  if (stride > 1) return "Lines of every " + std::to_string(stride) + "th vertex: the display draws more than the page holds.";
  return "";
}

// JSON inside a <script> element must not close it: '<' only occurs inside strings there,
// where \u003c means the same.
std::string ScriptSafe(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (char c : json) {
    if (c == '<') out += "\\u003c";
    else out += c;
  }
  return out;
}
}  // namespace

void RequirePreviewPage() {
  if (!KELVANE_PREVIEW_PAGE_BUILT)
    throw AppError("the preview page is not built into this kelvane (it was configured with KELVANE_PREVIEW_PAGE=OFF)");
}

std::string FormatPreviewPage(const PreviewData& data) {
  RequirePreviewPage();
  const std::string page = ViewerPageTemplate();
  const size_t marker = page.find(kDataMarker);
  std::string out = page.substr(0, marker);
  BlobWriter blobs(out);
  nlohmann::json meta;
  meta["format"] = 1;
  meta["title"] = data.title;
  meta["fps"] = data.framesPerSecond;
  meta["startFrame"] = data.startFrame;
  meta["frameCount"] = data.frameCount;
  meta["maskRamp"] = data.maskRamp;
  // Given as a one-character string, because a bare char would become a number in the JSON.
  meta["up"] = std::string(1, data.up);
  meta["overlayNote"] = OverlayNote(data);
  meta["nodes"] = nlohmann::json::array();
  for (const PreviewNode& node : data.nodes) meta["nodes"].push_back(NodeDescription(node, blobs));
  meta["channels"] = nlohmann::json::array();
  for (const PreviewChannel& c : data.channels) meta["channels"].push_back({{"name", c.name}, {"weights", c.weights}});
  out += "<script type=\"application/json\" id=\"kelvane-meta\">";
  // Names that are not valid UTF-8 get replacement characters here; the default handler would
  // throw and lose the whole page.
  out += ScriptSafe(meta.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  out += "</script>\n";
  out.append(page, marker + kDataMarker.size());
  return out;
}

void WritePreviewPage(const std::filesystem::path& path, const PreviewData& data) {
  // The page is complete in memory before the write begins, so an error while formatting leaves an
  // existing file as it was.
  WriteFileAtomically(path, FormatPreviewPage(data));
}
