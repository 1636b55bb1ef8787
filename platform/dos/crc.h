// The CRC-32 of a run of bytes, as zlib and PKZIP compute it (polynomial 0xEDB88320, bits taken
// lowest first, the register begun and ended inverted): the check sum of the DOS layer's work
// lists and of the survey files' records.
#pragma once
#include <cstddef>
#include <cstdint>

namespace dos {

// The CRC-32 of `n` bytes at `data`. A run checked in parts gives the CRC of the whole when each
// part is passed the CRC of the parts before it (0 to begin).
std::uint32_t crc32(const void* data, std::size_t n, std::uint32_t crc = 0);

}  // namespace dos
