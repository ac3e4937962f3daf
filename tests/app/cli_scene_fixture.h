#pragma once
// Scenes for the end-to-end tests of the kelvane tool: a temporary folder per test, meshes
// and caches written with the tool's own writers, and a way to run the built tool on them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/io/pc2_file.h"
#include "app/io/poly_mesh_data.h"

namespace cli_test {

struct CliResult {
  int exitCode = -1;
  std::string out, err;
};

// A grid of nx by ny vertices in the xy plane (spacing 1), quads, UVs per vertex.
PolyMeshData GridMesh(int nx, int ny);
// An open cylinder around z of `around` x `rings` vertices, quads, UVs.
PolyMeshData CylinderMesh(int around, int rings, float radius, float height);

// The lines docs/cli.md shows under "$ COMMAND", without their indent.
std::string DocumentedOutput(const std::string& command);

class CliSceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }
  void WriteObj(const std::string& name, const PolyMeshData& mesh, const std::vector<Point3>& positions) const;
  void WritePC2(const std::string& name, const PointCacheData& cache) const;
  void WriteText(const std::string& name, const std::string& text) const;
  // The file's bytes; empty when it does not exist.
  std::string ReadText(const std::string& name) const;
  void WriteScene(const nlohmann::json& scene, const std::string& name = "scene.json") const;
  // Runs the tool with the arguments in the test folder.
  CliResult Run(const std::vector<std::string>& args) const;
  // The frames of a PC2 written by the tool.
  PointCacheData ReadPC2(const std::string& name) const;
  // Files in the folder (recursively) whose names are not in `keep`.
  std::vector<std::string> FilesExcept(const std::vector<std::string>& keep) const;

  std::filesystem::path dir_;
};

}  // namespace cli_test
