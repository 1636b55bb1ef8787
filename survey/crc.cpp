// The CRC-32 of the responses file's records (the polynomial and bit order of zlib), and that of
// a whole file.
#include "survint.h"

static unsigned long crctab[256];

static void maketab() {
  for (unsigned long n = 0; n < 256; ++n) {
    unsigned long c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
    crctab[n] = c;
  }
}

unsigned long crc32(const void* data, long n, unsigned long crc) {
  if (!crctab[1]) maketab();
  const unsigned char* p = static_cast<const unsigned char*>(data);
  crc = (crc ^ 0xFFFFFFFFUL) & 0xFFFFFFFFUL;
  for (long i = 0; i < n; ++i) crc = crctab[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFUL;
}

unsigned long filecrc(const char* path) {
  int h = dos::open(path);
  if (h < 0) return 0;
  static char buf[65536];
  unsigned long crc = 0;
  int n;
  while ((n = dos::read(h, buf, sizeof buf)) > 0) crc = crc32(buf, n, crc);
  dos::close(h);
  return crc;
}
