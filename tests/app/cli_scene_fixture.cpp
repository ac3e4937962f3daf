/*
 * Gives each end-to-end test a folder of its own, fills it with meshes, caches and scenes, and
 * runs the built tool there through a shell. SetUp makes the folder that the write, read and run
 * helpers share, so it has to come before them. Run makes it the working directory, which lets
 * scenes and arguments name files relative to it, and hands back the exit code and both output
 * streams. The read helpers then load what the tool left behind.
 */
#include "cli_scene_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/io/atomic_file.h"
#include "app/io/obj_writer.h"

namespace fs = std::filesystem;

namespace cli_test {

// Vertex (i, j) has index j * nx + i. Both counts must be at least 2, because the UVs divide by
// the count minus one.
PolyMeshData GridMesh(int nx, int ny) {
  PolyMeshData m;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      m.positions.push_back({static_cast<float>(i), static_cast<float>(j), 0.0f});
      m.uvs.push_back(
          {static_cast<float>(i) / static_cast<float>(nx - 1), static_cast<float>(j) / static_cast<float>(ny - 1), 0});
    }
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      const int a = j * nx + i;
      m.faceSizes.push_back(4);
      // The corners run counter-clockwise seen from +z; in a 6 x 6 grid the first face is 0 1 7 6.
      m.cornerVerts.insert(m.cornerVerts.end(), {a, a + 1, a + nx + 1, a + nx});
      m.cornerUVs.insert(m.cornerUVs.end(), {a, a + 1, a + nx + 1, a + nx});
    }
  return m;
}

PolyMeshData CylinderMesh(int around, int rings, float radius, float height) {
  PolyMeshData m;
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < around; ++i) {
      const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(around);
      m.positions.push_back(
          {radius * std::cos(a), radius * std::sin(a), height * static_cast<float>(j) / static_cast<float>(rings - 1)});
      m.uvs.push_back(
          {static_cast<float>(i) / static_cast<float>(around), static_cast<float>(j) / static_cast<float>(rings - 1), 0});
    }
  for (int j = 0; j + 1 < rings; ++j)
    for (int i = 0; i < around; ++i) {
      // The last column joins back to the first, so no seam vertices are doubled: with 12 around,
      // column 11 connects to column 0. The UVs share these indices, so u falls from 11/12 to 0
      // across that last face.
      const int i1 = (i + 1) % around;
      m.faceSizes.push_back(4);
      m.cornerVerts.insert(m.cornerVerts.end(), {j * around + i, j * around + i1, (j + 1) * around + i1, (j + 1) * around + i});
      m.cornerUVs.insert(m.cornerUVs.end(), {j * around + i, j * around + i1, (j + 1) * around + i1, (j + 1) * around + i});
    }
  return m;
}

void CliSceneTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id keeps test processes running side by side apart; a folder left under the same
  // name is cleared first.
  dir_ = fs::temp_directory_path() /
         ("kelvane_cli_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(getpid()));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

void CliSceneTest::TearDown() {
  std::error_code ec;
  // A failed test keeps its folder so its files can be looked at. The error code stops a failed
  // removal from throwing.
  if (!HasFailure()) fs::remove_all(dir_, ec);
}

void CliSceneTest::WriteObj(const std::string& name, const PolyMeshData& mesh, const std::vector<Point3>& positions) const {
  WriteObjFile(Path(name), mesh, positions);
}

void CliSceneTest::WritePC2(const std::string& name, const PointCacheData& cache) const { WritePC2File(Path(name), cache); }

void CliSceneTest::WriteText(const std::string& name, const std::string& text) const { WriteFileAtomically(Path(name), text); }

std::string CliSceneTest::ReadText(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CliSceneTest::WriteScene(const nlohmann::json& scene, const std::string& name) const { WriteText(name, scene.dump(2)); }

namespace {
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
    // and a new one opened: it's becomes 'it'\''s'.
    if (c == '\'') q.append("'\\''");
    else q.push_back(c);
  }
  q.push_back('\'');
  return q;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

CliResult CliSceneTest::Run(const std::vector<std::string>& args) const {
  // The captured output lies outside the test folder, so FilesExcept never lists it. The names
  // differ only by process, so two runs in one process must not overlap.
  const fs::path out = fs::temp_directory_path() / ("kelvane_cli_out_" + std::to_string(getpid()));
  const fs::path err = fs::temp_directory_path() / ("kelvane_cli_err_" + std::to_string(getpid()));
  std::string command = "cd " + Quoted(dir_.string()) + " && " + Quoted(KELVANE_CLI_PATH);
  for (const std::string& a : args) command.append(" ").append(Quoted(a));
  command.append(" >").append(Quoted(out.string())).append(" 2>").append(Quoted(err.string())).append(" </dev/null");
  const int status = std::system(command.c_str());
  CliResult r;
  // The status is the shell's; -1 means that it did not exit normally or could not be started.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

PointCacheData CliSceneTest::ReadPC2(const std::string& name) const { return ReadPC2File(Path(name)); }

std::vector<std::string> CliSceneTest::FilesExcept(const std::vector<std::string>& keep) const {
  std::vector<std::string> extra;
  for (const auto& e : fs::recursive_directory_iterator(dir_)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), dir_).string();
    if (std::find(keep.begin(), keep.end(), rel) == keep.end()) extra.push_back(rel);
  }
  return extra;
}

// The lines docs/cli.md shows under "$ COMMAND", without their indent.
std::string DocumentedOutput(const std::string& command) {
  std::ifstream doc(std::string(KELVANE_SOURCE_DIR) + "/docs/cli.md");
  std::string line, out;
  bool inside = false;
  while (std::getline(doc, line)) {
    // The command must match its line in the document exactly, or the result stays empty. The
    // output ends at the first line without the four-space indent, a blank line included.
    if (line == "    $ " + command) inside = true;
    else if (inside && line.rfind("    ", 0) != 0) break;
    else if (inside) out += line.substr(4) + "\n";
  }
  return out;
}

}  // namespace cli_test
