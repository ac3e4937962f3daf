/*
 * Turns a mesh into OBJ text in memory, then hands it over as one atomic write. Positions come
 * from the caller, not from the topology, so one topology can be written in many shapes; its faces
 * index them, so their order must match.
 */
#include "app/io/obj_writer.h"

#include <cstdio>

#include "app/io/atomic_file.h"

namespace {
void AppendPoint(std::string& out, const char* tag, float a, float b, const float* c) {
  char line[128];
  // Nine significant digits are enough to read the same float back.
  const int n = c ? std::snprintf(line, sizeof line, "%s %.9g %.9g %.9g\n", tag, a, b, *c)
                  : std::snprintf(line, sizeof line, "%s %.9g %.9g\n", tag, a, b);
  out.append(line, static_cast<size_t>(n));
}

void AppendColoredVertex(std::string& out, const Point3& p, const Point3& c) {
  char line[192];
  const int n = std::snprintf(line, sizeof line, "v %.9g %.9g %.9g %.6g %.6g %.6g\n", p.x, p.y, p.z, c.x, c.y, c.z);
  out.append(line, static_cast<size_t>(n));
}
}  // namespace

std::string FormatObj(const PolyMeshData& topology, std::span<const Point3> positions, std::span<const Point3> colors) {
  std::string out;
  out.reserve(positions.size() * (colors.empty() ? 40 : 64) + topology.cornerVerts.size() * 12);
  out += "# written by kelvane\n";
  // Colours whose count differs from the positions are left out without an error.
  const bool colored = !colors.empty() && colors.size() == positions.size();
  for (size_t v = 0; v < positions.size(); ++v) {
    const Point3& p = positions[v];
    if (colored) AppendColoredVertex(out, p, colors[v]);
    else AppendPoint(out, "v", p.x, p.y, &p.z);
  }
  for (const Point3& t : topology.uvs) AppendPoint(out, "vt", t.x, t.y, nullptr);
  const bool uv = topology.HasUVs();
  // Runs on across faces: after faces of 4 and 3 corners the next one starts at corner 7.
  size_t corner = 0;
  char index[32];
  for (int size : topology.faceSizes) {
    out += 'f';
    for (int k = 0; k < size; ++k, ++corner) {
      // OBJ counts from 1, so the stored index 0 is written as 1.
      const int n =
          uv ? std::snprintf(index, sizeof index, " %d/%d", topology.cornerVerts[corner] + 1, topology.cornerUVs[corner] + 1)
             : std::snprintf(index, sizeof index, " %d", topology.cornerVerts[corner] + 1);
      out.append(index, static_cast<size_t>(n));
    }
    out += '\n';
  }
  return out;
}

void WriteObjFile(const std::filesystem::path& path, const PolyMeshData& topology, std::span<const Point3> positions,
                  std::span<const Point3> colors) {
  WriteFileAtomically(path, FormatObj(topology, positions, colors));
}
