/*
 * Converts Python objects to C++ values and back: arrays to points and meshes, nested values to
 * JSON, and points and published-function results to Python. Array input is first converted by
 * numpy, then checked for shape, then element by element for finite values or index range. The
 * accepted polygon layouts are all reduced to polygon sizes plus back-to-back corners, and the
 * same code serves faces and UV faces. Bad array input raises ValueError naming the argument, and
 * a type with no JSON form raises TypeError. Callers must hold the GIL, since nearly everything
 * here touches Python objects.
 */
#include "python/python_values.h"

#include <cmath>
#include <cstring>

#include "app/io/json_text.h"
#include "host/node.h"
#include "host/wstr.h"

using nlohmann::json;

namespace {
[[noreturn]] void Invalid(const std::string& what) { throw py::value_error(what); }

using IntArray = py::array_t<int64_t, py::array::c_style | py::array::forcecast>;

// The array numpy makes of h. A conversion that fails raises: MemoryError when numpy had no
// memory for the converted copy, ValueError `refusal` for anything else.
template <typename Array>
Array Converted(py::handle h, const std::string& what, const std::string& refusal) {
  try {
    return Array(py::reinterpret_borrow<py::object>(h));
  } catch (py::error_already_set& e) {
    // Invalid throws, so only a MemoryError gets past this handler to the code below.
    if (!e.matches(PyExc_MemoryError)) Invalid(refusal);
  }
  // error_already_set picks up the current Python error, so the error must be set before it is
  // constructed.
  PyErr_SetString(PyExc_MemoryError, (what + ": not enough memory to convert the array").c_str());
  throw py::error_already_set();
}
}  // namespace

FloatArray FloatsFromPython(py::handle h, const std::string& what) {
  // Refused by hand because numpy would turn None into a NaN rather than fail.
  if (h.is_none()) Invalid(what + " must be an array, not None");
  return Converted<FloatArray>(h, what, what + " must be an array of numbers");
}

namespace {
IntArray IntsOf(py::handle h, const std::string& what) {
  // Converted without a dtype first, so that the original one can be inspected. Going straight to
  // IntArray would cast by force and turn 1.7 into 1 silently.
  const py::array any = Converted<py::array>(h, what, what + " must be an array of integers");
  // Empty input is exempt because numpy makes a float array of an empty list.
  if (any.size() > 0 && !py::isinstance<py::array_t<int64_t>>(any) && any.dtype().kind() != 'i' && any.dtype().kind() != 'u')
    Invalid(what + " must hold integers, not " + std::string(py::str(any.dtype())));
  return Converted<IntArray>(any, what, what + " must be an array of integers");
}

// Corner indices of one polygon list, checked against the count they index.
void AppendCorners(const IntArray& corners, size_t from, size_t count, long limit, const std::string& what, size_t face,
                   std::vector<int>& out) {
  const int64_t* data = corners.data();
  for (size_t k = 0; k < count; ++k) {
    const int64_t i = data[from + k];
    // Compared as 64-bit before narrowing to int. A limit of 8 accepts 0 to 7; negative indices
    // are refused instead of counting from the end as in Python.
    if (i < 0 || i >= limit)
      Invalid(what + ": polygon " + std::to_string(face) + " names index " + std::to_string(i) + " of " + std::to_string(limit));
    out.push_back(static_cast<int>(i));
  }
}

// Polygons as sizes and back-to-back corners, from any of the accepted layouts.
void Polygons(py::handle faces, py::handle faceSizes, long limit, const std::string& what, std::vector<int>& sizes,
              std::vector<int>& corners) {
  sizes.clear();
  corners.clear();
  // Flat layout: sizes [3, 4] over seven corners move `used` from 0 to 3 to 7, which must equal
  // the length of the flat list.
  if (!faceSizes.is_none()) {
    const IntArray flat = IntsOf(faces, what);
    const IntArray each = IntsOf(faceSizes, "face_sizes");
    if (flat.ndim() != 1 || each.ndim() != 1) Invalid(what + " and face_sizes must be flat arrays");
    size_t used = 0;
    for (py::ssize_t f = 0; f < each.size(); ++f) {
      const int64_t n = each.data()[f];
      // Also keeps a negative size away from the unsigned casts below.
      if (n < 3) Invalid("face_sizes: polygon " + std::to_string(f) + " has fewer than three corners");
      // Must precede AppendCorners, which reads the raw data without a bounds check of its own.
      if (used + static_cast<size_t>(n) > static_cast<size_t>(flat.size()))
        Invalid("face_sizes: the polygons need more corners than " + what + " holds");
      sizes.push_back(static_cast<int>(n));
      AppendCorners(flat, used, static_cast<size_t>(n), limit, what, static_cast<size_t>(f), corners);
      used += static_cast<size_t>(n);
    }
    if (used != static_cast<size_t>(flat.size())) Invalid(what + " holds more corners than face_sizes uses");
    return;
  }
  // Rectangular layout: the array is C-ordered, so row f starts at f * k. With k = 4, polygon 2
  // begins at element 8.
  if (py::isinstance<py::array>(faces)) {
    const IntArray grid = IntsOf(faces, what);
    if (grid.ndim() != 2 || grid.shape(1) < 3) Invalid(what + " must be an (m, k) array with k >= 3");
    const size_t k = static_cast<size_t>(grid.shape(1));
    for (py::ssize_t f = 0; f < grid.shape(0); ++f) {
      sizes.push_back(static_cast<int>(k));
      AppendCorners(grid, static_cast<size_t>(f) * k, k, limit, what, static_cast<size_t>(f), corners);
    }
    return;
  }
  // A Python string is a sequence too, so it has to be excluded by name.
  if (!py::isinstance<py::sequence>(faces) || py::isinstance<py::str>(faces))
    Invalid(what + " must be an array or a sequence of polygons");
  size_t f = 0;
  for (py::handle polygon : faces) {
    // Each polygon is converted on its own, which lets triangles, quads and larger polygons mix in
    // one list.
    const IntArray one = IntsOf(polygon, what);
    if (one.ndim() != 1 || one.size() < 3) Invalid(what + ": polygon " + std::to_string(f) + " has fewer than three corners");
    sizes.push_back(static_cast<int>(one.size()));
    AppendCorners(one, 0, static_cast<size_t>(one.size()), limit, what, f, corners);
    ++f;
  }
}
}  // namespace

// A negative `expected` accepts any count. Values are tested after the conversion to float32, so a
// double such as 1e39, which overflows to infinity there, is refused.
std::vector<Point3> PointsFromArray(py::handle array, const std::string& what, long expected) {
  const FloatArray a = FloatsFromPython(array, what);
  if (a.ndim() != 2 || a.shape(1) != 3) Invalid(what + " must be an (n, 3) array");
  const long n = static_cast<long>(a.shape(0));
  if (expected >= 0 && n != expected)
    Invalid(what + " has " + std::to_string(n) + " points, the mesh has " + std::to_string(expected));
  std::vector<Point3> points(static_cast<size_t>(n));
  const float* data = a.data();
  for (size_t v = 0; v < points.size(); ++v) {
    points[v] = Point3(data[3 * v], data[3 * v + 1], data[3 * v + 2]);
    if (!IsFinite(points[v])) Invalid(what + ": point " + std::to_string(v) + " is not finite");
  }
  return points;
}

py::array_t<float> ArrayFromPoints(std::span<const Point3> points) {
  py::array_t<float> out({static_cast<py::ssize_t>(points.size()), py::ssize_t{3}});
  // Copies the points as raw bytes, which relies on Point3 being three packed floats, one row of
  // the array each.
  if (!points.empty()) std::memcpy(out.mutable_data(), points.data(), points.size() * sizeof(Point3));
  return out;
}

PolyMeshData MeshFromArrays(py::handle positions, py::handle faces, py::handle faceSizes, py::handle uvs, py::handle uvFaces) {
  PolyMeshData mesh;
  // Positions come first because their count is the limit for the face indices.
  mesh.positions = PointsFromArray(positions, "positions");
  if (mesh.positions.empty()) Invalid("positions: the mesh has no vertices");
  Polygons(faces, faceSizes, mesh.NumVerts(), "faces", mesh.faceSizes, mesh.cornerVerts);
  if (mesh.faceSizes.empty()) Invalid("faces: the mesh has no polygons");
  // Without uvs the mesh is complete here, and uv_faces is not looked at.
  if (uvs.is_none()) return mesh;
  const FloatArray a = FloatsFromPython(uvs, "uvs");
  if (a.ndim() != 2 || (a.shape(1) != 2 && a.shape(1) != 3)) Invalid("uvs must be an (n, 2) or (n, 3) array");
  const size_t width = static_cast<size_t>(a.shape(1));
  for (py::ssize_t i = 0; i < a.shape(0); ++i) {
    const float* uv = a.data() + static_cast<size_t>(i) * width;
    // Two-column input gets a third coordinate of 0.
    mesh.uvs.emplace_back(uv[0], uv[1], width == 3 ? uv[2] : 0.0f);
    if (!IsFinite(mesh.uvs.back())) Invalid("uvs: entry " + std::to_string(i) + " is not finite");
  }
  if (uvFaces.is_none()) {
    if (mesh.uvs.size() != mesh.positions.size())
      Invalid("uvs without uv_faces must hold one entry per vertex (" + std::to_string(mesh.positions.size()) + ")");
    // With one UV per vertex the vertex indices serve as UV indices; the size check above keeps
    // them in range.
    mesh.cornerUVs = mesh.cornerVerts;
    return mesh;
  }
  std::vector<int> uvSizes;
  // The same faceSizes is passed again, so a flat uv_faces is split exactly like faces. The limit
  // is now the number of UVs.
  Polygons(uvFaces, faceSizes, static_cast<long>(mesh.uvs.size()), "uv_faces", uvSizes, mesh.cornerUVs);
  // Sizes are compared polygon by polygon, because equal totals alone could pair a corner with the
  // UV of another polygon.
  if (uvSizes != mesh.faceSizes) Invalid("uv_faces must have the same polygons as faces");
  return mesh;
}

namespace {
// `depth` counts the lists and dicts around value, as the scene reader counts brackets.
json JsonAt(py::handle value, const std::string& where, int depth) {
  if (value.is_none()) return nullptr;
  // Tested before integers because Python's bool is a subclass of int, and True would otherwise
  // become 1.
  if (py::isinstance<py::bool_>(value)) return value.cast<bool>();
  if (py::isinstance<py::str>(value)) return value.cast<std::string>();
  // __index__ admits numpy integer scalars. Arrays have that attribute as well, so they are kept
  // out and handled further down.
  if (py::isinstance<py::int_>(value) || (py::hasattr(value, "__index__") && !py::isinstance<py::array>(value))) {
    // PyNumber_Index returns a new reference, so it is taken over without another increment; null
    // means a Python error is already set.
    const py::int_ i = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!i) throw py::error_already_set();
    const long long v = PyLong_AsLongLong(i.ptr());
    // -1 is both a valid result and the error signal, so the error state decides; a plain -1 goes
    // on as an integer.
    if (v == -1 && PyErr_Occurred()) {  // beyond 64 bits: let the receiver refuse its range
      PyErr_Clear();
      return i.cast<double>();
    }
    return static_cast<int64_t>(v);
  }
  if (py::isinstance<py::float_>(value) || py::hasattr(value, "__float__")) {
    // Arrays also have __float__; they fall through to the tolist branch.
    if (!py::isinstance<py::array>(value)) return value.cast<double>();
  }
  if (py::hasattr(value, "__fspath__")) return py::str(value.attr("__fspath__")()).cast<std::string>();
  // The depth is unchanged because the array itself is not a level; the lists that tolist returns
  // are counted on re-entry. A zero-dimensional array comes back as a plain scalar.
  if (py::isinstance<py::array>(value)) return JsonAt(value.attr("tolist")(), where, depth);
  const bool container = py::isinstance<py::dict>(value) || py::isinstance<py::sequence>(value);
  // The outermost container is at depth 0, so exactly kMaxJsonDepth levels are allowed. The check
  // also ends the recursion for a list that contains itself.
  if (container && depth >= kMaxJsonDepth)
    Invalid(where + ": value nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  if (py::isinstance<py::dict>(value)) {
    json out = json::object();
    for (auto [k, v] : value.cast<py::dict>()) {
      if (!py::isinstance<py::str>(k)) throw py::type_error(where + ": dict keys must be strings");
      out[k.cast<std::string>()] = JsonAt(v, where, depth + 1);
    }
    return out;
  }
  // Lists and tuples alike become JSON arrays; strings were already returned above.
  if (py::isinstance<py::sequence>(value)) {
    json out = json::array();
    for (py::handle item : value) out.push_back(JsonAt(item, where, depth + 1));
    return out;
  }
  throw py::type_error(where + ": cannot pass a value of type " + std::string(py::str(value.get_type().attr("__name__"))));
}
}  // namespace

json JsonFromPython(py::handle value, const std::string& where) { return JsonAt(value, where, 0); }

py::object PythonFromValue(const FPValue& v) {
  switch (v.type) {
    case TYPE_INT: return py::int_(v.i);
    case TYPE_FLOAT: return py::float_(v.f);
    case TYPE_POINT3: return py::make_tuple(v.p.x, v.p.y, v.p.z);
    case TYPE_STRING: return py::str(ToUtf8(v.s));
    // Both branches are wrapped as py::object because the conditional operator needs one common
    // type.
    case TYPE_INODE: return v.n ? py::object(py::str(ToUtf8(v.n->GetName()))) : py::object(py::none());
    // Value types not listed above are returned to Python as None.
    default: return py::none();
  }
}
