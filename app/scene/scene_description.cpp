/*
 * Parses the scene file's JSON into a SceneDescription and rejects malformed input with messages
 * that name the file and the place of the value. ParseSceneText walks the top-level sections and
 * hands nodes, channels and paint entries to small Read functions, which check keys and types
 * through the shared Reader and extend the place text, as in channels[0].targets[1].pc2. What
 * depends on other files, such as whether a vertex number exists on the mesh, is left to the scene
 * builder. Setting values, target options and call arguments stay raw JSON for the builder to pass
 * on.
 */
#include "app/scene/scene_description.h"

#include <cmath>
#include <set>

#include "app/io/app_error.h"
#include "app/io/binary_file.h"
#include "app/io/frame_range.h"
#include "app/io/json_text.h"
#include "app/scene/nearest_names.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reads one JSON value of the scene; every message names the file and the value's place.
class Reader {
 public:
  explicit Reader(const fs::path& file) : file_(file), dir_(file.parent_path()) {}

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw AppError(file_.string() + ": " + where + ": " + what);
  }
  // Doubles as the object test, so callers can use contains() and [] on the value afterwards. An
  // unlisted key is an error instead of being ignored, because a misspelled optional key would
  // otherwise silently do nothing.
  void CheckKeys(const json& j, const std::string& where, const std::vector<std::string>& allowed) const {
    if (!j.is_object()) Fail(where, "expected an object");
    for (const auto& item : j.items())
      if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
        Fail(where, "unknown key '" + item.key() + "'" + DidYouMean(item.key(), allowed));
  }
  std::string String(const json& j, const std::string& where) const {
    if (!j.is_string()) Fail(where, "expected a string");
    return j.get<std::string>();
  }
  fs::path Path(const json& j, const std::string& where) const {
    const std::string s = String(j, where);
    if (s.empty()) Fail(where, "empty path");
    const fs::path p(s);
    // Relative paths count from the scene file's folder, not the working directory: mesh/a.obj
    // named in shots/scene.json gives shots/mesh/a.obj. For a bare scene file name dir_ is empty
    // and the path stays as written.
    return p.is_absolute() || dir_.empty() ? p : dir_ / p;
  }
  int Int(const json& j, const std::string& where) const {
    // A number written with a fraction part, such as 2.0, is a float to the JSON library and is
    // refused even when its value is whole.
    if (j.is_number_integer()) {
      const auto v = j.get<int64_t>();
      if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    }
    if (j.is_number_unsigned()) Fail(where, "integer out of range");
    Fail(where, "expected an integer");
  }
  float Float(const json& j, const std::string& where) const {
    if (!j.is_number()) Fail(where, "expected a number");
    const double d = j.get<double>();
    // The bound lies just below the largest float, about 3.4e38, so the conversion from double
    // cannot overflow to infinity.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) Fail(where, "number out of range");
    return static_cast<float>(d);
  }
  bool Bool(const json& j, const std::string& where) const {
    if (!j.is_boolean()) Fail(where, "expected true or false");
    return j.get<bool>();
  }
  Point3 Vector(const json& j, const std::string& where) const {
    if (!j.is_array() || j.size() != 3) Fail(where, "expected three numbers");
    return {Float(j[0], where + "[0]"), Float(j[1], where + "[1]"), Float(j[2], where + "[2]")};
  }
  const json& Array(const json& j, const std::string& where) const {
    if (!j.is_array()) Fail(where, "expected an array");
    return j;
  }

 private:
  fs::path file_, dir_;
};

// The fourth row is the translation, zero here so that scaling leaves the origin in place.
Matrix3 ScaleMatrix(const Point3& s) { return Matrix3({s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}, {0, 0, 0}); }

Matrix3 ReadTransform(const Reader& r, const json& j, const std::string& where) {
  r.CheckKeys(j, where, {"matrix", "translate", "rotate", "scale"});
  if (j.contains("matrix")) {
    // CheckKeys has passed the keys, so a size other than 1 means another transform key stands
    // beside 'matrix'.
    if (j.size() != 1) r.Fail(where, "'matrix' cannot be combined with translate, rotate or scale");
    const json& m = r.Array(j["matrix"], where + ".matrix");
    if (m.size() != 4) r.Fail(where + ".matrix", "expected four rows of three numbers");
    return Matrix3(r.Vector(m[0], where + ".matrix[0]"), r.Vector(m[1], where + ".matrix[1]"),
                   r.Vector(m[2], where + ".matrix[2]"), r.Vector(m[3], where + ".matrix[3]"));
  }
  // Row vectors: scale first, then rotations about x, y, z (degrees), then translation.
  Matrix3 tm;
  if (j.contains("scale")) tm = tm * ScaleMatrix(r.Vector(j["scale"], where + ".scale"));
  if (j.contains("rotate")) {
    const Point3 deg = r.Vector(j["rotate"], where + ".rotate");
    const float toRad = 3.14159265358979f / 180.0f;
    tm = tm * RotateXMatrix(deg.x * toRad) * RotateYMatrix(deg.y * toRad) * RotateZMatrix(deg.z * toRad);
  }
  // With scale 2 and translate 10 along x, a point at x = 1 lands at 1 * 2 + 10 = 12; translating
  // first would give 22.
  if (j.contains("translate")) tm = tm * TransMatrix(r.Vector(j["translate"], where + ".translate"));
  return tm;
}

// Checks only what can be decided without the mesh. The upper bound of the vertex numbers and the
// number of soft weights depend on the vertex count and are left to BuildNode in the scene
// builder.
SelectionDescription ReadSelection(const Reader& r, const json& j, const std::string& where) {
  r.CheckKeys(j, where, {"level", "vertices", "soft"});
  SelectionDescription s;
  if (j.contains("level")) {
    s.level = r.String(j["level"], where + ".level");
    const std::vector<std::string> levels = {"object", "vertex", "edge", "face"};
    if (std::find(levels.begin(), levels.end(), s.level) == levels.end())
      r.Fail(where + ".level", "unknown selection level '" + s.level + "'" + DidYouMean(s.level, levels));
  }
  if (j.contains("vertices")) {
    const json& v = r.Array(j["vertices"], where + ".vertices");
    for (size_t i = 0; i < v.size(); ++i) {
      const int index = r.Int(v[i], where + ".vertices[" + std::to_string(i) + "]");
      if (index < 0) r.Fail(where + ".vertices[" + std::to_string(i) + "]", "negative vertex index");
      s.vertices.push_back(index);
    }
  }
  if (j.contains("soft")) {
    const json& w = r.Array(j["soft"], where + ".soft");
    for (size_t i = 0; i < w.size(); ++i) s.soft.push_back(r.Float(w[i], where + ".soft[" + std::to_string(i) + "]"));
  }
  return s;
}

// Name and OBJ file are required; an optional key that is absent leaves its field at the default.
// No file is opened here: paths are resolved and stored, and the place text is kept so that later
// errors can still point at the node.
NodeDescription ReadNode(const Reader& r, const json& j, const std::string& where) {
  r.CheckKeys(j, where, {"name", "obj", "object", "animation", "transform", "selection", "hidden"});
  NodeDescription n;
  n.where = where;
  if (!j.contains("name")) r.Fail(where, "a node needs a 'name'");
  if (!j.contains("obj")) r.Fail(where, "a node needs an 'obj' file");
  n.name = r.String(j["name"], where + ".name");
  if (n.name.empty()) r.Fail(where + ".name", "empty node name");
  n.obj = r.Path(j["obj"], where + ".obj");
  if (j.contains("object")) {
    const std::string kind = r.String(j["object"], where + ".object");
    if (kind != "mesh" && kind != "poly") r.Fail(where + ".object", "expected \"mesh\" or \"poly\", not '" + kind + "'");
    n.poly = kind == "poly";
  }
  if (j.contains("animation")) {
    r.CheckKeys(j["animation"], where + ".animation", {"pc2"});
    if (!j["animation"].contains("pc2")) r.Fail(where + ".animation", "an animation needs a 'pc2' file");
    n.animation = r.Path(j["animation"]["pc2"], where + ".animation.pc2");
  }
  if (j.contains("transform")) n.transform = ReadTransform(r, j["transform"], where + ".transform");
  if (j.contains("selection")) n.selection = ReadSelection(r, j["selection"], where + ".selection");
  if (j.contains("hidden")) n.hidden = r.Bool(j["hidden"], where + ".hidden");
  return n;
}

// Values are kept as raw JSON, to be interpreted when they are assigned. The JSON library iterates
// an object in key order, not file order, so settings are applied sorted by name.
std::vector<ParamSetting> ReadSettings(const Reader& r, const json& j, const std::string& where) {
  if (!j.is_object()) r.Fail(where, "expected an object of name: value");
  std::vector<ParamSetting> out;
  for (const auto& item : j.items()) out.push_back({item.key(), item.value(), where + "." + item.key()});
  return out;
}

TargetDescription ReadTarget(const Reader& r, const json& j, const std::string& where) {
  r.CheckKeys(j, where, {"node", "pc2", "name", "enabled", "multiplier", "offset", "cache", "morphMode", "preload", "usePaint"});
  TargetDescription t;
  t.where = where;
  const bool node = j.contains("node"), pc2 = j.contains("pc2");
  // Equal flags mean both keys or neither. With one source per target, the builder can tell the
  // two kinds apart by which field is filled.
  if (node == pc2) r.Fail(where, "a target needs exactly one of 'node' and 'pc2'");
  if (node) t.node = r.String(j["node"], where + ".node");
  else t.pc2 = r.Path(j["pc2"], where + ".pc2");
  // Made an object even if no option follows, because the builder iterates it and IsEnabledTarget
  // looks up a key in it. The option values are stored as given, without a type check.
  t.options = json::object();
  for (const auto& item : j.items())
    if (item.key() != "node" && item.key() != "pc2") t.options[item.key()] = item.value();
  return t;
}

ChannelDescription ReadChannel(const Reader& r, const json& j, const std::string& where) {
  r.CheckKeys(j, where, {"name", "targets", "settings"});
  ChannelDescription c;
  c.where = where;
  if (j.contains("name")) c.name = r.String(j["name"], where + ".name");
  if (!j.contains("targets")) r.Fail(where, "a channel needs 'targets'");
  const json& targets = r.Array(j["targets"], where + ".targets");
  if (targets.empty()) r.Fail(where + ".targets", "a channel needs at least one target");
  for (size_t i = 0; i < targets.size(); ++i)
    c.targets.push_back(ReadTarget(r, targets[i], where + ".targets[" + std::to_string(i) + "]"));
  if (j.contains("settings")) c.settings = ReadSettings(r, j["settings"], where + ".settings");
  return c;
}

// The result stays JSON because it has two shapes, the word "selection" or a list of numbers. An
// empty array is accepted. Each entry is checked to be an integer of at least 1, so the builder
// converts it without testing the type again.
json ReadVertexLimit(const Reader& r, const json& j) {
  const std::string where = "modifier.vertexLimit";
  if (j.is_string()) {
    if (r.String(j, where) != "selection") r.Fail(where, "expected \"selection\" or an array of vertex numbers");
    return j;
  }
  const json& list = r.Array(j, where);
  for (size_t i = 0; i < list.size(); ++i)
    if (r.Int(list[i], where + "[" + std::to_string(i) + "]") < 1)
      r.Fail(where + "[" + std::to_string(i) + "]", "vertex numbers start at 1");
  return list;
}

StrokeDescription ReadStroke(const Reader& r, const json& j, const std::string& where) {
  r.CheckKeys(j, where, {"points", "radius", "strength", "falloff", "ctrl", "alt"});
  StrokeDescription s;
  s.where = where;
  if (!j.contains("points")) r.Fail(where, "a stroke needs 'points'");
  const json& points = r.Array(j["points"], where + ".points");
  if (points.empty()) r.Fail(where + ".points", "a stroke needs at least one brush position");
  for (size_t i = 0; i < points.size(); ++i)
    s.points.push_back(r.Vector(points[i], where + ".points[" + std::to_string(i) + "]"));
  if (j.contains("radius")) {
    s.radius = r.Float(j["radius"], where + ".radius");
    // Zero is refused for the radius but allowed for the strength below, where only negative
    // values fail.
    if (!(s.radius > 0.0f)) r.Fail(where + ".radius", "the brush radius must be positive");
  }
  if (j.contains("strength")) {
    s.strength = r.Float(j["strength"], where + ".strength");
    if (s.strength < 0.0f) r.Fail(where + ".strength", "the brush strength cannot be negative");
  }
  if (j.contains("falloff")) {
    const std::vector<std::string> kinds = {"linear", "smooth", "constant"};
    const std::string kind = r.String(j["falloff"], where + ".falloff");
    const auto found = std::find(kinds.begin(), kinds.end(), kind);
    if (found == kinds.end()) r.Fail(where + ".falloff", "unknown falloff '" + kind + "'" + DidYouMean(kind, kinds));
    // The stored value is the position in the list: linear 0, smooth 1, constant 2. Reordering the
    // names would change the number an existing scene file produces.
    s.falloff = static_cast<int>(found - kinds.begin());
  }
  if (j.contains("ctrl")) s.ctrl = r.Bool(j["ctrl"], where + ".ctrl");
  if (j.contains("alt")) s.alt = r.Bool(j["alt"], where + ".alt");
  return s;
}

// For the channel and target numbers only presence and type are checked here. 'strokes' may be
// missing, which adds no strokes, while each stroke that is given needs at least one point.
PaintDescription ReadPaint(const Reader& r, const json& j, const std::string& where) {
  r.CheckKeys(j, where, {"channel", "target", "frame", "strokes", "show"});
  PaintDescription p;
  p.where = where;
  if (!j.contains("channel") || !j.contains("target")) r.Fail(where, "painting needs a 'channel' and a 'target'");
  p.channel = r.Int(j["channel"], where + ".channel");
  p.target = r.Int(j["target"], where + ".target");
  if (j.contains("frame")) {
    p.frame = r.Int(j["frame"], where + ".frame");
    if (p.frame < kMinFrame || p.frame > kMaxFrame)
      r.Fail(where + ".frame", "frame " + std::to_string(p.frame) + " lies outside " + std::to_string(kMinFrame) + ".." +
                                   std::to_string(kMaxFrame));
  }
  if (j.contains("show")) p.show = r.Bool(j["show"], where + ".show");
  if (j.contains("strokes")) {
    const json& strokes = r.Array(j["strokes"], where + ".strokes");
    for (size_t i = 0; i < strokes.size(); ++i)
      p.strokes.push_back(ReadStroke(r, strokes[i], where + ".strokes[" + std::to_string(i) + "]"));
  }
  return p;
}

}  // namespace

// Works on text already in memory; the path serves for messages and for resolving relative paths.
// The sections are read in a fixed order, whatever their order in the file, and the first error
// ends the parse.
SceneDescription ParseSceneText(const std::string& text, const fs::path& path) {
  const json root = ParseJsonText(text, path.string());
  const Reader r(path);
  r.CheckKeys(root, "scene", {"nodes", "modifier", "channels", "paint", "calls", "frames", "output"});
  SceneDescription description;
  description.file = path;
  if (root.contains("nodes")) {
    const json& nodes = r.Array(root["nodes"], "nodes");
    std::set<std::string> names;
    for (size_t i = 0; i < nodes.size(); ++i) {
      NodeDescription n = ReadNode(r, nodes[i], "nodes[" + std::to_string(i) + "]");
      // The builder finds nodes by name and keys its tables with it, so names have to be unique.
      if (!names.insert(n.name).second) r.Fail(n.where + ".name", "duplicate node name '" + n.name + "'");
      description.nodes.push_back(std::move(n));
    }
  }
  if (description.nodes.empty()) r.Fail("nodes", "the scene needs at least one node");
  if (!root.contains("modifier")) r.Fail("scene", "the scene needs a 'modifier'");
  const json& mod = root["modifier"];
  r.CheckKeys(mod, "modifier", {"nodes", "parameters", "referencePose", "vertexLimit"});
  if (!mod.contains("nodes")) r.Fail("modifier", "the modifier needs 'nodes' to sit on");
  const json& on = r.Array(mod["nodes"], "modifier.nodes");
  if (on.empty()) r.Fail("modifier.nodes", "the modifier needs at least one node");
  // Whether these names exist, and whether one is repeated, is checked when the builder applies
  // the modifier.
  for (size_t i = 0; i < on.size(); ++i)
    description.modifierNodes.push_back(r.String(on[i], "modifier.nodes[" + std::to_string(i) + "]"));
  if (mod.contains("parameters")) description.parameters = ReadSettings(r, mod["parameters"], "modifier.parameters");
  if (mod.contains("referencePose")) {
    const json& pose = mod["referencePose"];
    if (pose.is_number()) {
      // A fractional frame such as 1.5 also enters this branch and is then refused by Int. The
      // word "rest" needs no assignment below, since kRest is the default kind.
      description.referencePose = {ReferencePose::kFrame, r.Int(pose, "modifier.referencePose")};
    } else {
      const std::string kind = r.String(pose, "modifier.referencePose");
      if (kind == "first-evaluated-frame") description.referencePose.kind = ReferencePose::kFirstEvaluatedFrame;
      else if (kind != "rest")
        r.Fail("modifier.referencePose", "expected \"rest\", \"first-evaluated-frame\" or a frame number, not '" + kind + "'");
    }
  }
  if (mod.contains("vertexLimit")) description.vertexLimit = ReadVertexLimit(r, mod["vertexLimit"]);
  if (root.contains("channels")) {
    const json& channels = r.Array(root["channels"], "channels");
    for (size_t i = 0; i < channels.size(); ++i)
      description.channels.push_back(ReadChannel(r, channels[i], "channels[" + std::to_string(i) + "]"));
  }
  if (root.contains("paint")) {
    const json& paint = r.Array(root["paint"], "paint");
    for (size_t i = 0; i < paint.size(); ++i)
      description.paint.push_back(ReadPaint(r, paint[i], "paint[" + std::to_string(i) + "]"));
  }
  if (root.contains("calls")) {
    const json& calls = r.Array(root["calls"], "calls");
    for (size_t i = 0; i < calls.size(); ++i) {
      const std::string where = "calls[" + std::to_string(i) + "]";
      r.CheckKeys(calls[i], where, {"function", "args"});
      if (!calls[i].contains("function")) r.Fail(where, "a call needs a 'function'");
      // A call without 'args' gets an empty array. Calls keep the order of the file, which is the
      // order the builder runs them in.
      CallDescription c{r.String(calls[i]["function"], where + ".function"), json::array(), where};
      if (calls[i].contains("args")) c.args = r.Array(calls[i]["args"], where + ".args");
      description.calls.push_back(std::move(c));
    }
  }
  if (root.contains("frames")) {
    r.CheckKeys(root["frames"], "frames", {"start", "end"});
    // Either end may be given alone; the builder works out an absent one from the animations.
    if (root["frames"].contains("start")) description.startFrame = r.Int(root["frames"]["start"], "frames.start");
    if (root["frames"].contains("end")) description.endFrame = r.Int(root["frames"]["end"], "frames.end");
  }
  if (root.contains("output")) {
    r.CheckKeys(root["output"], "output", {"pc2", "obj", "save", "display"});
    const json& out = root["output"];
    // Output paths resolve like input paths, so a relative one lands relative to the scene file's
    // folder.
    if (out.contains("pc2")) description.pc2Output = r.Path(out["pc2"], "output.pc2");
    if (out.contains("obj")) description.objOutput = r.Path(out["obj"], "output.obj");
    if (out.contains("save")) description.saveOutput = r.Path(out["save"], "output.save");
    if (out.contains("display")) description.displayOutput = r.Path(out["display"], "output.display");
  }
  return description;
}

SceneDescription ReadSceneFile(const fs::path& path) {
  // The second argument is 64 * 1,048,576 = 67,108,864 bytes, the size limit for a scene file.
  const std::vector<uint8_t> bytes = ReadWholeFile(path, size_t{64} << 20);
  return ParseSceneText(std::string(bytes.begin(), bytes.end()), path);
}

// Names the scene file and the files its nodes and targets read, without opening them or removing
// duplicates: a point cache used by two targets appears twice. Output paths are left out.
std::vector<fs::path> InputFiles(const SceneDescription& description) {
  std::vector<fs::path> files = {description.file};
  for (const NodeDescription& n : description.nodes) {
    files.push_back(n.obj);
    if (n.animation) files.push_back(*n.animation);
  }
  for (const ChannelDescription& c : description.channels)
    for (const TargetDescription& t : c.targets)
      if (!t.pc2.empty()) files.push_back(t.pc2);
  return files;
}

bool IsEnabledTarget(const TargetDescription& target) {
  // The options are const here, and [] on a const JSON object requires the key to exist, so this
  // test must stay ahead of it.
  if (!target.options.contains("enabled")) return true;
  const json& e = target.options["enabled"];
  // Numbers work as a switch and any other type counts as on: false and 0 give false, while true,
  // 0.5 and a string give true. ApplyChannelDefaults counts targets with this to choose a default
  // curve.
  return e.is_boolean() ? e.get<bool>() : !e.is_number() || e.get<double>() != 0.0;
}
