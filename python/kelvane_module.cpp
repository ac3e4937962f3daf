// The compiled part of the Python module "kelvane" (kelvane._core, re-exported by the
// package): the tool's scenes and bake, and the modifier on meshes given as numpy arrays.
// The tool's errors arrive as kelvane.Error with the tool's text.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <map>
#include <memory>
#include <optional>

#include "app/bake/bake_runner.h"
#include "app/bake/message_routing.h"
#include "app/io/app_error.h"
#include "app/io/frame_range.h"
#include "app/io/pc2_file.h"
#include "app/io/pc2_join.h"
#include "app/scene/modifier_archive.h"
#include "app/scene/scene_builder.h"
#include "app/scene/scene_description.h"
#include "app/scene/sculpt_checks.h"
#include "host/parallel.h"
#include "host/wstr.h"
#include "params/param_description.h"
#include "python/api_docs.h"
#include "python/modifier_session.h"
#include "python/python_values.h"
#include "script/ikelvane_fp.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// A scene file built as the tool builds it, kept for one or more bakes.
class SceneSession {
 public:
  // Reads the scene, then the optional archive, then builds the scene from both, with messages
  // going to log_. An exception from any step leaves no object, so an existing session has a built
  // scene.
  SceneSession(const fs::path& path, const std::optional<fs::path>& load) {
    // The routing shares this list. It is empty while the files are read and the scene is built,
    // and is filled once BuildScene has returned the channel names.
    auto names = std::make_shared<std::vector<std::string>>();
    MessageRouting routing(log_, false, names);
    description_ = ReadSceneFile(path);
    if (load) archive_ = ReadModifierArchive(*load);
    // Passes a pointer into the member optional, not to a local, so the archive stays at the same
    // address for the life of the session. Null means the modifier comes from the scene file.
    built_ = BuildScene(description_, archive_ ? &*archive_ : nullptr);
    *names = built_.channelNames;
    // Bake replaces log_, so the build messages are copied here. Tally reports them as "scene"
    // after every bake of this session.
    sceneLog_ = log_;
  }

  const std::vector<std::string>& Warnings() const { return built_.warnings; }

  // The scene file's frames, outputs and inputs (the saved modifier among them), as the tool takes them.
  BakeOptions Defaults() const {
    // Builds a fresh options value on each call, so a caller can override frames or outputs for
    // one bake without changing the next one.
    BakeOptions options = SceneBakeOptions(description_, built_);
    if (archive_) options.inputs.push_back(archive_->file);
    return options;
  }
  // The outputs the scene file names ("pc2", "obj", "save", "display"), each a path or None.
  py::dict Outputs() const {
    const BakeOptions options = Defaults();
    py::dict out;
    auto put = [&](const char* key, const std::optional<fs::path>& path) {
      // Both branches are converted to py::object because the conditional operator needs one
      // common type for a string and None.
      out[key] = path ? py::object(py::str(path->string())) : py::object(py::none());
    };
    put("pc2", options.pc2);
    put("obj", options.obj);
    put("save", options.save);
    put("display", options.display);
    return out;
  }
  // Keeps the order of built_.modified. Bake's arrays and the node index passed to onFrame use the
  // same order, and BakeOutput takes the first entry as its default node.
  std::vector<std::string> Nodes() const {
    std::vector<std::string> names;
    for (const ModifiedNode& m : built_.modified) names.push_back(m.name);
    return names;
  }
  const BuiltScene& Built() const { return built_; }
  // Gives the scene's build messages until the first bake, and after that the messages of the
  // latest bake, because Bake starts log_ anew.
  std::vector<std::string> Messages() const { return log_.Lines(""); }

  // Runs one bake in a fixed order: reset the log, check the range, allocate the arrays, cache the
  // reference, run the frames, then collect. The options are taken by value because the frame
  // callback is installed in them.
  py::dict Bake(BakeOptions options) {
    // Must come before the routing is made on log_. Without the reset, lines of an earlier bake
    // would be counted again in this one's tally.
    log_ = MessageLog();
    MessageRouting routing(log_, false, std::make_shared<std::vector<std::string>>(built_.channelNames));
    // Checked before the arrays are allocated, since the count is their first dimension. Both ends
    // are included, so frames 10 to 12 give 3 rows.
    const int frames = CheckedFrameCount(options.startFrame, options.endFrame);
    std::vector<py::array_t<float>> arrays;
    // One array of shape (frames, vertices, 3) per modified node. NumPy does not clear this
    // memory, so a row holds meaningful values only once onFrame has written it.
    for (const ModifiedNode& m : built_.modified) arrays.emplace_back(std::vector<py::ssize_t>{frames, m.topology.NumVerts(), 3});
    // The callback refers to arrays and options by reference, so it must not be called after this
    // function returns.
    options.onFrame = [&](size_t node, int frame, std::span<const Point3> points) {
      // A single index gives the start of that frame's block: with startFrame 10, frame 12 writes
      // row 2. The frame must lie within the range the arrays were sized for.
      float* out = arrays[node].mutable_data(frame - options.startFrame);
      // Copies raw bytes, which relies on Point3 being three packed floats and on the span holding
      // exactly the node's vertex count. A longer span would run into the next frame's row.
      std::memcpy(out, points.data(), points.size_bytes());
    };
    MessageLog priming;
    // Runs before the frames and keeps its messages in their own log. With a loaded archive it is
    // skipped, so priming stays empty and the tally's "reference" list is empty too.
    if (!archive_) PrimeReferenceInto(built_, routing, priming, log_);
    const BakeResult result = RunBake(built_, options);
    py::dict out = Collected(result, arrays);
    // Must precede the merge below: Tally reads log_ for its "frames" entry, and merging first
    // would list reference messages there as well.
    out["message_tally"] = Tally(priming);
    log_.AddUnseen(priming);
    return out;
  }

 private:
  // The messages by where they came from, each distinct line (line, count, error): building
  // the scene, the frames, and caching the reference (counted only when the frames lack the
  // line). Bakes of a split range add their frames' counts and take the rest once.
  py::dict Tally(const MessageLog& priming) const {
    // Turns one log into a list of (line, count, error) tuples, so all three logs reach Python in
    // the same form.
    auto entries = [](const MessageLog& log) {
      py::list out;
      for (const MessageLog::Entry& e : log.Entries()) out.append(py::make_tuple(e.line, e.count, e.error));
      return out;
    };
    py::dict tally;
    tally["scene"] = entries(sceneLog_);
    tally["frames"] = entries(log_);
    tally["reference"] = entries(priming);
    return tally;
  }

  // Pairs arrays[n] with built_.modified[n] by index. If two nodes had the same name, the later
  // one would replace the earlier in the dict.
  py::dict Collected(const BakeResult& result, const std::vector<py::array_t<float>>& arrays) const {
    py::dict positions;
    // Storing the array adds a reference and copies no data, so the dict keeps the buffers alive
    // after Bake's vector is gone.
    for (size_t n = 0; n < arrays.size(); ++n) positions[py::str(built_.modified[n].name)] = arrays[n];
    py::dict out;
    out["positions"] = positions;
    out["seconds"] = result.seconds;
    std::vector<std::string> written;
    for (const fs::path& p : result.written) written.push_back(p.string());
    out["written"] = written;
    return out;
  }

  // Members are destroyed in reverse order, so built_ goes before the archive and the description
  // it was built from.
  MessageLog log_, sceneLog_;
  SceneDescription description_;
  std::optional<ModifierArchive> archive_;
  BuiltScene built_;
};

// The result of one bake, independent of its session: a later bake allocates new arrays and leaves
// these alone. It holds Python objects, so it must be copied and destroyed with the GIL held.
struct BakeOutput {
  int start = 0, end = 0;
  std::vector<std::string> nodes, messages, written;
  double seconds = 0.0;
  py::dict positions, messageTally;

  // Returns the stored array itself, not a copy, so changes made to it in Python show up in the
  // next call for that node.
  py::object Positions(const std::optional<std::string>& node) const {
    // The argument of value_or is evaluated even when a node is given, so the empty check is
    // needed in either case. With no nodes the name becomes "", which is not in the dict and
    // raises the error below.
    const std::string name = node.value_or(nodes.empty() ? "" : nodes[0]);
    if (!positions.contains(name)) throw AppError("no node named '" + name + "' in this bake");
    return positions[py::str(name)];
  }
};

// None becomes an empty optional, which lets bake tell "not given" from a path. Other values go
// through os.fspath, which raises TypeError for objects that are not paths.
std::optional<fs::path> OptionalPath(py::handle h) {
  if (h.is_none()) return std::nullopt;
  return fs::path(py::str(py::module_::import("os").attr("fspath")(h)).cast<std::string>());
}

// Decides between the two kinds of target in add_channel and add_target. Any str counts as a path;
// numpy arrays and lists have no __fspath__ and are read as points.
bool IsPath(py::handle h) { return py::isinstance<py::str>(h) || py::hasattr(h, "__fspath__"); }

// Shared by the constructor and load. The mesh is converted first, so bad arrays raise before the
// archive is opened, and the mesh is then moved into the session.
std::unique_ptr<ModifierSession> MakeSession(py::handle positions, py::handle faces, py::handle faceSizes, py::handle uvs,
                                             py::handle uvFaces, bool poly, const std::string& name,
                                             const std::optional<fs::path>& archive = std::nullopt) {
  PolyMeshData mesh = MeshFromArrays(positions, faces, faceSizes, uvs, uvFaces);
  if (archive) return std::make_unique<ModifierSession>(ModifierSession::Load(*archive, std::move(mesh), poly, name));
  return std::make_unique<ModifierSession>(std::move(mesh), poly, name);
}

py::list ParameterTable() {
  py::list out;
  for (const ParamDef& d : KelvaneParamDescription().params) {
    py::dict p;
    p["id"] = d.id;
    p["name"] = ToUtf8(d.internalName);
    p["type"] = ParamKind(d);
    p["list"] = d.isTab;
    p["animatable"] = d.Animatable();
    // The default sits in a different field for each type. Node parameters have None, and bool
    // parameters share defaultInt with the integer types.
    if (d.type == TYPE_FLOAT) p["default"] = d.defaultFloat;
    else if (d.type == TYPE_STRING) p["default"] = ToUtf8(d.defaultString);
    else if (d.type == TYPE_INODE) p["default"] = py::none();
    else p["default"] = d.defaultInt;
    out.append(p);
  }
  return out;
}

py::list FunctionTable() {
  py::list out;
  for (const FPFunctionDef& fn : KelvaneOpsDescriptor().functions) {
    py::dict f;
    f["id"] = fn.ID;
    f["name"] = ToUtf8(fn.internal_name);
    f["result"] = ToUtf8(FPTypeName(fn.result_type));
    py::list args;
    // The pairs follow the descriptor's parameter order.
    for (const FPParamDef& p : fn.params) args.append(py::make_tuple(ToUtf8(p.internal_name), ToUtf8(FPTypeName(p.type))));
    f["arguments"] = args;
    out.append(f);
  }
  return out;
}

// Flattens the outcome by number of parts: none gives None, one is returned bare, more become a
// tuple with the result first. A void function with one array returns just that list; an int
// result with two arrays gives (int, list, list).
py::object CallResultToPython(const ModifierSession::CallResult& r) {
  std::vector<py::object> parts;
  if (r.value.type != TYPE_VOID) parts.push_back(PythonFromValue(r.value));
  for (const std::vector<int>& a : r.arrays) parts.push_back(py::cast(a));
  if (parts.empty()) return py::none();
  if (parts.size() == 1) return parts[0];
  py::tuple t(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) t[i] = parts[i];
  return t;
}

// Copies the points into a new array, so editing it in Python does not change the cache. Points
// lie sample after sample: with 4 points per sample, sample 1 starts at index 4.
py::array_t<float> SamplesOf(const PointCacheData& c) {
  py::array_t<float> out(std::vector<py::ssize_t>{c.numSamples, c.numPoints, 3});
  // The copy length comes from the vector and the array size from the header counts, so points
  // must hold exactly numSamples × numPoints entries. The guard avoids passing a null pointer to
  // memcpy for an empty cache.
  if (!c.points.empty()) std::memcpy(out.mutable_data(), c.points.data(), c.points.size() * sizeof(Point3));
  return out;
}
}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() =
      "Kelvane, the surface-space morph modifier: scene files baked as the kelvane tool does, and the\n"
      "modifier on meshes given as numpy arrays. See docs/python.md.";
  m.attr("__version__") = KELVANE_VERSION;
  // Static because the translator below is a plain function pointer and cannot capture it.
  static py::exception<AppError> error(m, "Error");
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      // Only AppError is caught. Any other exception leaves the translator again, and pybind11
      // hands it to the next one, which is how py::value_error still arrives as ValueError.
      if (p) std::rethrow_exception(p);
    } catch (const AppError& e) {
      error(e.what());
    }
  });

  m.def("parameters", &ParameterTable, MethodDoc("", "parameters"));
  m.def("functions", &FunctionTable, MethodDoc("", "functions"));
  m.def("set_threads", &SetParallelThreads, py::arg("threads"), MethodDoc("", "set_threads"));

  // Registered before read_pc2 so that pybind11 can show the Python class name in that function's
  // signature. It has no constructor, so Python gets instances from read_pc2.
  py::class_<PointCacheData>(m, "PointCache")
      .def_readonly("num_points", &PointCacheData::numPoints)
      .def_readonly("num_samples", &PointCacheData::numSamples)
      .def_readonly("start_frame", &PointCacheData::startFrame)
      .def_readonly("sample_rate", &PointCacheData::sampleRate)
      .def("samples", &SamplesOf, MethodDoc("PointCache", "samples"));
  m.def(
      "read_pc2", [](const fs::path& path) { return ReadPC2File(path); }, py::arg("path"), MethodDoc("", "read_pc2"));
  m.def(
      "write_pc2",
      [](const fs::path& path, py::handle samples, float startFrame, float sampleRate) {
        FloatArray a = FloatsFromPython(samples, "samples");
        // ndim is tested first because shape(2) itself throws on an array with fewer axes, which
        // would hide the message below.
        if (a.ndim() != 3 || a.shape(2) != 3 || a.shape(0) < 1 || a.shape(1) < 1)
          throw py::value_error("samples must be an (s, n, 3) array with s and n at least 1");
        PointCacheData c;
        c.numSamples = static_cast<int32_t>(a.shape(0));
        c.numPoints = static_cast<int32_t>(a.shape(1));
        c.startFrame = startFrame;
        c.sampleRate = sampleRate;
        // Joins the sample and vertex axes, so a (2, 4, 3) array becomes (8, 3) and vertex v of
        // sample 1 lands at index 4 + v, the layout SamplesOf reads back.
        c.points = PointsFromArray(a.reshape({a.shape(0) * a.shape(1), py::ssize_t{3}}), "samples");
        WritePC2File(path, c);
      },
      py::arg("path"), py::arg("samples"), py::arg("start_frame") = 0.0f, py::arg("sample_rate") = 1.0f,
      MethodDoc("", "write_pc2"));

  m.def(
      "join_pc2",
      [](const std::vector<py::handle>& parts, py::handle output) {
        // Keeps the given order, which is the frame order the join expects. Every part is
        // converted before joining starts, so an item that is not a path raises before any output
        // is written.
        std::vector<fs::path> paths;
        for (py::handle part : parts) paths.push_back(*OptionalPath(part));
        JoinPC2Files(paths, *OptionalPath(output));
      },
      py::arg("parts"), py::arg("output"), MethodDoc("", "join_pc2"));

  // The list fields are converted to a new Python list on each access, so changing one does not
  // alter the result object. message_tally is the stored dict itself.
  py::class_<BakeOutput>(m, "BakeResult")
      .def_readonly("start", &BakeOutput::start)
      .def_readonly("end", &BakeOutput::end)
      .def_readonly("nodes", &BakeOutput::nodes)
      .def_readonly("messages", &BakeOutput::messages)
      .def_readonly("written", &BakeOutput::written)
      .def_readonly("seconds", &BakeOutput::seconds)
      .def_readonly("message_tally", &BakeOutput::messageTally)
      .def("positions", &BakeOutput::Positions, py::arg("node") = py::none(), MethodDoc("BakeResult", "positions"));

  py::class_<SceneSession>(m, "Scene")
      .def(py::init([](py::handle path, py::handle load) {
             return std::make_unique<SceneSession>(*OptionalPath(path), OptionalPath(load));
           }),
           py::arg("path"), py::arg("load") = py::none(), MethodDoc("Scene", "__init__"))
      .def_property_readonly("nodes", &SceneSession::Nodes)
      .def_property_readonly("channels", [](const SceneSession& s) { return s.Built().channelNames; })
      .def_property_readonly("start", [](const SceneSession& s) { return s.Defaults().startFrame; })
      .def_property_readonly("end", [](const SceneSession& s) { return s.Defaults().endFrame; })
      .def_property_readonly("call_results", [](const SceneSession& s) { return s.Built().callResults; })
      .def_property_readonly("messages", &SceneSession::Messages)
      .def_property_readonly("warnings", &SceneSession::Warnings)
      .def_property_readonly("outputs", &SceneSession::Outputs)
      .def(
          "bake",
          [](SceneSession& s, std::optional<int> start, std::optional<int> end, py::handle pc2, py::handle obj, py::handle save,
             bool outputs) {
            // Settings are layered: scene defaults, then outputs=False clearing them, then the
            // explicit arguments. With outputs=False and pc2 given, only that PC2 file remains
            // among the four outputs.
            BakeOptions options = s.Defaults();
            // Clears this call's copy only. It must stay above the path arguments, or it would
            // wipe them too.
            if (!outputs) options.pc2 = options.obj = options.save = options.display = std::nullopt;
            // Each end is overridden on its own: for a scene of 0 to 100, start=90 alone bakes 90
            // to 100. The resulting range is checked in Bake.
            if (start) options.startFrame = *start;
            if (end) options.endFrame = *end;
            if (auto p = OptionalPath(pc2)) options.pc2 = p;
            if (auto p = OptionalPath(obj)) options.obj = p;
            if (auto p = OptionalPath(save)) options.save = p;
            py::dict baked = s.Bake(options);
            BakeOutput out;
            out.start = options.startFrame;
            out.end = options.endFrame;
            out.nodes = s.Nodes();
            // Must be read after Bake, which replaces the log; before it, this would return the
            // messages of the scene build or of the previous bake.
            out.messages = s.Messages();
            out.written = baked["written"].cast<std::vector<std::string>>();
            out.seconds = baked["seconds"].cast<double>();
            out.positions = baked["positions"];
            out.messageTally = baked["message_tally"];
            return out;
          },
          py::arg("start") = py::none(), py::arg("end") = py::none(), py::arg("pc2") = py::none(), py::arg("obj") = py::none(),
          py::arg("save") = py::none(), py::arg("outputs") = true, MethodDoc("Scene", "bake"));

  py::class_<ModifierSession>(m, "Modifier")
      .def(
          py::init([](py::handle positions, py::handle faces, py::handle faceSizes, py::handle uvs, py::handle uvFaces, bool poly,
                      const std::string& name) { return MakeSession(positions, faces, faceSizes, uvs, uvFaces, poly, name); }),
          py::arg("positions"), py::arg("faces"), py::kw_only(), py::arg("face_sizes") = py::none(), py::arg("uvs") = py::none(),
          py::arg("uv_faces") = py::none(), py::arg("poly") = false, py::arg("name") = "mesh", MethodDoc("Modifier", "__init__"))
      .def_static(
          "load",
          [](py::handle path, py::handle positions, py::handle faces, py::handle faceSizes, py::handle uvs, py::handle uvFaces,
             bool poly, const std::string& name) {
            // Takes the same route as the constructor, with the archive path added.
            return MakeSession(positions, faces, faceSizes, uvs, uvFaces, poly, name, OptionalPath(path));
          },
          py::arg("path"), py::arg("positions"), py::arg("faces"), py::kw_only(), py::arg("face_sizes") = py::none(),
          py::arg("uvs") = py::none(), py::arg("uv_faces") = py::none(), py::arg("poly") = false, py::arg("name") = "mesh",
          MethodDoc("Modifier", "load"))
      .def(
          "save", [](const ModifierSession& s, py::handle path) { s.Save(*OptionalPath(path)); }, py::arg("path"),
          MethodDoc("Modifier", "save"))
      .def_property_readonly("num_vertices", &ModifierSession::NumVerts)
      .def_property_readonly("channel_count", &ModifierSession::ChannelCount)
      .def_property_readonly("channels", &ModifierSession::ChannelNames)
      .def_property_readonly("messages", &ModifierSession::Messages)
      .def(
          "add_channel",
          [](ModifierSession& s, py::handle target, const std::string& name, const std::string& node) {
            // The overloads order their strings differently: a path is followed by the channel
            // name, points by the node and then the name. For a path the node argument is not
            // used.
            if (IsPath(target)) return s.AddChannel(*OptionalPath(target), name);
            return s.AddChannel(PointsFromArray(target, "target", s.NumVerts()), node, name);
          },
          py::arg("target"), py::arg("name") = "", py::arg("node") = "", MethodDoc("Modifier", "add_channel"))
      .def(
          "add_target",
          [](ModifierSession& s, int channel, py::handle target, const std::string& node) {
            // Both overloads must return void here, because the lambda's return type is deduced
            // from this statement and the points branch ends without a return.
            if (IsPath(target)) return s.AddTarget(channel, *OptionalPath(target));
            // The session's vertex count is passed along as the count expected of the array.
            s.AddTarget(channel, PointsFromArray(target, "target", s.NumVerts()), node);
          },
          py::arg("channel"), py::arg("target"), py::arg("node") = "", MethodDoc("Modifier", "add_target"))
      .def(
          "set", [](ModifierSession& s, const std::string& name, py::handle value) { s.Set(name, JsonFromPython(value, "set")); },
          py::arg("name"), py::arg("value"), SetDoc().c_str())
      .def(
          "set_entry",
          [](ModifierSession& s, const std::string& name, int channel, py::handle value) {
            // The last argument names the Python method the value was given to.
            s.SetEntry(name, channel, JsonFromPython(value, "set_entry"));
          },
          py::arg("name"), py::arg("channel"), py::arg("value"), MethodDoc("Modifier", "set_entry"))
      .def(
          "call",
          [](ModifierSession& s, const std::string& name, py::args args, double frame) {
            // All positional arguments after the name belong to the published function and are
            // converted to JSON as one sequence. frame is keyword-only, so it cannot be taken for
            // one of them.
            return CallResultToPython(s.Call(name, JsonFromPython(args, "call"), frame));
          },
          py::arg("name"), py::kw_only(), py::arg("frame") = 0.0, CallDoc().c_str())
      .def(
          "set_mesh",
          [](ModifierSession& s, const std::string& name, py::handle positions) {
            s.SetMesh(name, PointsFromArray(positions, "positions", s.NumVerts()));
          },
          py::arg("name"), py::arg("positions"), MethodDoc("Modifier", "set_mesh"))
      .def(
          "mesh", [](const ModifierSession& s, const std::string& name) { return ArrayFromPoints(s.MeshPositions(name)); },
          py::arg("name"), MethodDoc("Modifier", "mesh"))
      .def(
          "build_target",
          [](ModifierSession& s, py::handle deformed, py::handle sculpt, double frame, py::handle rest, py::handle sculptFaces,
             bool force) {
            const long n = s.NumVerts();
            std::vector<Point3> restPoints;
            // Left empty when rest is None, which is how BuildTarget is told to use the modifier's
            // own mesh.
            if (!rest.is_none()) restPoints = PointsFromArray(rest, "rest", n);
            const std::vector<Point3> deformedPoints = PointsFromArray(deformed, "deformed", n);
            const std::vector<Point3> sculptPoints = PointsFromArray(sculpt, "sculpt", n);
            // force skips both checks, but the conversions above have already run, so arrays that
            // cannot be converted still raise.
            if (!force) {
              // Faces are compared only when the caller gives them, and before the positions, so a
              // different topology is reported ahead of moved vertices.
              if (!sculptFaces.is_none())
                CheckSculptFaces(s.Mesh(), s.Name(), MeshFromArrays(sculpt, sculptFaces, py::none(), py::none(), py::none()),
                                 "force=True");
              CheckSculptOnMesh(deformedPoints, sculptPoints, "the deformed mesh", "force=True");
            }
            // BuildTarget takes rest after the two shapes and the frame last, unlike the Python
            // signature, where frame precedes rest.
            return ArrayFromPoints(s.BuildTarget(deformedPoints, sculptPoints, restPoints, frame));
          },
          py::arg("deformed"), py::arg("sculpt"), py::arg("frame") = 0.0, py::arg("rest") = py::none(), py::kw_only(),
          py::arg("sculpt_faces") = py::none(), py::arg("force") = false, MethodDoc("Modifier", "build_target"))
      .def(
          "evaluate",
          [](ModifierSession& s, double frame, py::handle positions) {
            // An empty vector means no new positions: the session then evaluates on the ones it
            // already had.
            std::vector<Point3> below;
            if (!positions.is_none()) below = PointsFromArray(positions, "positions", s.NumVerts());
            return ArrayFromPoints(s.Evaluate(frame, below));
          },
          py::arg("frame") = 0.0, py::arg("positions") = py::none(), MethodDoc("Modifier", "evaluate"));
}
