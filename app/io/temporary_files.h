#pragma once
// Temporary files of unfinished outputs, removed when the process is ended by SIGINT or
// SIGTERM: the handlers, installed with the first registration, unlink every registered
// path and then end the process by the same signal.
#include <string>

// mkstemp on the template (its XXXXXX replaced in place), registering the file with the
// signals blocked in between, so no signal can leave it behind. The descriptor, or -1 with
// errno set.
int CreateTemporaryFile(std::string& pathTemplate);
// After the file was renamed or removed.
void ForgetTemporaryFile(const std::string& path);
