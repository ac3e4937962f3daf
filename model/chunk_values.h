#pragma once
// Chunks that hold one value, one string or one list of fixed-size entries.
//
// Loading reads into scratch space and commits only a complete value; a list is sized only
// after the chunk is known to hold count entries, so a count never allocates more than the
// stream holds.
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "host/iload.h"
#include "host/isave.h"
#include "host/shared_tab.h"
#include "host/tab.h"
#include "host/wstr.h"

template <typename T>
void WriteValueChunk(ISave* isave, USHORT id, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  ULONG written = 0;
  isave->BeginChunk(id);
  isave->Write(&value, sizeof(T), &written);
  isave->EndChunk();
}

// Entries back to back, as in memory; the count travels in another chunk.
template <typename T>
void WriteListChunk(ISave* isave, USHORT id, const Tab<T>& list) {
  static_assert(std::is_trivially_copyable_v<T>);
  ULONG written = 0;
  isave->BeginChunk(id);
  isave->Write(list.data(), static_cast<ULONG>(sizeof(T) * static_cast<size_t>(list.Count())), &written);
  isave->EndChunk();
}

template <typename T>
void WriteListChunk(ISave* isave, USHORT id, const SharedTab<T>& list) {
  WriteListChunk(isave, id, list.tab());
}

inline void WriteStringChunk(ISave* isave, USHORT id, const WStr& s) {
  isave->BeginChunk(id);
  isave->WriteWString(s.data());
  isave->EndChunk();
}

// Reads one value from the open chunk; out keeps its value unless all bytes were there.
template <typename T>
bool ReadValue(ILoad* iload, T& out) {
  static_assert(std::is_trivially_copyable_v<T>);
  T scratch{};
  ULONG got = 0;
  if (iload->Read(&scratch, sizeof(T), &got) != IO_OK) return false;
  out = scratch;
  return true;
}

// Reads count entries from the open chunk. A count of 0 or below empties the list. A chunk
// holding fewer than count entries is refused and the list keeps what it had.
template <typename T>
bool ReadList(ILoad* iload, int32_t count, Tab<T>& out) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (count <= 0) {
    out.ZeroCount();
    return true;
  }
  const uint64_t bytes = uint64_t{sizeof(T)} * static_cast<uint64_t>(count);
  if (bytes > iload->CurChunkRemaining()) return false;
  Tab<T> scratch;
  scratch.SetCount(count);
  ULONG got = 0;
  if (iload->Read(scratch.data(), static_cast<ULONG>(bytes), &got) != IO_OK) return false;
  out = std::move(scratch);
  return true;
}

template <typename T>
bool ReadList(ILoad* iload, int32_t count, SharedTab<T>& out) {
  Tab<T> read;
  if (!ReadList(iload, count, read)) return false;
  out = std::move(read);
  return true;
}

// Reads the open chunk as a string; out keeps its value on an error.
inline IOResult ReadStringChunk(ILoad* iload, WStr& out) {
  std::wstring s;
  const IOResult r = iload->ReadWStringChunk(s);
  if (r == IO_OK) out = WStr(std::move(s));
  return r;
}
