// Loads the modifier from arbitrary bytes. Whatever loads must be consistent, and must save
// to a stream that loads back to the same bytes when saved again.
// fuzz-dictionary: scene_stream.dict
#include <cstddef>
#include <cstdint>

#include "host/iload.h"
#include "host/isave.h"
#include "loaded_state_checks.h"
#include "model/kelvane.h"

namespace {
constexpr size_t kMaxInputBytes = size_t{1} << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInputBytes) return 0;
  kelvane loaded;
  ILoad input(data, size);
  loaded.Load(&input);
  RequireConsistentModifier(loaded);
  for (int i = 0; i < loaded.NumRefs() + 1; ++i) (void)loaded.GetReference(i);

  ISave first;
  Require(loaded.Save(&first) == IO_OK && first.Complete(), "saving a loaded modifier");
  kelvane again;
  ILoad second(first.Bytes());
  Require(again.Load(&second) == IO_OK, "loading a saved modifier");
  ISave third;
  again.Save(&third);
  Require(third.Bytes() == first.Bytes(), "save after load changes the stream");
  return 0;
}
