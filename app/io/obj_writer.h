#pragma once
// Writes Wavefront OBJ meshes with the topology and texture coordinates of a PolyMeshData
// and positions given separately (one per vertex, in the same order).
#include <filesystem>
#include <span>
#include <string>

#include "app/io/poly_mesh_data.h"

// The OBJ text: "v" lines in vertex order, "vt" lines when the topology has UVs, then one
// "f" line per polygon. Positions print with 9 significant digits, enough to read back
// the same float. With one colour per vertex the "v" lines carry it: "v x y z r g b",
// r, g, b in 0..1 with 6 significant digits.
std::string FormatObj(const PolyMeshData& topology, std::span<const Point3> positions, std::span<const Point3> colors = {});
// Writes atomically. positions must hold topology.NumVerts() points; colors that many or none.
void WriteObjFile(const std::filesystem::path& path, const PolyMeshData& topology, std::span<const Point3> positions,
                  std::span<const Point3> colors = {});
