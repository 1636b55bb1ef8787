// Writers: a profile written and read back is the same profile; a data file written is the
// bytes databytes gives and reads back the same; the CRC is zlib's.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "survey_test.h"

using namespace svt;

static void expectsame(const profile& a, const profile& b, int round) {
  ASSERT_EQ(a.sv.q, b.sv.q) << round;
  ASSERT_EQ(a.sv.demog, b.sv.demog) << round;
  EXPECT_STREQ(a.title, b.title) << round;
  for (int j = 1; j <= a.sv.q; ++j) {
    ASSERT_EQ(a.sv.choicenum[j], b.sv.choicenum[j]) << round << " q " << j;
    EXPECT_EQ(a.qu[j].type, b.qu[j].type);
    EXPECT_STREQ(a.qu[j].text, b.qu[j].text);
    EXPECT_STREQ(a.qu[j].summary, b.qu[j].summary);
    EXPECT_STREQ(a.qu[j].note, b.qu[j].note);
    for (int k = 1; k <= a.sv.choicenum[j]; ++k) EXPECT_STREQ(a.qu[j].choice[k], b.qu[j].choice[k]);
  }
  EXPECT_EQ(a.pairq[0], b.pairq[0]);
  EXPECT_EQ(a.pairq[1], b.pairq[1]);
}

TEST(RoundTrip, RandomProfiles) {
  tallix_test::TempFolder dir;
  std::mt19937 rng(7);
  static profile a, b;
  char why[81];
  for (int round = 0; round < 200; ++round) {
    randomprofile(rng, &a, round % 20 == 0 ? MAXQ : 12);
    ASSERT_TRUE(writeprofile("R.PRO", &a, why)) << why;
    std::memset(&b, 0x55, sizeof b);
    readprofile("R.PRO", &b, throwing);
    expectsame(a, b, round);
    survey sv{};
    readcounts("R.PRO", &sv, throwing);  // and as TLXADD reads it
    ASSERT_EQ(sv.q, a.sv.q);
    for (int j = 1; j <= sv.q; ++j) ASSERT_EQ(sv.choicenum[j], a.sv.choicenum[j]);
    // every line of the file ends in CR LF and none is past its limit
    std::string t = dir.read("R.PRO");
    ASSERT_EQ(t.substr(t.size() - 2), "\r\n");
    size_t at = 0, lines = 0;
    while (at < t.size()) {
      size_t e = t.find("\r\n", at);
      ASSERT_NE(e, std::string::npos);
      ASSERT_LE(e - at, (size_t)PROLINE);
      at = e + 2;
      ++lines;
    }
    size_t want = 2;
    for (int j = 1; j <= a.sv.q; ++j) want += 4 + a.sv.choicenum[j];
    ASSERT_EQ(lines, want);
  }
  EXPECT_EQ(tallix_test::command_output("ls -A"), "R.PRO\n");  // no work file left
}

TEST(RoundTrip, SampleProfileWrittenAsItIs) {
  tallix_test::TempFolder dir;
  static profile pr;
  char why[81];
  readprofile(distfile("DEMO.PRO").c_str(), &pr, throwing);
  ASSERT_TRUE(writeprofile("DEMO.PRO", &pr, why)) << why;
  EXPECT_EQ(dir.read("DEMO.PRO"), slurp(distfile("DEMO.PRO")));
}

TEST(RoundTrip, DataFiles) {
  tallix_test::TempFolder dir;
  std::mt19937 rng(3);
  static profile pr;
  static datafile d, e;
  static char buf[MAXDTABYTES];
  char why[81];
  for (int round = 0; round < 100; ++round) {
    randomprofile(rng, &pr, round % 10 == 0 ? MAXQ : 8);
    d.hd = {(short)(rng() % 32768), (short)(rng() % 3), (short)(rng() % 100), 3};
    d.ncell = cellcount(&pr.sv, d.hd.skip);
    for (long i = 0; i < d.ncell; ++i) d.c[i] = {(short)(rng() % 32768), (short)(rng() % 32768)};
    ASSERT_TRUE(writedata("R.DTA", &pr.sv, &d, why)) << why;
    long n = databytes(&pr.sv, &d, buf, MAXDTABYTES);
    ASSERT_EQ(dir.read("R.DTA"), std::string(buf, n));
    unsigned long crc;
    EXPECT_TRUE(filecrc("R.DTA", &crc));
    EXPECT_EQ(crc, crc32(buf, n));
    readdata("R.DTA", &pr.sv, &e, throwing);
    ASSERT_EQ(e.ncell, d.ncell);
    EXPECT_EQ(std::memcmp(&e.hd, &d.hd, sizeof d.hd), 0);
    EXPECT_EQ(std::memcmp(e.c, d.c, sizeof(cell) * d.ncell), 0);
    EXPECT_EQ(std::string(buf, buf + std::string(buf, n).find("\r\n")),
              std::to_string(d.hd.response) + "," + std::to_string(pr.sv.q) + "," +
                  std::to_string(d.hd.skip) + "," + std::to_string(d.hd.bigtotmtch) + ",3");
  }
  // the layout of the profile is kept: cells that do not fit are not written
  d.ncell -= 1;
  EXPECT_FALSE(writedata("R.DTA", &pr.sv, &d, why));
  EXPECT_STREQ(why, "the counts do not fit the profile");
  EXPECT_EQ(databytes(&pr.sv, &d, buf, 10), -1);
}

// A data file's text made from the text of other counts is the bytes databytes gives, whatever
// changed between them: a few counts here and there (a response added), the first and the last
// cell, every count, the header alone, nothing, a layout of more or fewer cells; and a text made
// from itself or from none.
TEST(RoundTrip, DataTextsMadeFromTheLastAreTheBytes) {
  std::mt19937 rng(11);
  static profile pr;
  static datafile d;
  static dtabytes texts[2];
  static char want[MAXDTABYTES];
  randomprofile(rng, &pr, MAXQ);
  auto fill = [&](short skip) {
    d.hd = {(short)(rng() % 32768), skip, (short)(rng() % 100), 3};
    d.ncell = cellcount(&pr.sv, skip);
    for (long i = 0; i < d.ncell; ++i) d.c[i] = {(short)(rng() % 32768), (short)(rng() % 32768)};
  };
  auto expectbytes = [&](const dtabytes& t, const char* what) {
    const long n = databytes(&pr.sv, &d, want, MAXDTABYTES);
    ASSERT_EQ(t.n, n) << what;
    ASSERT_EQ(std::string(t.bytes, t.n), std::string(want, n)) << what;
  };
  fill(0);
  ASSERT_GT(dtabytesof(&pr.sv, &d, nullptr, &texts[0]), 0);
  expectbytes(texts[0], "from none");
  int last = 0;
  for (int round = 0; round < 60; ++round) {
    const char* what = "a few counts";
    switch (round % 6) {
      case 0:
        for (int k = 0; k < 300; ++k) {
          cell& c = d.c[rng() % d.ncell];
          c.a = (short)(rng() % 2 ? c.a + 1 : c.a * 10 + 7);
          c.b = (short)(rng() % 32768);
        }
        break;
      case 1:
        what = "the first and last cells";
        d.c[0].a = (short)(d.c[0].a / 10);
        d.c[d.ncell - 1].b = (short)-32768;
        break;
      case 2:
        what = "every count";
        for (long i = 0; i < d.ncell; ++i) d.c[i].a = (short)(d.c[i].a ^ 1);
        break;
      case 3:
        what = "the header";
        d.hd.response = (short)(d.hd.response / 3);
        break;
      case 4: what = "nothing"; break;
      case 5:
        what = "another layout";
        fill(d.hd.skip ? 0 : 2);
        break;
    }
    ASSERT_GT(dtabytesof(&pr.sv, &d, &texts[last], &texts[1 - last]), 0) << what;
    expectbytes(texts[1 - last], what);
    last = 1 - last;
  }
  d.c[5].a = 12345;
  ASSERT_GT(dtabytesof(&pr.sv, &d, &texts[last], &texts[last]), 0);
  expectbytes(texts[last], "from itself");
  d.ncell = MAXCELLS + 1;
  EXPECT_EQ(dtabytesof(&pr.sv, &d, &texts[last], &texts[1 - last]), -1);
  EXPECT_EQ(texts[1 - last].n, 0);
}

// A number's text is what %ld makes of it: every number a count can be and far beyond, each
// length's edges, the extremes of a long.
TEST(RoundTrip, NumbersAreWrittenAsPrintfWritesThem) {
  std::vector<long> vs = {LONG_MIN, LONG_MIN + 1, LONG_MAX};
  for (long v = -200000; v <= 200000; ++v) vs.push_back(v);
  for (long p = 10;; p *= 10) {
    for (long v : {p - 1, p, p + 1}) vs.push_back(v), vs.push_back(-v);
    if (p > LONG_MAX / 10) break;
  }
  for (long v : vs) {
    char want[32], got[32];
    std::snprintf(want, sizeof want, "%ld", v);
    std::memset(got, '#', sizeof got);
    char* end = numtext(got, v);
    ASSERT_EQ(std::string(got, end), want);
    ASSERT_EQ(end[0], '#') << v;  // nothing past its end
  }
}

// A data file's bytes a part at a time, for rooms of every kind (a line's room, a few lines, a
// prime, half the file): the parts put together are the bytes databytes gives, each part whole
// lines within its room; a room too small for the header line gives -1, and databytes fits a
// file into exactly its own size but not one byte less.
TEST(RoundTrip, DataFilesInParts) {
  std::mt19937 rng(5);
  static profile pr;
  static datafile d;
  static char whole[MAXDTABYTES], part[MAXDTABYTES];
  for (int round = 0; round < 30; ++round) {
    randomprofile(rng, &pr, round % 10 == 0 ? MAXQ : 8);
    d.hd = {(short)(rng() % 32768), (short)(rng() % 3), (short)(rng() % 100), -32768};
    d.ncell = cellcount(&pr.sv, d.hd.skip);
    for (long i = 0; i < d.ncell; ++i)
      d.c[i] = {(short)((long)(rng() % 65536) - 32768), (short)((long)(rng() % 65536) - 32768)};
    const long n = databytes(&pr.sv, &d, whole, MAXDTABYTES);
    ASSERT_GT(n, 0);
    for (long cap : {40L, 64L, 100L, 1021L, n / 2 + 1, n, n + 7}) {
      std::string joined;
      long done = 0, parts = 0;
      while (done <= d.ncell) {
        const long before = done;
        const long k = datapart(&pr.sv, &d, &done, part, cap);
        ASSERT_GT(k, 0) << "cap " << cap;
        ASSERT_LE(k, cap);
        ASSERT_GT(done, before) << "a part of no line";
        ASSERT_EQ(std::string(part + k - 2, 2), "\r\n");
        joined.append(part, k);
        ++parts;
      }
      EXPECT_EQ(done, d.ncell + 1);
      ASSERT_EQ(joined, std::string(whole, n)) << "cap " << cap;
      if (cap >= n) {
        EXPECT_EQ(parts, 1);
      }
    }
    long done = 0;
    EXPECT_EQ(datapart(&pr.sv, &d, &done, part, 12), -1) << "the header line takes more";
    EXPECT_EQ(databytes(&pr.sv, &d, part, n), n);
    EXPECT_EQ(databytes(&pr.sv, &d, part, n - 1), -1);
  }
}

TEST(Crc, IsZlibs) {
  EXPECT_EQ(crc32("123456789", 9), 0xCBF43926UL);
  EXPECT_EQ(crc32("", 0), 0UL);
  // in pieces as in one
  EXPECT_EQ(crc32("6789", 4, crc32("12345", 5)), 0xCBF43926UL);
  std::string demo = slurp(distfile("DEMO.DTA"));
  std::string py = tallix_test::command_output(
      "python3 -c \"import zlib,sys; print(zlib.crc32(open(sys.argv[1],'rb').read()))\" " +
      distfile("DEMO.DTA"));
  EXPECT_EQ(std::to_string(crc32(demo.data(), (long)demo.size())) + "\n", py);
  unsigned long crc = 1;
  EXPECT_TRUE(filecrc(distfile("DEMO.DTA").c_str(), &crc));
  EXPECT_EQ(crc, crc32(demo.data(), (long)demo.size()));
  tallix_test::TempFolder dir;
  EXPECT_FALSE(filecrc("NONE.DTA", &crc));
}

// The remainder taken bit by bit, as the CRC-32 is defined.
static unsigned long bitwisecrc(const unsigned char* p, size_t n, unsigned long crc) {
  std::uint32_t c = ~(std::uint32_t)crc;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

// A data file's worth of random bytes, whole and in parts split anywhere (a byte, a run that
// starts or ends off any boundary of a word), gives the CRC taken bit by bit.
TEST(Crc, LargeRunsAndTheirPartsAreTheDefinitions) {
  std::mt19937 rng(5);
  std::vector<unsigned char> b(MAXDTABYTES);
  for (auto& x : b) x = (unsigned char)rng();
  const unsigned long whole = bitwisecrc(b.data(), b.size(), 0);
  EXPECT_EQ(crc32(b.data(), (long)b.size()), whole);
  for (int round = 0; round < 50; ++round) {
    unsigned long crc = 0;
    for (size_t at = 0; at < b.size();) {
      size_t n = round % 5 == 0 ? 1 + rng() % 9 : 1 + rng() % 70000;
      n = std::min(n, b.size() - at);
      crc = crc32(b.data() + at, (long)n, crc);
      at += n;
    }
    ASSERT_EQ(crc, whole) << "round " << round;
  }
  for (size_t off = 0; off < 16; ++off)
    for (size_t n : {0ul, 1ul, 7ul, 8ul, 15ul, 31ul, 33ul, 1000ul})
      ASSERT_EQ(crc32(b.data() + off, (long)n, 0x1234567UL),
                bitwisecrc(b.data() + off, n, 0x1234567UL))
          << off << "+" << n;
}
