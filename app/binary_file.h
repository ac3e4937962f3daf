#pragma once
// Reading a whole input file into memory, with a size cap checked before allocating.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

inline constexpr size_t kMaxInputFileBytes = size_t{4} << 30;

// The file's bytes. Throws AppError ("cannot read PATH: reason") when it is missing, not a
// regular file, unreadable or larger than maxBytes.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path, size_t maxBytes = kMaxInputFileBytes);
