/*
 * Formats each print into one wide string, keeps it as an entry and then passes it to the sink if
 * one is set. The process-wide listener writes to the single stream defined here.
 */
#include "host/listener.h"

#include <cstdarg>
#include <cwchar>

namespace {
ListenerStream g_stream;
Listener g_listener{&g_stream};
}  // namespace

Listener* the_listener = &g_listener;

void ListenerStream::printf(const wchar_t* format, ...) {
  std::vector<wchar_t> buffer(512);
  std::wstring text;
  for (;;) {
    va_list args;
    // Restarted on each pass, because vswprintf uses up the argument list.
    va_start(args, format);
    const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (n >= 0) {
      text.assign(buffer.data(), static_cast<size_t>(n));
      break;
    }
    // vswprintf does not tell the size it needs, so the buffer grows from 512 fourfold up to
    // 131072. The limit also ends the loop for a format that fails at any size.
    if (buffer.size() >= 65536) {
      buffer.back() = L'\0';
      text.assign(buffer.data());
      break;
    }
    buffer.resize(buffer.size() * 4);
  }
  entries_.push_back(text);
  if (sink_) sink_(text);
}

std::wstring ListenerStream::Text() const {
  std::wstring all;
  for (const auto& e : entries_) all += e;
  return all;
}
