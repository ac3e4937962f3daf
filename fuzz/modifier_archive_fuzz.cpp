// Reads arbitrary bytes as a saved modifier: once as they are (the checksum must refuse
// almost all of them), and once with a valid checksum appended, so the framing, the header
// and the modifier and local-data streams behind it are reached too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/io/app_error.h"
#include "app/scene/modifier_archive.h"
#include "host/mod_context.h"
#include "model/kelvane.h"

namespace {
void LoadAll(const ModifierArchive& archive) {
  kelvane mod;
  LoadArchivedModifier(archive, mod);
  for (const std::string& node : archive.instanceNodes) {
    ModContext mc;
    LoadArchivedLocalData(archive, node, mod, mc);
    delete mc.localData;
    mc.localData = nullptr;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (size_t{1} << 20)) return 0;
  const std::vector<uint8_t> bytes(data, data + size);
  try {
    LoadAll(ParseModifierArchive(bytes, "fuzz.kvs"));
  } catch (const AppError&) {}
  try {
    LoadAll(ParseModifierArchive(WithArchiveChecksum(bytes), "fuzz.kvs"));
  } catch (const AppError&) {}
  return 0;
}
