/*
 * Formats a mesh as OBJ text, taking faces and UVs from the topology and the vertices from a
 * separate span, so one topology can serve many frames. WriteObjFile passes the finished text to
 * the atomic writer.
 */
#include "app/obj_writer.h"

#include <cstdio>

#include "app/atomic_file.h"

namespace {
// A null c writes two numbers, as for vt lines. Nine significant digits bring a float back
// unchanged.
void AppendPoint(std::string& out, const char* tag, float a, float b, const float* c) {
  char line[128];
  const int n = c ? std::snprintf(line, sizeof line, "%s %.9g %.9g %.9g\n", tag, a, b, *c)
                  : std::snprintf(line, sizeof line, "%s %.9g %.9g\n", tag, a, b);
  out.append(line, static_cast<size_t>(n));
}
}  // namespace

std::string FormatObj(const PolyMeshData& topology, std::span<const Point3> positions) {
  std::string out;
  FormatObj(topology, positions, out);
  return out;
}

void FormatObj(const PolyMeshData& topology, std::span<const Point3> positions, std::string& out) {
  // Clearing keeps the capacity, so a caller that passes the same string again can avoid new
  // allocations.
  out.clear();
  out.reserve(positions.size() * 40 + topology.cornerVerts.size() * 12);
  out += "# written by kelvane\n";
  for (const Point3& p : positions) AppendPoint(out, "v", p.x, p.y, &p.z);
  for (const Point3& t : topology.uvs) AppendPoint(out, "vt", t.x, t.y, nullptr);
  const bool uv = topology.HasUVs();
  size_t corner = 0;
  char index[32];
  for (int size : topology.faceSizes) {
    out += 'f';
    for (int k = 0; k < size; ++k, ++corner) {
      // OBJ counts from 1: vertex 0 with texture coordinate 4 is written as 1/5.
      const int n = uv ? std::snprintf(index, sizeof index, " %d/%d", topology.cornerVerts[corner] + 1,
                                       topology.cornerUVs[corner] + 1)
                       : std::snprintf(index, sizeof index, " %d", topology.cornerVerts[corner] + 1);
      out.append(index, static_cast<size_t>(n));
    }
    out += '\n';
  }
}

void WriteObjFile(const std::filesystem::path& path, const PolyMeshData& topology, std::span<const Point3> positions) {
  WriteFileAtomically(path, FormatObj(topology, positions));
}
