#pragma once
// Suggestions for a mistyped name: the valid names closest to it by edit distance
// (case-insensitive), for messages like "unknown parameter 'Weightlist' (did you mean
// WeightList?)".
#include <string>
#include <vector>

// Up to `limit` names within a distance of about a third of the name's length, nearest
// first; ties keep the order of `candidates`.
std::vector<std::string> NearestNames(const std::string& name, const std::vector<std::string>& candidates, size_t limit = 3);
// " (did you mean A, B or C?)", or "" when nothing is near.
std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates);
