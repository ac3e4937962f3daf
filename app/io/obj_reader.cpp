#include "app/io/obj_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "app/io/app_error.h"
#include "app/io/binary_file.h"

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// One line, split into whitespace-separated words on demand.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  // The next word, or empty at the end of the line.
  std::string_view Next() {
    size_t i = 0;
    while (i < rest_.size() && IsSpace(rest_[i])) ++i;
    size_t end = i;
    while (end < rest_.size() && !IsSpace(rest_[end])) ++end;
    const std::string_view word = rest_.substr(i, end - i);
    rest_.remove_prefix(end);
    return word;
  }

 private:
  std::string_view rest_;
};

// Calls visit for every line of the text, without its '\n'.
template <typename Visit>
void ForEachLineOfText(std::string_view text, Visit&& visit) {
  size_t begin = 0;
  while (begin < text.size()) {
    const void* found = std::memchr(text.data() + begin, '\n', text.size() - begin);
    const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    visit(text.substr(begin, end - begin));
    begin = end + 1;
  }
}

using LineVisitor = std::function<void(std::string_view)>;
// Runs a visitor over every line of the input, from the first, each time it is called.
using LineSource = std::function<void(const LineVisitor&)>;

// The lines of a file, read in blocks: memory holds one block and the line that crosses
// its end, never the whole file.
class FileLines {
 public:
  explicit FileLines(const std::filesystem::path& path) : path_(path) {}

  void operator()(const LineVisitor& visit) const {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path_.c_str(), "rb"), &std::fclose);
    if (!f) throw AppError("cannot read " + path_.string() + ": " + std::strerror(errno));
    std::string pending;  // the start of a line the last block did not finish
    std::vector<char> block(kBlockBytes);
    size_t n;
    while ((n = std::fread(block.data(), 1, block.size(), f.get())) > 0) {
      std::string_view rest(block.data(), n);
      const size_t lastBreak = rest.rfind('\n');
      if (lastBreak == std::string_view::npos) {
        pending.append(rest);
        continue;
      }
      const size_t firstBreak = rest.find('\n');
      pending.append(rest.substr(0, firstBreak));
      visit(pending);
      pending.clear();
      ForEachLineOfText(rest.substr(firstBreak + 1, lastBreak - firstBreak), visit);
      pending.append(rest.substr(lastBreak + 1));
    }
    if (std::ferror(f.get())) throw AppError("cannot read " + path_.string() + ": read failed");
    if (!pending.empty()) visit(pending);
  }

 private:
  static constexpr size_t kBlockBytes = size_t{1} << 20;
  std::filesystem::path path_;
};

// Parses the mesh line by line; every message names the file and the line.
class ObjParser {
 public:
  ObjParser(LineSource lines, const std::string& name) : lines_(std::move(lines)), name_(name) {}

  PolyMeshData Run() {
    Reserve();
    ForEachLine([this](std::string_view line) { ReadLine(line); });
    if (mesh_.positions.empty()) throw AppError(name_ + ": the OBJ file has no vertices");
    FinishUVs();
    return std::move(mesh_);
  }

 private:
  void ForEachLine(const LineVisitor& visit) {
    line_ = 0;
    lines_([&](std::string_view line) {
      ++line_;
      visit(line);
    });
  }

  // Sizes every list from a first pass over the keywords, so reading a large mesh holds
  // the file and the mesh and nothing of the growth in between.
  void Reserve() {
    size_t vertices = 0, uvs = 0, faces = 0, corners = 0;
    ForEachLine([&](std::string_view line) {
      Words words(line);
      const std::string_view keyword = words.Next();
      if (keyword == "v") ++vertices;
      else if (keyword == "vt") ++uvs;
      else if (keyword == "f") {
        ++faces;
        while (!words.Next().empty()) ++corners;
      }
    });
    if (vertices > kMaxObjVertices)
      throw AppError(name_ + ": " + std::to_string(vertices) + " vertices; the tool reads at most " +
                     std::to_string(kMaxObjVertices));
    if (corners > kMaxObjCorners)
      throw AppError(name_ + ": " + std::to_string(corners) + " face corners; the tool reads at most " +
                     std::to_string(kMaxObjCorners));
    mesh_.positions.reserve(vertices);
    mesh_.uvs.reserve(uvs + 1);  // and the origin FinishUVs may add
    mesh_.faceSizes.reserve(faces);
    mesh_.cornerVerts.reserve(corners);
    mesh_.cornerUVs.reserve(corners);
  }

  [[noreturn]] void Fail(const std::string& what) const { throw AppError(name_ + ":" + std::to_string(line_) + ": " + what); }

  void ReadLine(std::string_view line) {
    Words words(line);
    const std::string_view keyword = words.Next();
    if (keyword == "v") ReadVertex(words);
    else if (keyword == "vt") ReadUV(words);
    else if (keyword == "f") ReadFace(words);
  }

  // Read as a double and rounded to float: a value too small for a float (1e-49, even
  // 1e-400) is a zero, as the writer meant it, while one too large for a float is refused.
  float Coordinate(std::string_view word) const {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);  // from_chars takes no sign
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if ((error != std::errc() && error != std::errc::result_out_of_range) || end != word.data() + word.size())
      Fail("coordinate '" + std::string(word) + "' is not a number");
    if (error == std::errc::result_out_of_range) value = Underflows(word) ? 0.0 : HUGE_VAL;
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
      Fail("coordinate '" + std::string(word) + "' is not finite");
    return static_cast<float>(value);
  }

  // Whether a number from_chars found out of range is too small rather than too large.
  static bool Underflows(std::string_view word) {
    const std::string text(word);
    return std::abs(std::strtod(text.c_str(), nullptr)) < 1.0;
  }

  // Up to `most` coordinates; the words after them (a weight, a vertex colour) are read
  // as numbers too but not kept.
  int Coordinates(Words& words, float* out, int most) const {
    int count = 0;
    for (std::string_view word = words.Next(); !word.empty(); word = words.Next(), ++count) {
      const float value = Coordinate(word);
      if (count < most) out[count] = value;
    }
    return count;
  }

  void ReadVertex(Words& words) {
    float xyz[3] = {0, 0, 0};
    const int count = Coordinates(words, xyz, 3);
    if (count < 3) Fail("a vertex needs three coordinates, this one has " + std::to_string(count));
    if (mesh_.positions.size() == kMaxObjVertices) Fail("more than " + std::to_string(kMaxObjVertices) + " vertices");
    mesh_.positions.push_back({xyz[0], xyz[1], xyz[2]});
  }

  void ReadUV(Words& words) {
    float uv[2] = {0, 0};
    if (Coordinates(words, uv, 2) < 1) Fail("a texture coordinate needs at least one number");
    mesh_.uvs.push_back({uv[0], uv[1], 0.0f});
  }

  // A 1-based index, or a negative one counting back from the last defined, to a 0-based
  // index below `defined`.
  int Index(std::string_view word, size_t defined, const char* what) const {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error == std::errc::result_out_of_range) Fail(std::string(what) + " index '" + std::string(word) + "' does not fit");
    if (error != std::errc() || end != word.data() + word.size() || value == 0)
      Fail(std::string(what) + " index '" + std::string(word) + "' is not a whole number from 1");
    const int64_t count = static_cast<int64_t>(defined);
    const int64_t index = value > 0 ? value - 1 : count + value;
    if (index < 0 || index >= count)
      Fail("a face names " + std::string(what) + " " + std::to_string(value) + " but " + std::to_string(count) +
           (count == 1 ? " is" : " are") + " defined before it");
    return static_cast<int>(index);
  }

  // Corners "v", "v/vt", "v//vn" or "v/vt/vn"; normals are checked for form only.
  void ReadFace(Words& words) {
    int corners = 0;
    for (std::string_view word = words.Next(); !word.empty(); word = words.Next(), ++corners) {
      const size_t slash = word.find('/');
      mesh_.cornerVerts.push_back(Index(word.substr(0, slash), mesh_.positions.size(), "vertex"));
      int uv = -1;
      if (slash != std::string_view::npos) {
        const std::string_view rest = word.substr(slash + 1);
        const std::string_view uvWord = rest.substr(0, rest.find('/'));
        if (!uvWord.empty()) uv = Index(uvWord, mesh_.uvs.size(), "texture coordinate");
        anyUV_ = anyUV_ || uv >= 0;
      }
      mesh_.cornerUVs.push_back(uv);
    }
    if (corners < 3) Fail("a face needs three corners, this one has " + std::to_string(corners));
    mesh_.faceSizes.push_back(corners);
  }

  // Corners written without a texture coordinate share one at the origin; a mesh whose
  // faces name none has no UVs at all.
  void FinishUVs() {
    if (!anyUV_) {
      mesh_.uvs.clear();
      mesh_.uvs.shrink_to_fit();
      mesh_.cornerUVs.clear();
      mesh_.cornerUVs.shrink_to_fit();
      return;
    }
    int origin = -1;
    for (int& uv : mesh_.cornerUVs) {
      if (uv >= 0) continue;
      if (origin < 0) {
        origin = static_cast<int>(mesh_.uvs.size());
        mesh_.uvs.push_back({0.0f, 0.0f, 0.0f});
      }
      uv = origin;
    }
  }

  LineSource lines_;
  const std::string& name_;
  size_t line_ = 0;
  bool anyUV_ = false;
  PolyMeshData mesh_;
};
}  // namespace

PolyMeshData ParseObjText(std::string_view text, const std::string& name) {
  return ObjParser([text](const LineVisitor& visit) { ForEachLineOfText(text, visit); }, name).Run();
}

PolyMeshData ReadObjFile(const std::filesystem::path& path) {
  // Opened and sized once up front for the same messages as every other input.
  CheckReadableFile(path);
  return ObjParser(FileLines(path), path.string()).Run();
}
