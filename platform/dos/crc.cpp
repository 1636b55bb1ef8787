// The CRC-32 is zlib's, which works through many bytes at a time.
#include "crc.h"

#include <zlib.h>

namespace dos {

std::uint32_t crc32(const void* data, std::size_t n, std::uint32_t crc) {
  if (n == 0) return crc;
  return static_cast<std::uint32_t>(::crc32_z(crc, static_cast<const Bytef*>(data), n));
}

}  // namespace dos
