#pragma once
// CRC-32 (the polynomial of zip and PNG, reflected, initial and final value 0xFFFFFFFF):
// catches every error burst up to 32 bits and all but one in 2^32 of the rest.
#include <cstdint>
#include <span>

uint32_t Crc32(std::span<const uint8_t> bytes);
