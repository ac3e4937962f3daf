/*
 * Parses OBJ text with tinyobj and has Convert turn the result into one PolyMeshData. Convert runs
 * through the shapes in turn and appends their faces to shared lists, checking each index before
 * storing it. Texture coordinates are settled last, once it is known whether any corner uses them.
 * ReadObjFile loads the bytes and hands them to ParseObjText, so both entries give the same checks
 * and messages.
 */
#include "app/obj_reader.h"

#include <tiny_obj_loader.h>

#include <cmath>
#include <string>

#include "app/app_error.h"
#include "app/binary_file.h"

namespace {
// Keeps the exception message to one line when the parser reports several.
std::string FirstLine(const std::string& s) {
  const size_t end = s.find('\n');
  return end == std::string::npos ? s : s.substr(0, end);
}

PolyMeshData Convert(const tinyobj::ObjReader& reader, const std::string& name) {
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  PolyMeshData mesh;
  const size_t numVerts = attrib.vertices.size() / 3;
  if (numVerts == 0) throw AppError(name + ": the OBJ file has no vertices");
  if (numVerts > static_cast<size_t>(INT32_MAX / 4)) throw AppError(name + ": too many vertices");
  mesh.positions.resize(numVerts);
  for (size_t v = 0; v < numVerts; ++v) {
    mesh.positions[v] = {attrib.vertices[3 * v], attrib.vertices[3 * v + 1], attrib.vertices[3 * v + 2]};
    // Messages count from 1, as OBJ indices do, while the arrays count from 0.
    if (!IsFinite(mesh.positions[v])) throw AppError(name + ": non-finite coordinate in vertex " + std::to_string(v + 1));
  }
  const size_t numUVs = attrib.texcoords.size() / 2;
  bool anyUV = false;
  for (const tinyobj::shape_t& shape : reader.GetShapes()) {
    size_t corner = 0;
    for (size_t f = 0; f < shape.mesh.num_face_vertices.size(); ++f) {
      const int size = shape.mesh.num_face_vertices[f];
      if (size < 3) throw AppError(name + ": a face has fewer than three corners");
      // Checked before the corner loop, which reads size entries from here without a further
      // bound.
      if (corner + static_cast<size_t>(size) > shape.mesh.indices.size())
        throw AppError(name + ": malformed face list");
      mesh.faceSizes.push_back(size);
      for (int k = 0; k < size; ++k, ++corner) {
        const tinyobj::index_t& idx = shape.mesh.indices[corner];
        // The face was already appended, so faceSizes.size() is its number counted from 1 across
        // the shapes.
        if (idx.vertex_index < 0 || static_cast<size_t>(idx.vertex_index) >= numVerts)
          throw AppError(name + ": face " + std::to_string(mesh.faceSizes.size()) + " names vertex " +
                         std::to_string(idx.vertex_index + 1) + " of " + std::to_string(numVerts));
        // A negative texture index means the corner was written without one. It is stored as it is
        // and replaced below.
        if (idx.texcoord_index >= 0 && static_cast<size_t>(idx.texcoord_index) >= numUVs)
          throw AppError(name + ": face " + std::to_string(mesh.faceSizes.size()) +
                         " names a texture coordinate that does not exist");
        anyUV = anyUV || idx.texcoord_index >= 0;
        mesh.cornerVerts.push_back(idx.vertex_index);
        mesh.cornerUVs.push_back(idx.texcoord_index);
      }
    }
  }
  // If no corner names a texture coordinate, uvs stays empty even when the file lists some, and
  // HasUVs is false.
  if (!anyUV) {
    mesh.cornerUVs.clear();
    return mesh;
  }
  mesh.uvs.resize(numUVs);
  for (size_t t = 0; t < numUVs; ++t) {
    mesh.uvs[t] = {attrib.texcoords[2 * t], attrib.texcoords[2 * t + 1], 0.0f};
    if (!IsFinite(mesh.uvs[t])) throw AppError(name + ": non-finite texture coordinate " + std::to_string(t + 1));
  }
  // Corners written without a texture coordinate share one at the origin.
  int origin = -1;
  // The shared entry is appended at the first such corner: with 4 coordinates read, it becomes
  // index 4 and later corners reuse it. Afterwards no index in cornerUVs is negative.
  for (int& uv : mesh.cornerUVs) {
    if (uv >= 0) continue;
    if (origin < 0) {
      origin = static_cast<int>(mesh.uvs.size());
      mesh.uvs.push_back({0.0f, 0.0f, 0.0f});
    }
    uv = origin;
  }
  return mesh;
}

tinyobj::ObjReaderConfig Config() {
  tinyobj::ObjReaderConfig config;
  // Polygons must keep their corners, as Convert stores the face sizes as written.
  config.triangulate = false;
  config.vertex_color = false;
  return config;
}
}  // namespace

PolyMeshData ParseObjText(const std::string& text, const std::string& name) {
  tinyobj::ObjReader reader;
  if (!reader.ParseFromString(text, "", Config()))
    throw AppError(name + ": cannot parse OBJ: " + FirstLine(reader.Error()));
  return Convert(reader, name);
}

PolyMeshData ReadObjFile(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  return ParseObjText(std::string(bytes.begin(), bytes.end()), path.string());
}
