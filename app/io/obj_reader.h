#pragma once
// Reads Wavefront OBJ meshes: vertices in file order, polygons as written (no
// triangulation), texture coordinates. Of the statements only `v`, `vt` and `f` are read;
// normals, groups, materials and everything else are skipped.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/io/poly_mesh_data.h"

// Meshes are indexed with int everywhere below the tool; a quarter of the range leaves
// room for the triangles and edges built from them.
inline constexpr size_t kMaxObjVertices = size_t{INT32_MAX} / 4;  // 536870911
inline constexpr size_t kMaxObjCorners = size_t{INT32_MAX} / 4;

// Throws AppError for a missing or unreadable file and for anything the reader cannot take
// exactly as written, as "NAME:LINE: what": a coordinate that is not a finite number, a
// vertex with fewer than three coordinates, a face index that is not a whole number, does
// not fit or names a vertex or texture coordinate not defined before it, a face with fewer
// than three corners, more than kMaxObjVertices vertices; and for a file without vertices.
PolyMeshData ReadObjFile(const std::filesystem::path& path);
// The same from text; `name` prefixes the messages.
PolyMeshData ParseObjText(std::string_view text, const std::string& name);
