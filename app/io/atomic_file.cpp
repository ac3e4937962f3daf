/*
 * Each overload puts its one file through its own OutputSet, Write then Commit, so calls share no
 * state.
 */
#include "app/io/atomic_file.h"

#include "app/io/output_set.h"

void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  OutputSet set;
  set.Write(path, bytes);
  set.Commit();
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
  OutputSet set;
  set.Write(path, text);
  set.Commit();
}
