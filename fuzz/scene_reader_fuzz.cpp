// Parses arbitrary bytes as a scene file. Every input is a scene or one AppError; nothing
// may crash, recurse without bound or abort on a number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/io/app_error.h"
#include "app/scene/scene_description.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  try {
    const SceneDescription d = ParseSceneText(std::string(reinterpret_cast<const char*>(data), size), "fuzz/scene.json");
    (void)InputFiles(d);
  } catch (const AppError&) {}
  return 0;
}
