#include "python/api_docs.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "app/scene/listings.h"
#include "app/scene/published_caller.h"
#include "host/wstr.h"
#include "params/param_description.h"
#include "script/ikelvane_fp.h"

namespace {
struct Method {
  const char* owner;  // "" for module functions
  const char* name;
  const char* signature;  // the stub's "def" line without "def " and ":"; "" for call/set
  const char* doc;
};

// Module functions, then the classes' methods in stub order.
const std::vector<Method>& Methods() {
  static const std::vector<Method> methods = {
      {"", "parameters", "parameters() -> list[dict[str, object]]",
       "The modifier's parameters in description order: id, name, type ('int', 'bool', 'float',\n"
       "'node', 'string'), list (one entry per channel), animatable and default."},
      {"", "functions", "functions() -> list[dict[str, object]]",
       "The published functions of KelvaneOps in descriptor order: id, name, result and\n"
       "arguments as (name, type) pairs, with the tool's type names."},
      {"", "read_pc2", "read_pc2(path: str | os.PathLike[str]) -> PointCache",
       "Reads a PC2 point cache with the tool's checks; raises Error for a malformed file."},
      {"", "write_pc2",
       "write_pc2(path: str | os.PathLike[str], samples: numpy.typing.ArrayLike, start_frame: float = 0.0, "
       "sample_rate: float = 1.0) -> None",
       "Writes samples, an (s, n, 3) array, as a PC2 point cache, atomically, as the tool does.\n"
       "Raises kelvane.Error, writing nothing, for a header the tool would refuse to read: a\n"
       "non-finite start frame, or a sample rate that is not a positive number."},
      {"", "set_threads", "set_threads(threads: int) -> None",
       "The number of threads the modifier's loops may use, as `kelvane bake --threads`: 0 (the\n"
       "default) allows every core, 1 runs them on the calling thread."},
      {"", "join_pc2", "join_pc2(parts: Sequence[str | os.PathLike[str]], output: str | os.PathLike[str]) -> None",
       "Joins the PC2 parts of one mesh, in frame order, into one PC2 file, as `kelvane join`\n"
       "does: the parts of a split bake give exactly the whole bake's file. Raises Error naming\n"
       "the part for another vertex count or sample rate, a gap or an overlap; writes atomically."},
      {"PointCache", "samples", "samples(self) -> numpy.ndarray", "The samples as an (s, n, 3) float32 array."},
      {"Scene", "__init__", "__init__(self, path: str | os.PathLike[str], load: str | os.PathLike[str] | None = None) -> None",
       "Reads a scene file and builds its scene as `kelvane bake` does. With load, the modifier\n"
       "comes from a file saved by a bake (the scene's channels, parameters and calls are not\n"
       "applied). Raises Error with the tool's message for bad input."},
      {"Scene", "bake",
       "bake(self, start: int | None = None, end: int | None = None, pc2: str | os.PathLike[str] | None = None, "
       "obj: str | os.PathLike[str] | None = None, save: str | os.PathLike[str] | None = None, "
       "outputs: bool = True) -> BakeResult",
       "Evaluates every frame from start to end (both included; defaults from the scene file,\n"
       "as the tool takes them) and returns each node's positions. Writes the outputs the\n"
       "scene file names, or the ones given here, exactly as the tool does; outputs=False\n"
       "writes none of the scene's."},
      {"BakeResult", "positions", "positions(self, node: str | None = None) -> numpy.ndarray",
       "The node's positions at each frame as a (frames, n, 3) float32 array; the first node\n"
       "the modifier sits on by default."},
      {"Modifier", "__init__",
       "__init__(self, positions: numpy.typing.ArrayLike, faces: numpy.typing.ArrayLike | Sequence[Sequence[int]], *, "
       "face_sizes: numpy.typing.ArrayLike | None = None, uvs: numpy.typing.ArrayLike | None = None, "
       "uv_faces: numpy.typing.ArrayLike | Sequence[Sequence[int]] | None = None, poly: bool = False, "
       "name: str = 'mesh') -> None",
       "The modifier on a mesh: positions (n, 3); faces an (m, k) int array or a list of\n"
       "polygons, or with face_sizes the flat corner list; uvs (n, 2) per vertex, or laid out\n"
       "by uv_faces. poly=True gives a polygon mesh, else polygons become triangle fans."},
      {"Modifier", "load",
       "load(path: str | os.PathLike[str], positions: numpy.typing.ArrayLike, "
       "faces: numpy.typing.ArrayLike | Sequence[Sequence[int]], *, face_sizes: numpy.typing.ArrayLike | None = None, "
       "uvs: numpy.typing.ArrayLike | None = None, uv_faces: numpy.typing.ArrayLike | Sequence[Sequence[int]] | None = None, "
       "poly: bool = False, name: str = 'mesh') -> Modifier",
       "A modifier restored from a file written by save() or by `kelvane bake --save`, on the\n"
       "mesh of the node it was saved on (same name). The saved shapes drive it (LockCaching 1)."},
      {"Modifier", "save", "save(self, path: str | os.PathLike[str]) -> None",
       "Saves the modifier, its reference data and its parameter assignments, as `--save` does."},
      {"Modifier", "add_channel",
       "add_channel(self, target: numpy.typing.ArrayLike | str | os.PathLike[str], name: str = '', "
       "node: str = '') -> int",
       "Adds a channel whose target is an (n, 3) array (held by a node named node, or\n"
       "'MESH_target_C_T') or a PC2 file path; enabled, weight 1. Returns its 1-based number.\n"
       "A PC2 file the tool would not read (missing, not a file, malformed) raises kelvane.Error."},
      {"Modifier", "add_target",
       "add_target(self, channel: int, target: numpy.typing.ArrayLike | str | os.PathLike[str], node: str = '') -> None",
       "Appends a progressive target (an array or a PC2 path) to a 1-based channel."},
      {"Modifier", "set", "", ""},
      {"Modifier", "set_entry", "set_entry(self, name: ParameterName, channel: int, value: object) -> None",
       "Sets one per-channel entry (1-based channel) of a list parameter."},
      {"Modifier", "call", "", ""},
      {"Modifier", "set_mesh", "set_mesh(self, name: str, positions: numpy.typing.ArrayLike) -> None",
       "Makes or moves a node with the mesh's topology, for node arguments of call()."},
      {"Modifier", "mesh", "mesh(self, name: str) -> numpy.ndarray",
       "A node's current positions, (n, 3) float32 (the modifier's own node: the positions below it)."},
      {"Modifier", "build_target",
       "build_target(self, deformed: numpy.typing.ArrayLike, sculpt: numpy.typing.ArrayLike, frame: float = 0.0, "
       "rest: numpy.typing.ArrayLike | None = None, *, "
       "sculpt_faces: numpy.typing.ArrayLike | Sequence[Sequence[int]] | None = None, force: bool = False) -> numpy.ndarray",
       "The rest-space target for a sculpt made on the deformed mesh, through the published\n"
       "BuildTarget: rest (default: the modifier's mesh) plus the sculpt's offsets carried\n"
       "into the reference frames. Needs an evaluation before it (the reference is cached then).\n"
       "Raises Error, as `kelvane build-target` refuses, when the sculpt is not on the deformed\n"
       "mesh (most of its vertices moved: another pose, vertex order or axis convention, named\n"
       "when an axis turn fits) or, given sculpt_faces, when its faces are not the mesh's;\n"
       "force=True builds anyway."},
      {"Modifier", "evaluate",
       "evaluate(self, frame: float = 0.0, positions: numpy.typing.ArrayLike | None = None) -> numpy.ndarray",
       "The modifier's output at frame with positions (n, 3) below it (default: the ones it\n"
       "had), as an (n, 3) float32 array. The first evaluation caches the reference."},
  };
  return methods;
}

const char* kCallText =
    "call(name, *args, frame=0.0): calls a published function of KelvaneOps by name through\n"
    "its descriptor, with the tool's conversions and type checks: nodes by name (None for\n"
    "none), ints, floats, strings, int lists. Returns the result (a point3 as a tuple), or for\n"
    "functions with int arrays passed by reference the arrays as the callee left them (after\n"
    "the result when there is one). Raises Error for an unknown name (with the nearest names)\n"
    "or arguments the descriptor refuses.\n\n";
const char* kSetText =
    "set(name, value): sets a parameter by internal name as a scene file does: a number or\n"
    "bool, a node name or None, a string, {'keys': [[frame, value], ...]} for animatable\n"
    "floats, and for list parameters a list with one value per channel. Raises Error for an\n"
    "unknown name (with the nearest names) or a value of the wrong kind.\n\n";

std::string PyArgType(ParamType2 t) {
  switch (t) {
    case TYPE_FLOAT: return "float";
    case TYPE_INT: return "int";
    case TYPE_STRING: return "str";
    case TYPE_INODE: return "str | None";
    case TYPE_POINT3: return "tuple[float, float, float]";
    case TYPE_INT_TAB_BR: return "Sequence[int]";
    default: return "object";
  }
}

std::string PyResultType(const FPFunctionDef& fn) {
  std::vector<std::string> parts;
  if (fn.result_type != TYPE_VOID) parts.push_back(PyArgType(fn.result_type));
  for (const FPParamDef& p : fn.params)
    if (p.type == TYPE_INT_TAB_BR) parts.push_back("list[int]");
  if (parts.empty()) return "None";
  if (parts.size() == 1) return parts[0];
  std::string s = "tuple[";
  for (size_t i = 0; i < parts.size(); ++i) s += (i ? ", " : "") + parts[i];
  return s + "]";
}

std::string PyName(const std::string& name) {
  static const std::set<std::string> reserved = {"from", "in",    "is",     "for",  "if",     "as",   "and",    "or",   "not",
                                                 "def",  "class", "return", "with", "lambda", "pass", "global", "name", "frame"};
  return reserved.count(name) ? name + "_" : name;
}

std::string DocBlock(const std::string& text, const std::string& indent) {
  std::string escaped;
  for (char c : text) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return indent + "\"\"\"" + escaped + "\"\"\"\n";
}

std::string CallOverloads() {
  std::string out;
  for (const FPFunctionDef& fn : KelvaneOpsDescriptor().functions) {
    std::string line = "    @overload\n    def call(self, name: Literal[\"" + ToUtf8(fn.internal_name) + "\"]";
    for (const FPParamDef& p : fn.params) line += ", " + PyName(ToUtf8(p.internal_name)) + ": " + PyArgType(p.type);
    line += ", /, *, frame: float = 0.0) -> " + PyResultType(fn) + ":\n";
    out += line;
    char id[32];
    std::snprintf(id, sizeof id, " (function %d)", fn.ID);
    out += DocBlock(ToUtf8(FPTypeName(fn.result_type)) + " " + PublishedCaller::Signature(fn) + id, "        ");
    out += "        ...\n";
  }
  return out;
}

// Parameter names grouped by the values set() takes for them.
std::string SetOverloads() {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  auto add = [&](const std::string& valueType, const std::string& name) {
    for (auto& g : groups)
      if (g.first == valueType) {
        g.second.push_back(name);
        return;
      }
    groups.push_back({valueType, {name}});
  };
  for (const ParamDef& d : KelvaneParamDescription().params) {
    std::string single = d.type == TYPE_FLOAT    ? (d.Animatable() ? "float | Keys" : "float")
                         : d.type == TYPE_BOOL   ? "bool | int"
                         : d.type == TYPE_INODE  ? "str | None"
                         : d.type == TYPE_STRING ? "str"
                                                 : "int | bool";
    add(d.isTab ? "Sequence[" + single + "]" : single, ToUtf8(d.internalName));
  }
  std::string out;
  for (const auto& [valueType, names] : groups) {
    out += "    @overload\n    def set(self, name: Literal[";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + std::string("\"") + names[i] + "\"";
    out += "], value: " + valueType + ") -> None: ...\n";
  }
  return out;
}
}  // namespace

const char* MethodDoc(const std::string& owner, const std::string& name) {
  for (const Method& m : Methods())
    if (owner == m.owner && name == m.name) return m.doc;
  std::fprintf(stderr, "kelvane module: no documentation for %s.%s\n", owner.c_str(), name.c_str());
  std::abort();
}

std::string ParamKind(const ParamDef& d) {
  return d.type == TYPE_FLOAT    ? "float"
         : d.type == TYPE_BOOL   ? "bool"
         : d.type == TYPE_INODE  ? "node"
         : d.type == TYPE_STRING ? "string"
                                 : "int";
}

std::string CallDoc() { return kCallText + FunctionsListing(); }
std::string SetDoc() { return kSetText + ParamsListing(); }

std::string StubText() {
  std::string out =
      "# Generated from the modifier's parameter description and the KelvaneOps descriptor by\n"
      "# kelvane_stubgen; do not edit.\n"
      "import os\nfrom typing import Literal, Sequence, TypedDict, overload\n\nimport numpy\nimport numpy.typing\n\n"
      "class Keys(TypedDict):\n    keys: Sequence[Sequence[float]]\n\n";
  out += "ParameterName = Literal[";
  bool first = true;
  for (const ParamDef& d : KelvaneParamDescription().params) {
    out += (first ? "\"" : ", \"") + ToUtf8(d.internalName) + "\"";
    first = false;
  }
  out += "]\nFunctionName = Literal[";
  first = true;
  for (const FPFunctionDef& fn : KelvaneOpsDescriptor().functions) {
    out += (first ? "\"" : ", \"") + ToUtf8(fn.internal_name) + "\"";
    first = false;
  }
  out += "]\n\n__version__: str\n\nclass Error(Exception): ...\n\n";
  std::string owner = "";
  auto open = [&](const std::string& cls) {
    if (cls == owner) return;
    owner = cls;
    out += "\nclass " + cls + ":\n";
    if (cls == "PointCache") out += "    num_points: int\n    num_samples: int\n    start_frame: float\n    sample_rate: float\n";
    if (cls == "BakeResult")
      out +=
          "    start: int\n    end: int\n    nodes: list[str]\n    messages: list[str]\n    written: list[str]\n"
          "    seconds: float\n"
          "    message_tally: dict[str, list[tuple[str, int, bool]]]\n";
    if (cls == "Scene")
      out +=
          "    nodes: list[str]\n    channels: list[str]\n    start: int\n    end: int\n    call_results: list[str]\n"
          "    messages: list[str]\n    warnings: list[str]\n    outputs: dict[str, str | None]\n";
    if (cls == "Modifier")
      out += "    num_vertices: int\n    channel_count: int\n    channels: list[str]\n    messages: list[str]\n";
  };
  for (const Method& m : Methods()) {
    const std::string cls = m.owner;
    const std::string name = m.name;
    if (cls.empty()) {
      out += "def " + std::string(m.signature) + ":\n" + DocBlock(m.doc, "    ") + "    ...\n\n";
      continue;
    }
    open(cls);
    if (name == "call") {
      out += CallOverloads();
      out += "    @overload\n    def call(self, name: FunctionName, *args: object, frame: float = 0.0) -> object:\n";
      out += DocBlock(CallDoc(), "        ") + "        ...\n";
      continue;
    }
    if (name == "set") {
      out += SetOverloads();
      out += "    @overload\n    def set(self, name: ParameterName, value: object) -> None:\n";
      out += DocBlock(SetDoc(), "        ") + "        ...\n";
      continue;
    }
    if (name == "load") out += "    @staticmethod\n";
    out += "    def " + std::string(m.signature) + ":\n" + DocBlock(m.doc, "        ") + "        ...\n";
  }
  return out;
}
