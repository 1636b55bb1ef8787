// The CRC-32 of the responses file's records (the DOS layer's, as zlib computes it), and that of
// a whole file.
#include "crc.h"
#include "survint.h"

unsigned long crc32(const void* data, long n, unsigned long crc) {
  if (n <= 0) return crc & 0xFFFFFFFFUL;
  return dos::crc32(data, (std::size_t)n, (std::uint32_t)crc);
}

bool filecrc(const char* path, unsigned long* crc) {
  *crc = 0;
  int h = dos::open(path);
  if (h < 0) return false;
  static char buf[65536];
  unsigned long c = 0;
  int n;
  while ((n = dos::read(h, buf, sizeof buf)) > 0) c = crc32(buf, n, c);
  dos::close(h);
  if (n < 0) return false;  // a read the device failed: no CRC of the file's bytes
  *crc = c;
  return true;
}
