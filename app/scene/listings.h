#pragma once
// The listings of the parameters and of the published functions, as `kelvane params` and
// `kelvane functions` print them and the Python module's docstrings quote them.
#include <string>
#include <vector>

// id, internal name, type, default, meaning and valid values of every parameter, or of the
// named ones; throws AppError naming the nearest parameter for an unknown name.
std::string ParamsListing(const std::vector<std::string>& names = {});
// id, result, name and arguments of every published function.
std::string FunctionsListing();
