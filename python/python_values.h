#pragma once
// Conversions between Python values and the module's C++ side: numpy arrays of positions,
// faces given as polygons, Python values as the JSON the tool's parameter and call code
// takes, and published-function results.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/io/poly_mesh_data.h"
#include "host/function_publishing.h"
#include "host/point3.h"

namespace py = pybind11;

using FloatArray = py::array_t<float, py::array::c_style | py::array::forcecast>;

// Any array-like as C-ordered float32 (a copy when it is not one already). Raises ValueError
// naming `what` for None or what numpy cannot convert, MemoryError when the copy does not fit.
FloatArray FloatsFromPython(py::handle h, const std::string& what);

// An (n, 3) array of finite numbers (any float or int dtype; converted to float32). Raises
// ValueError naming `what` for another shape, a non-finite value, or a count other than
// `expected` (when it is 0 or more).
std::vector<Point3> PointsFromArray(py::handle array, const std::string& what, long expected = -1);
// An (n, 3) float32 array holding a copy of the points.
py::array_t<float> ArrayFromPoints(std::span<const Point3> points);

// A mesh from positions and polygons. faces is an (m, k) int array of m polygons with k
// corners, or a sequence of corner sequences; with face_sizes given, faces is the flat
// corner list and face_sizes the corners of each polygon. uvs (u, v) or (u, v, w) with
// uv_faces laid out like faces; without uv_faces the UVs follow the vertices. Raises
// ValueError for an index outside its array or a polygon of fewer than three corners.
PolyMeshData MeshFromArrays(py::handle positions, py::handle faces, py::handle faceSizes, py::handle uvs, py::handle uvFaces);

// None, bools, ints, floats, strings, paths, sequences, numpy arrays and scalars, and
// dicts with string keys. Raises TypeError naming `where` for anything else, and ValueError
// for lists and dicts nested deeper than scene files may nest (kMaxJsonDepth).
nlohmann::json JsonFromPython(py::handle value, const std::string& where);

// A published function's result: None, int, float, str, a (x, y, z) tuple, or the node's
// name (None for no node).
py::object PythonFromValue(const FPValue& value);
