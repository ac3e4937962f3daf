#pragma once
// Reading a whole input file into memory, with a size cap checked before allocating.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

inline constexpr size_t kMaxInputFileBytes = size_t{4} << 30;

// The file's bytes. Throws AppError ("cannot read PATH: reason") when it is missing, not a
// regular file, unreadable or larger than maxBytes.
// The same checks without reading: the file exists, is regular and holds at most maxBytes.
void CheckReadableFile(const std::filesystem::path& path, size_t maxBytes = kMaxInputFileBytes);
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path, size_t maxBytes = kMaxInputFileBytes);
