#pragma once
// Joining the PC2 parts of one mesh (a bake split over frame ranges) into one cache.
#include <filesystem>
#include <vector>

// Writes the parts, in the order given, as one PC2 file: the first part's start frame and
// sample rate, every part's samples copied byte for byte, so the parts of a split bake
// join into exactly the file the whole bake writes. The parts must hold the same vertex
// count and sample rate, and each must start at the frame after the previous one's last.
// Throws AppError naming the part, and the gap or overlap, when they do not; the output
// is written atomically and may not be one of the parts. The parts are read a sample at
// a time, so memory does not grow with their length.
void JoinPC2Files(const std::vector<std::filesystem::path>& parts, const std::filesystem::path& output);
