/*
 * Formats a trace line into a growing buffer and prints it to the listener, with or without regard
 * to the tracer's switch.
 */
#include "model/trace.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

#include "host/listener.h"

namespace {
void Write(const wchar_t* format, va_list args) {
  // Format here and print the result verbatim, so the stream sees exactly one entry.
  std::vector<wchar_t> buffer(1024);
  for (;;) {
    va_list copy;
    // Each attempt consumes its argument list, so a retry needs a fresh copy of args.
    va_copy(copy, args);
    const int n = std::vswprintf(buffer.data(), buffer.size(), format, copy);
    va_end(copy);
    // A negative result means the text did not fit or could not be converted; the size goes 1024,
    // 4096, 16384, 65536 and then stops.
    if (n >= 0 || buffer.size() >= 65536) break;
    buffer.resize(buffer.size() * 4);
  }
  buffer.back() = L'\0';
  the_listener->edit_stream->printf(L"%ls", buffer.data());
}
}  // namespace

void Tracer::operator()(const wchar_t* format, ...) const {
  if (!on_) return;
  va_list args;
  va_start(args, format);
  Write(format, args);
  va_end(args);
}

void Tracer::Always(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  Write(format, args);
  va_end(args);
}
