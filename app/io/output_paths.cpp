/*
 * Builds output file names from the path the user gave, the node name and the frame, touching the
 * disk just to test whether that path is a directory.
 */
#include "app/io/output_paths.h"

#include <cstdio>

namespace fs = std::filesystem;

namespace {
fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
  fs::path out = p.parent_path() / (p.stem().string() + suffix + p.extension().string());
  return out;
}

// The sign stays outside the padding and long numbers are not cut: at width 4, -5 gives "-0005"
// and 12345 stays "12345".
std::string Padded(int frame, size_t width) {
  std::string digits = std::to_string(frame < 0 ? -frame : frame);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return (frame < 0 ? "-" : "") + digits;
}

// The error_code overload makes a missing path answer false instead of throwing.
bool IsFolder(const fs::path& given) {
  const std::string s = given.string();
  std::error_code ec;
  return (!s.empty() && s.back() == '/') || fs::is_directory(given, ec);
}
}  // namespace

fs::path Pc2OutputPath(const fs::path& given, const std::string& node, bool severalNodes) {
  return severalNodes ? WithSuffix(given, "_" + node) : given;
}

fs::path ObjOutputPath(const fs::path& given, const std::string& node, bool severalNodes, int frame) {
  if (IsFolder(given)) return given / (node + "_" + Padded(frame, 4) + ".obj");
  std::string name = given.filename().string();
  size_t end = name.rfind('#');
  if (end == std::string::npos) {
    const fs::path stemmed = WithSuffix(given, std::string(severalNodes ? "_" + node : "") + "_####");
    name = stemmed.filename().string();
    end = name.rfind('#');
  } else if (severalNodes) {
    size_t begin = end;
    while (begin > 0 && name[begin - 1] == '#') --begin;
    // The added "_" keeps a '#' ending the node name out of the frame's run: "bent_####.obj", node
    // "Arm", frame 7 gives "bent_Arm_0007.obj".
    name.insert(begin, node + "_");
    end = name.rfind('#');
  }
  size_t begin = end;
  while (begin > 0 && name[begin - 1] == '#') --begin;
  name.replace(begin, end - begin + 1, Padded(frame, end - begin + 1));
  return given.parent_path() / name;
}
