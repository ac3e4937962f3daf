#pragma once
// Reads Wavefront OBJ meshes: vertices in file order, polygons as written (no
// triangulation), texture coordinates. Normals, groups and materials are not kept.
#include <filesystem>
#include <string>

#include "app/poly_mesh_data.h"

// Throws AppError for a missing or unreadable file, a parse error, a face index outside
// the vertex or texture-coordinate list, a face with fewer than three corners, a
// non-finite coordinate, or a file without vertices.
PolyMeshData ReadObjFile(const std::filesystem::path& path);
// The same from text; `name` prefixes the messages.
PolyMeshData ParseObjText(const std::string& text, const std::string& name);
