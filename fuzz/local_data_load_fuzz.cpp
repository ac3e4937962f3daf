// Loads one instance's reference record from arbitrary bytes. The record must be
// consistent, equal the modifier's copy, and survive a save and load unchanged.
// fuzz-dictionary: scene_stream.dict
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/iload.h"
#include "host/isave.h"
#include "loaded_state_checks.h"
#include "model/kelvane.h"

namespace {
// 1,048,576 bytes; an input of exactly this size still runs.
constexpr size_t kMaxInputBytes = size_t{1} << 20;

std::unique_ptr<vLocalMeshData> LoadRecord(kelvane& m, ILoad& stream) {
  LocalModData* out = nullptr;
  m.LoadLocalData(&stream, &out);
  // The base pointer is owned before the cast is tried, and released only once the cast has
  // succeeded, so one owner holds the object throughout. A null out also casts to null and meets
  // the same check.
  std::unique_ptr<LocalModData> owned(out);
  auto* record = dynamic_cast<vLocalMeshData*>(owned.get());
  Require(record != nullptr, "no record handed over");
  owned.release();
  return std::unique_ptr<vLocalMeshData>(record);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInputBytes) return 0;
  kelvane m;
  ILoad input(data, size);
  const std::unique_ptr<vLocalMeshData> record = LoadRecord(m, input);
  RequireConsistentRecord(*record);
  // The copy must be a separate object, because record is deleted by its own pointer when this
  // function ends.
  Require(m.modifierReferenceCopy && m.modifierReferenceCopy.get() != record.get(), "modifier copy");
  Require(SameBytes(m.modifierReferenceCopy->referenceCache.tab(), record->referenceCache.tab()),
          "modifier copy of the positions");

  ISave first;
  Require(m.SaveLocalData(&first, record.get()) == IO_OK && first.Complete(), "saving a loaded record");
  ILoad second(first.Bytes());
  const std::unique_ptr<vLocalMeshData> again = LoadRecord(m, second);
  ISave third;
  m.SaveLocalData(&third, again.get());
  // The comparison is between two saves, not with the input, since arbitrary bytes need not be
  // laid out as the saver writes them.
  Require(third.Bytes() == first.Bytes(), "save after load changes the stream");
  return 0;
}
