#pragma once
// Output files that appear whole or not at all: bytes go to a temporary file in the same
// directory, which is renamed over the destination only after everything was written.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

// Writes bytes to path atomically. Throws AppError naming the path when the directory is
// missing, the temporary file cannot be written or the rename fails; no temporary is left.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
void WriteFileAtomically(const std::filesystem::path& path, std::string_view text);
