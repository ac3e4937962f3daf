#pragma once
// Standard base64 (RFC 4648, with padding), for binary data inside the preview page.
#include <cstdint>
#include <span>
#include <string>

// Appends the encoding of bytes to out.
void AppendBase64(std::span<const uint8_t> bytes, std::string& out);
