#pragma once
// Point-cache files written by the tests into a temporary folder of their own.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/point3.h"
#include "model/v_local_mesh_data.h"

namespace fixtures {

struct PC2FileLayout {
  int32_t numPoints = 0;
  int32_t numSamples = 0;
  float startFrame = 0.0f;
  float sampleRate = 1.0f;
  std::vector<Point3> points;             // written after the header as they stand, sample after sample
  std::string signature = "POINTCACHE2";  // padded or cut to 12 bytes
  int32_t version = 1;
};

// The bytes of a point-cache file, little-endian.
std::vector<uint8_t> EncodePC2Bytes(const PC2FileLayout& layout);

// A distinct, non-trivial position for vertex v of sample k.
Point3 SamplePoint(int k, int v);
// numSamples × numPoints points of SamplePoint, sample after sample.
std::vector<Point3> SamplePoints(int numPoints, int numSamples);
PC2FileLayout ValidLayout(int numPoints, int numSamples, float sampleRate = 1.0f);

// A folder under the system's temporary directory, unique to one test, removed with
// everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

 private:
  std::filesystem::path dir_;
};

// Points the target at the file.
void SetPC2File(vLocalMeshData& target, const std::filesystem::path& file);

}  // namespace fixtures
