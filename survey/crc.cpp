// The CRC-32 of the responses file's records (the DOS layer's, as zlib computes it), and that of
// a whole file.
#include "crc.h"
#include "rspint.h"

unsigned long crc32(const void* data, long n, unsigned long crc) {
  if (n <= 0) return crc & 0xFFFFFFFFUL;
  return dos::crc32(data, (std::size_t)n, (std::uint32_t)crc);
}

unsigned long filecrc(const char* path) {
  unsigned long kept;
  if (rspkeptcrc(path, &kept)) return kept;  // NAME.RSP as its last reading went through it
  int h = dos::open(path);
  if (h < 0) return 0;
  static char buf[65536];
  unsigned long crc = 0;
  int n;
  while ((n = dos::read(h, buf, sizeof buf)) > 0) crc = crc32(buf, n, crc);
  dos::close(h);
  return crc;
}
