#pragma once
// Opening documents and web pages with the system shell. This host records each request
// (verb, address, parameters, directory, show command) and opens nothing: there is no
// desktop to open it on, and a tool or test must never start a browser.
#include <string>
#include <vector>

#include "host/dialog_window.h"

struct ShellRequest {
  std::wstring verb, file, parameters, directory;
  int showCommand = 0;
  bool operator==(const ShellRequest&) const = default;
};

// Records the request; null texts are recorded as empty. Returns 42, a value above 32,
// which callers of the shell read as success.
INT_PTR ShellExecute(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters, const wchar_t* directory,
                     int showCommand);

// The requests so far, oldest first.
const std::vector<ShellRequest>& ShellRequests();
void ClearShellRequests();
