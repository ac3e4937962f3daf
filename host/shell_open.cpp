/*
 * Stands in for the system shell by appending each request to one process-wide list, created on
 * first use; readers get that list by reference, so clearing empties what they hold.
 */
#include "host/shell_open.h"

namespace {
std::vector<ShellRequest>& Requests() {
  static std::vector<ShellRequest> requests;
  return requests;
}
std::wstring Text(const wchar_t* s) { return s ? s : L""; }
}  // namespace

INT_PTR ShellExecute(HWND, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters, const wchar_t* directory,
                     int showCommand) {
  Requests().push_back({Text(verb), Text(file), Text(parameters), Text(directory), showCommand});
  return 42;
}

const std::vector<ShellRequest>& ShellRequests() { return Requests(); }
void ClearShellRequests() { Requests().clear(); }
