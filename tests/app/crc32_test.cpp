#include "app/io/crc32.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// The published check values of the zip/PNG CRC-32: a checksum that differs from them would
// still agree with itself, so only these catch a changed polynomial, seed or final XOR.
TEST(Crc32, MatchesTheStandardCheckValues) {
  struct Case {
    std::string_view text;
    uint32_t crc;
  };
  for (const Case& c : {Case{"", 0x00000000u}, Case{"a", 0xE8B7BE43u}, Case{"123456789", 0xCBF43926u},
                        Case{"The quick brown fox jumps over the lazy dog", 0x414FA339u}}) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.text.data());
    EXPECT_EQ(Crc32({bytes, c.text.size()}), c.crc) << c.text;
  }
}

}  // namespace
