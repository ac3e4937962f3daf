/*
 * Turns messages into script statements by formatting them into a growing buffer and handing the
 * text to the host's script execution.
 */
#include "model/feedback.h"

#include <cstdarg>

#include <cwchar>
#include <vector>
#include "host/script_engine.h"

void RunFeedback(const wchar_t* format, ...) {
  std::vector<wchar_t> buffer(1024);
  for (;;) {
    // Formatting consumes the argument list, so each attempt starts it anew. A failure does not
    // tell the size needed; the buffer grows from 1024 through 4096 and 16384 to 65536 characters.
    va_list args;
    va_start(args, format);
    const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n >= 0 || buffer.size() >= 65536) break;
    buffer.resize(buffer.size() * 4);
  }
  buffer.back() = L'\0';
  ExecuteHostScript(buffer.data(), true);
}

void RunStatement(const wchar_t* statement, bool quiet) { ExecuteHostScript(statement, quiet); }

void FeedbackType3(const wchar_t* message) { RunFeedback(L"kvstruct.updateFeedback \"%ls\" type:3", message); }

void FeedbackError(const wchar_t* message) { RunFeedback(L"kvstruct.updateFeedback \"%ls\" type:#error", message); }
