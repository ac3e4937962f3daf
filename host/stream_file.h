#pragma once
// Scene streams in files: a save stream is built in memory and then written out whole; a
// file is read into memory, up to a size cap, before a load stream walks it.
#include <cstddef>
#include <filesystem>
#include <optional>

#include "host/iload.h"
#include "host/io_result.h"
#include "host/isave.h"

// Default cap on the size of a scene stream file read into memory.
inline constexpr size_t kMaxStreamFileBytes = size_t{256} << 20;

// Writes the complete stream to a temporary file beside path and renames it over path, so
// a failure never leaves a half-written file. IO_ERROR for an incomplete stream or on any
// file error.
IOResult WriteStreamFile(const ISave& stream, const std::filesystem::path& path);

// A load stream over the file's bytes; nothing when the file cannot be read or is larger
// than maxBytes (checked before anything is allocated).
std::optional<ILoad> ReadStreamFile(const std::filesystem::path& path, size_t maxBytes = kMaxStreamFileBytes);
