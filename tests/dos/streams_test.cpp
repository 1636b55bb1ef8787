// Text streams with DOS line ends, byte for byte; closing, deleting and renaming.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "dosfile.h"

namespace {

using namespace std::string_literals;
using dostest::DosFiles;
using dostest::exists;
using dostest::file_bytes;
using dostest::put_file;

using TextStreams = DosFiles;

// Everything fgetc gives until EOF_, which must then stay.
std::string read_all(dos::Stream* f) {
  std::string got;
  // The result is kept in an int so that byte 255 and EOF_ stay apart; a char could confuse the
  // two and end the loop early.
  for (int c; (c = dos::fgetc(f)) != dos::EOF_;) {
    EXPECT_GE(c, 0);
    EXPECT_LE(c, 255);
    got += static_cast<char>(c);
  }
  // Two more reads after the end show that EOF_ is a lasting state and not given just once, even
  // when bytes follow a Ctrl-Z in the file.
  EXPECT_EQ(dos::fgetc(f), dos::EOF_);
  EXPECT_EQ(dos::fgetc(f), dos::EOF_);
  return got;
}

// Gives the entries of a folder without "." and "..", as a set so that the order readdir returns
// them in does not matter. A folder that cannot be opened gives an empty set.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    ::closedir(d);
  }
  return names;
}

// One file on disk and what it must turn into: text when read in mode "r", and copied when that
// text is written again in mode "w". A raw read must give on_disk itself, so it needs no field.
struct ReadCase {
  const char* what;
  std::string on_disk;
  std::string text;    // what a text stream reads
  std::string copied;  // the file a text stream writes of each character read
};

TEST_F(TextStreams, ReadingDropsCarriageReturnsAndEndsAtCtrlZ) {
  // 3000 lines of 5 fixed characters, 1 to 4 digits and CR LF come to 31890 bytes, so the read has
  // to refill its buffer several times.
  const std::string long_lines = [] {
    std::string s;
    for (int i = 0; i < 3000; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
  }();
  // The same lines without their CRs. The text copy turns each LF back into CR LF, which is why
  // long_lines serves as both on_disk and copied in the table.
  const std::string long_text = [] {
    std::string s;
    for (int i = 0; i < 3000; ++i) s += "line " + std::to_string(i) + "\n";
    return s;
  }();
  // "a\rb\r\n\rc" shows all three columns: the read drops each CR and gives "ab\nc", and the copy
  // puts a CR only before the LF, "ab\r\nc", so stray CRs are lost. The literals are split after
  // \x1a because a following c or a would be taken as more hex digits. The s suffix keeps the
  // bytes after \0, which a plain C string would cut off.
  const ReadCase cases[] = {
      {"bare line feeds", "a\nb\n", "a\nb\n", "a\r\nb\r\n"},
      {"CR LF", "a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n"},
      {"CR inside a line", "a\rb\r\n\rc", "ab\nc", "ab\r\nc"},
      {"CRs alone", "\r\r\r", "", ""},
      {"CR CR LF", "x\r\r\n", "x\n", "x\r\n"},
      {"Ctrl-Z with bytes after it",
       "ab\x1a"
       "cd\r\nef",
       "ab", "ab"},
      {"Ctrl-Z ending the last line", "a\r\n\x1a\r\n", "a\n", "a\r\n"},
      {"Ctrl-Z first",
       "\x1a"
       "abc",
       "", ""},
      {"empty file", "", "", ""},
      {"no line end at the end", "last", "last", "last"},
      {"bytes above 127 and zero", "\xff\xfe\x80\0z"s, "\xff\xfe\x80\0z"s, "\xff\xfe\x80\0z"s},
      {"many lines across the buffer", long_lines, long_text, long_lines},
  };
  for (const auto& k : cases) {
    put_file(c("T.TXT"), k.on_disk);
    dos::Stream* f = dos::fopen("C:\\T.TXT", "r");
    ASSERT_NE(f, nullptr) << k.what;
    EXPECT_EQ(read_all(f), k.text) << k.what;
    EXPECT_EQ(dos::ferror(f), 0) << k.what;
    EXPECT_EQ(dos::fclose(f), 0) << k.what;

    // Mode "rb" must give back every byte, CRs, Ctrl-Z and what follows it included, and report
    // the end only at the real end of the file.
    dos::Stream* raw = dos::fopen("C:\\T.TXT", "rb");
    ASSERT_NE(raw, nullptr) << k.what;
    EXPECT_EQ(read_all(raw), k.on_disk) << k.what << " (raw)";
    EXPECT_EQ(dos::fclose(raw), 0);

    // A text copy, character by character, as a profile is copied.
    dos::Stream* in = dos::fopen("C:\\T.TXT", "r");
    dos::Stream* out = dos::fopen("C:\\COPY.TXT", "w");
    ASSERT_TRUE(in && out) << k.what;
    // fputc returns the character given, not the number of bytes stored, so an LF that goes out as
    // two bytes still returns '\n'.
    for (int ch; (ch = dos::fgetc(in)) != dos::EOF_;) ASSERT_EQ(dos::fputc(ch, out), ch);
    EXPECT_EQ(dos::fclose(in), 0);
    EXPECT_EQ(dos::fclose(out), 0);
    EXPECT_EQ(file_bytes(c("COPY.TXT")), k.copied) << k.what << " (copied)";
  }
}

// One file and the results of successive fgets calls on it, all with the same limit n. As in C, n
// counts the closing zero byte, so n = 4 stores at most 3 characters.
struct LineCase {
  const char* what;
  std::string on_disk;
  int n;
  std::vector<std::optional<std::string>> lines;  // each fgets in turn; nullopt for a null result
};

TEST_F(TextStreams, LineReadWithALengthLimit) {
  // With n = 4, "abcdef\r\n" comes as "abc", "def" and then "\n" alone, because the LF did not fit
  // in the second piece. With n = 3, "ab" already fills the buffer, so its LF is likewise a piece
  // of its own. A limit of one gives an empty string, not null, and takes nothing from the file.
  const LineCase cases[] = {
      {"lines shorter than the limit", "ab\r\ncd\r\n", 10, {"ab\n", "cd\n", std::nullopt}},
      {"a long line in pieces", "abcdef\r\n", 4, {"abc", "def", "\n", std::nullopt}},
      {"limit meets the line end", "ab\r\ncd\r\n", 3, {"ab", "\n", "cd", "\n", std::nullopt}},
      {"last line without line feed", "ab\nc", 10, {"ab\n", "c", std::nullopt}},
      {"CR inside the line", "1\r2,3\r\n", 80, {"12,3\n", std::nullopt}},
      {"Ctrl-Z inside a line", "line\x1arest\r\n", 80, {"line", std::nullopt, std::nullopt}},
      {"Ctrl-Z at the start",
       "\x1a"
       "ab\r\n",
       80,
       {std::nullopt}},
      {"empty file", "", 80, {std::nullopt, std::nullopt}},
      {"limit of one stores only the end", "xy", 1, {"", ""}},
  };
  for (const auto& k : cases) {
    put_file(c("L.TXT"), k.on_disk);
    dos::Stream* f = dos::fopen("C:\\L.TXT", "r");
    ASSERT_NE(f, nullptr) << k.what;
    for (std::size_t i = 0; i < k.lines.size(); ++i) {
      char buf[100];
      // The '#' filling makes stray writes visible. The buffer is larger than the greatest limit,
      // 80, so the byte after the closing zero can always be looked at.
      std::fill(std::begin(buf), std::end(buf), '#');
      char* r = dos::fgets(buf, k.n, f);
      if (k.lines[i]) {
        EXPECT_EQ(r, buf) << k.what << ", read " << i;
        // On a null result the buffer holds only '#' with no zero byte, so it must not be read as
        // a string.
        if (r) {
          EXPECT_EQ(std::string(buf), *k.lines[i]) << k.what << ", read " << i;
          EXPECT_EQ(buf[std::string(buf).size() + 1], '#') << "written past the line";
        }
      } else {
        EXPECT_EQ(r, nullptr) << k.what << ", read " << i;
        EXPECT_EQ(buf[0], '#') << k.what << ": the buffer was touched at the end";
      }
    }
    dos::fclose(f);
  }
  EXPECT_EQ(dos::fgets(nullptr, 10, nullptr), nullptr);
}

// One text, the mode it is written in and the bytes expected on disk. The text goes through fputs
// as a C string, so it cannot hold a zero byte.
struct WriteCase {
  const char* what;
  const char* mode;
  std::string written;
  std::string on_disk;
};

TEST_F(TextStreams, WritingTurnsLineFeedsIntoCrLf) {
  const std::string big(10000, 'q');
  const WriteCase cases[] = {
      {"lines", "w", "a\nb\n", "a\r\nb\r\n"},
      {"no line end", "w", "no end", "no end"},
      {"an empty line", "w", "\n", "\r\n"},
      {"a CR given is kept", "w", "a\r\n", "a\r\r\n"},
      {"Ctrl-Z is an ordinary byte to the writer", "w", "\x1a\n", "\x1a\r\n"},
      {"bytes above 127", "wt", "\xe9\xff\n", "\xe9\xff\r\n"},
      {"raw", "wb", "a\nb\r\n", "a\nb\r\n"},
      {"nothing", "w", "", ""},
      {"more than a buffer", "w", big + "\n" + big, big + "\r\n" + big},
  };
  for (const auto& k : cases) {
    put_file(c("OUT.TXT"), "an older and longer content than any case writes... ");
    // The path is in lower case while the file on disk is OUT.TXT: the open has to find the
    // existing name without regard to case and empty that file, not make a second one beside it.
    dos::Stream* f = dos::fopen("c:\\out.txt", k.mode);
    ASSERT_NE(f, nullptr) << k.what;
    EXPECT_EQ(dos::fputs(k.written.c_str(), f), 0) << k.what;
    EXPECT_EQ(dos::ferror(f), 0) << k.what;
    EXPECT_EQ(dos::fclose(f), 0) << k.what;
    EXPECT_EQ(file_bytes(c("OUT.TXT")), k.on_disk) << k.what;
  }
  EXPECT_EQ(dostest::exists(c("out.txt")), false) << "the existing OUT.TXT is the one written";
}

TEST_F(TextStreams, CharactersAndFormattedWrites) {
  dos::Stream* f = dos::fopen("C:\\COMBINED.DTA", "w");
  ASSERT_NE(f, nullptr);
  // The count is that of the characters formatted, before line ends are widened: "14,2,0,4,6" and
  // the LF make 11, though 12 bytes reach the disk.
  EXPECT_EQ(dos::fprintf(f, "%d%c%d%c%d%c%d%c%d%c", 14, ',', 2, ',', 0, ',', 4, ',', 6, '\n'), 11);
  EXPECT_EQ(dos::fprintf(f, "%d%c%d%c", -3, ',', 7, '\n'), 5);
  EXPECT_EQ(dos::fputc('x', f), 'x');
  // Byte 255 must come back as 255 and not as a negative number that a caller could take for a
  // failure.
  EXPECT_EQ(dos::fputc(0xff, f), 0xff);
  EXPECT_EQ(dos::fputc('\n', f), '\n');
  const std::string big(3000, 'w');
  // 3000 + 1 + 3000 + 1 characters: a result this long must not be cut to the size of some fixed
  // formatting buffer.
  EXPECT_EQ(dos::fprintf(f, "%s|%s\n", big.c_str(), big.c_str()), 6002);
  EXPECT_EQ(dos::fclose(f), 0);
  EXPECT_EQ(file_bytes(c("COMBINED.DTA")),
            "14,2,0,4,6\r\n-3,7\r\nx\xff\r\n" + big + "|" + big + "\r\n");
}

TEST_F(TextStreams, WrittenLinesReadBackWithLineReads) {
  dos::Stream* w = dos::fopen("C:\\R.TXT", "w");
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 5000; ++i) dos::fprintf(w, "%d,%d\n", i, -i);
  ASSERT_EQ(dos::fclose(w), 0);
  dos::Stream* r = dos::fopen("C:\\R.TXT", "r");
  ASSERT_NE(r, nullptr);
  // The longest line, "4999,-4999" with its LF, has 11 characters, so 19 bytes hold each line in
  // one piece and one read matches one line.
  char line[19];
  int i = 0;
  for (; dos::fgets(line, sizeof line, r); ++i)
    ASSERT_EQ(std::string(line), std::to_string(i) + "," + std::to_string(-i) + "\n");
  // The loop also ends if a read fails early; the count shows that no line is missing.
  EXPECT_EQ(i, 5000);
  dos::fclose(r);
}

// The DOS rules as they read one byte after the other: what a text stream must give.
std::string text_of(const std::string& on_disk) {
  std::string t;
  for (char c : on_disk) {
    // The Ctrl-Z itself is not part of the text, and nothing after it counts: "a\r\n\x1ab" gives
    // "a\n".
    if (c == '\x1a') break;
    if (c != '\r') t += c;
  }
  return t;
}

// Random files of CRs, LFs, Ctrl-Zs, zero bytes and letters, across many 4096-byte blocks (a CR
// at the end of a block, a Ctrl-Z at its start ...), read by characters and by lines of random
// limits: always what the byte-by-byte rules give.
TEST_F(TextStreams, BlocksReadAsTheBytesWouldBe) {
  // A fixed seed repeats the same files on each run with the same C library, so the round number
  // in a failure message is enough to find the file again.
  std::srand(7);
  // CR and LF stand in the table twice, so each makes up about a fifth of the bytes and many land
  // next to each other or at block ends. Ctrl-Z is left out, as it would end nearly every file
  // after a few bytes; every third round puts in a single one.
  const char alphabet[] = {'\r', '\n', 'a', 'b', '\0', '\r', '\n', 'x', ',', '1'};
  for (int round = 0; round < 60; ++round) {
    std::string on_disk;
    const std::size_t size = static_cast<std::size_t>(std::rand() % 20000);
    for (std::size_t i = 0; i < size; ++i) on_disk += alphabet[std::rand() % 10];
    // The size may be 0, and the remainder by 0 must not be taken.
    if (round % 3 == 0 && size > 0) on_disk[std::rand() % size] = '\x1a';
    // The first CR is at offset 4095, the last byte of the first block, with its LF at 4096 in the
    // next. The 'b's fill 4097 to 8190, so a CR ends the second block too, at 8191, and another CR
    // and the LF begin the third.
    if (round == 1) on_disk = std::string(4095, 'a') + "\r\n" + std::string(4094, 'b') + "\r\r\n";
    // The first block is nothing but CRs and gives no character at all, which must not be taken
    // for the end of the file. The Ctrl-Z stands at 8199, after "after" and the 'c's, and hides
    // the "z".
    if (round == 2)
      on_disk = std::string(4096, '\r') + "after\r\n" + std::string(4096, 'c') +
                "\x1a"
                "z";
    put_file(c("R.TXT"), on_disk);
    const std::string want = text_of(on_disk);

    dos::Stream* f = dos::fopen("C:\\R.TXT", "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), want) << "round " << round;
    dos::fclose(f);

    // Line reads of random limits give the same text, each piece ending at a line feed or full.
    f = dos::fopen("C:\\R.TXT", "r");
    std::string got;
    for (;;) {
      const int n = 1 + std::rand() % 40;
      char line[64];
      if (!dos::fgets(line, n, f)) break;
      // Zero bytes are read like any other: the piece's length is where the read stopped.
      std::size_t k = 0;
      // The expected piece is measured in want and not in the buffer, since strlen would stop at a
      // zero byte that was read. For want "ab\ncd" and n = 3 the count stops at 2, the limit; the
      // next piece starts on the LF, so the count stays 0 and the step below adds the LF itself.
      while (k + 1 < static_cast<std::size_t>(n) && got.size() + k < want.size() &&
             want[got.size() + k] != '\n')
        ++k;
      if (k + 1 < static_cast<std::size_t>(n) && got.size() + k < want.size()) ++k;  // the LF
      ASSERT_EQ(std::string(line, k), want.substr(got.size(), k)) << "round " << round;
      // The closing zero must stand right after the k bytes, which also shows that the read did
      // not go on past the limit or the LF.
      ASSERT_EQ(line[k], '\0');
      got += want.substr(got.size(), k);
      if (n == 1 && got.size() == want.size()) break;  // a limit of one reads nothing, ever
    }
    EXPECT_EQ(got, want) << "round " << round;
    EXPECT_EQ(dos::ferror(f), 0);
    dos::fclose(f);
  }
}

// Files of data-file lines ("123,-45" and CR LF) across several 65536-byte blocks, some lines
// with a CR of their own, a zero byte, a bare LF, or long, read in text and raw mode by fgetl
// and fgets turn about with random limits: the pieces are what the byte-by-byte rules give, the
// length fgetl gives is the stored text's as strlen measures it, nothing is stored past the end.
TEST_F(TextStreams, LineReadsOfDataLinesAcrossBlocks) {
  std::srand(13);
  for (int round = 0; round < 8; ++round) {
    // Rounds 3 and 7 are raw, the other six are text.
    const bool raw = round % 4 == 3;
    std::string on_disk;
    while (on_disk.size() < 200000) {
      // The line has at least 3 characters ("0,0"), so the remainders by its size below are never
      // by 0. It has at most 11, as in "32767,-9998", so with CR LF it fits the usual limit of 19
      // in one piece.
      std::string line = std::to_string(std::rand() % 32768) + "," +
                         std::to_string(-(std::rand() % 9999));
      // Nine lines in ten stay plain data lines; the four odd kinds share the rest.
      switch (std::rand() % 40) {
        case 0: line.insert(std::rand() % line.size(), "\r"); break;
        case 1: line.insert(std::rand() % line.size(), 1, '\0'); break;
        case 2: line += std::string(std::rand() % 30, 'x'); break;
        case 3: line += "\n"; break;  // a bare line feed before the CR LF
        default: break;
      }
      on_disk += line + (std::rand() % 50 == 0 ? "\n" : "\r\n");
    }
    put_file(c("D.DTA"), on_disk);
    // No Ctrl-Z is ever put into these files, so text and raw differ only in the CRs.
    const std::string want = raw ? on_disk : text_of(on_disk);
    dos::Stream* f = dos::fopen("C:\\D.DTA", raw ? "rb" : "r");
    ASSERT_NE(f, nullptr);
    std::string got;
    for (int read = 0;; ++read) {
      // The limit is 19 three times in four and otherwise 2 to 31. It is never 1, so each
      // successful read moves forward and the loop comes to an end; and line[k + 1] stays well
      // inside the 64 bytes.
      const int n = std::rand() % 4 == 0 ? 2 + std::rand() % 30 : 19;
      char line[64];
      std::fill(std::begin(line), std::end(line), '#');
      // Odd reads use fgetl and even ones fgets, on the same stream, so the two must share one
      // position. The pointer from fgets is turned into 0 or -1 so that a negative value means the
      // end for both.
      const int len = read % 2 ? dos::fgetl(line, n, f) : (dos::fgets(line, n, f) ? 0 : -1);
      if (len < 0) break;
      std::size_t k = 0;  // the piece the rules give: up to a line feed or n - 1 bytes
      while (k + 1 < static_cast<std::size_t>(n) && got.size() + k < want.size() &&
             want[got.size() + k] != '\n')
        ++k;
      if (k + 1 < static_cast<std::size_t>(n) && got.size() + k < want.size()) ++k;
      const std::string piece = want.substr(got.size(), k);
      ASSERT_EQ(std::string(line, k), piece) << "round " << round << ", read " << read;
      ASSERT_EQ(line[k], '\0');
      ASSERT_EQ(line[k + 1], '#') << "stored past the end";
      if (read % 2) {
        // The length stops at the first zero byte even when more was read: for the piece
        // "12\0,-5\n" the stream moves on by 7 characters but fgetl gives 2. A caller cannot use
        // it to count what was consumed.
        ASSERT_EQ(len, static_cast<int>(std::strlen(line))) << "round " << round;
      }
      got += piece;
    }
    EXPECT_EQ(got, want) << "round " << round;
    EXPECT_EQ(dos::ferror(f), 0);
    EXPECT_EQ(dos::fgetl(nullptr, 10, f), -1);
    dos::fclose(f);
  }
  EXPECT_EQ(dos::fgetl(nullptr, 10, nullptr), -1);
}

// Random texts written through every call, in text and raw mode: each line feed becomes CR LF
// in a text stream, nothing else changes, whatever the buffer boundaries.
TEST_F(TextStreams, WritesGatheredAsTheBytesWouldBe) {
  std::srand(11);
  for (int round = 0; round < 40; ++round) {
    const bool raw = round % 4 == 3;
    dos::Stream* f = dos::fopen("C:\\W.TXT", raw ? "wb" : "w");
    ASSERT_NE(f, nullptr);
    std::string written;
    while (written.size() < 30000) {
      std::string piece;
      // None of the ten characters is a zero byte, so fputs and %s carry the whole piece. A piece
      // may also be empty.
      for (int k = std::rand() % 300; k > 0; --k) piece += "ab\n\r,x1\nyz"[std::rand() % 10];
      if (round == 0) piece = std::string(4095, 'q') + "\n";  // a CR LF across the boundary
      switch (std::rand() % 3) {
        case 0: ASSERT_EQ(dos::fputs(piece.c_str(), f), 0); break;
        case 1:
          for (char ch : piece) ASSERT_EQ(dos::fputc(ch, f), static_cast<unsigned char>(ch));
          break;
        default:
          // The returned count takes in the number and one for the LF, but not the CR a text
          // stream adds.
          ASSERT_EQ(dos::fprintf(f, "%s%d%c", piece.c_str(), -round, '\n'),
                    static_cast<int>(piece.size() + std::to_string(-round).size() + 1));
          // What the format added behind the piece has to be in written as well, or the comparison
          // at the end would miss it.
          piece += std::to_string(-round) + "\n";
      }
      written += piece;
    }
    ASSERT_EQ(dos::fclose(f), 0);
    std::string want;
    // An LF gets its CR even when a CR already stands before it, so "\r\n" in the text becomes
    // "\r\r\n" on disk.
    for (char ch : written) want += !raw && ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(file_bytes(c("W.TXT")), want) << "round " << round;
  }
}

// Plain formats are written here, every other one by the C library: both as the C library
// writes them.
TEST_F(TextStreams, FormattedWritesAsTheCLibraryWritesThem) {
  // Raw mode leaves LFs alone, so the file can be compared directly with what snprintf produced.
  dos::Stream* f = dos::fopen("C:\\F.TXT", "wb");
  ASSERT_NE(f, nullptr);
  std::string want;
  char buf[256];
  // Takes the expected text by its length and not as a C string, because the "%c" of 0 below
  // produces a zero byte that counts as output.
  auto both = [&](int n, int expected_n) {
    EXPECT_EQ(n, expected_n);
    want += std::string(buf, static_cast<std::size_t>(expected_n));
  };
// The two calls may run in either order, but one touches only the file and the other only buf, and
// both are done before the lambda reads buf. The arguments are evaluated twice, so they must have
// no side effects.
#define BOTH(...) both(dos::fprintf(f, __VA_ARGS__), std::snprintf(buf, sizeof buf, __VA_ARGS__))
  BOTH("%d%c%d%c", 32767, ',', -32768, '\n');
  // INT_MIN has no positive counterpart in an int, so a hand-written conversion that simply
  // negates the number would go wrong here.
  BOTH("%d,%i;%u", INT_MIN, INT_MAX, UINT_MAX);
  BOTH("%ld %lu %lld %llu", LONG_MIN, ULONG_MAX, LLONG_MIN, ULLONG_MAX);
  BOTH("%c%s%c%c%d%c%d", '"', "C:\\DATA\\", '"', ',', 3, ',', 0);
  BOTH("100%% of %s", "it");
  BOTH("%5d|%-3d|%05d|%x|%o|%+d|%.2f|%e", 42, 7, -3, 255, 8, 9, 3.14159, 1.5);
  BOTH("%s", "");
  BOTH("no conversion at all");
  BOTH("%c", 0);
  // The length modifiers cut the values down: 70000 prints as 4464 and 300 as 44.
  BOTH("%hd %hhu", 70000, 300);
#undef BOTH
  EXPECT_EQ(dos::fclose(f), 0);
  EXPECT_EQ(file_bytes(c("F.TXT")), want);
}

TEST_F(TextStreams, OpeningModes) {
  put_file(c("A.TXT"), "one\r\n");
  dos::Stream* f = dos::fopen("C:\\A.TXT", "a");
  ASSERT_NE(f, nullptr);
  dos::fputs("two\n", f);
  EXPECT_EQ(dos::fclose(f), 0);
  EXPECT_EQ(file_bytes(c("A.TXT")), "one\r\ntwo\r\n");

  EXPECT_EQ(dos::fopen("C:\\MISSING.TXT", "r"), nullptr);
  EXPECT_FALSE(exists(c("MISSING.TXT")));
  // Modes for both reading and writing are refused along with unknown ones. The content is checked
  // each time because "w+" begins like "w": the mode has to be rejected before the file is
  // emptied.
  for (const char* bad : {"r+", "w+", "a+", "rb+", "x", "", "rw", "rz"}) {
    EXPECT_EQ(dos::fopen("C:\\A.TXT", bad), nullptr) << bad;
    EXPECT_EQ(file_bytes(c("A.TXT")), "one\r\ntwo\r\n") << bad;
  }
  EXPECT_EQ(dos::fopen("B:\\A.TXT", "r"), nullptr);  // drive not ready
  EXPECT_EQ(dos::fopen("B:\\A.TXT", "w"), nullptr);
  EXPECT_EQ(dos::fopen("C:\\", "r"), nullptr);  // a folder
  EXPECT_EQ(dos::fopen("C:\\", "w"), nullptr);
  EXPECT_EQ(dos::fopen("C:\\NODIR\\A.TXT", "w"), nullptr);
  EXPECT_EQ(dos::fopen("C:\\NEWDIR\\", "w"), nullptr);  // a folder name never becomes a file
  EXPECT_FALSE(exists(c("NEWDIR")));

  // A read-only file (the DOS attribute) is read but not written over.
  put_file(c("RO.TXT"), "keep");
  ASSERT_EQ(::chmod(c("RO.TXT").c_str(), 0444), 0);
  EXPECT_EQ(dos::fopen("C:\\RO.TXT", "w"), nullptr);
  EXPECT_EQ(dos::fopen("C:\\RO.TXT", "a"), nullptr);
  EXPECT_EQ(file_bytes(c("RO.TXT")), "keep");
  dos::Stream* ro = dos::fopen("C:\\RO.TXT", "r");
  ASSERT_NE(ro, nullptr);
  EXPECT_EQ(read_all(ro), "keep");
}

TEST_F(TextStreams, ReadingAndWritingTheWrongWayFailAndLoseNothing) {
  put_file(c("IN.TXT"), "in");
  dos::Stream* in = dos::fopen("C:\\IN.TXT", "r");
  dos::Stream* out = dos::fopen("C:\\OUT.TXT", "w");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(dos::fgetc(in), 'i');
  // The failed write sets the error mark but must not move the reading position, so the next
  // character is still 'n'.
  EXPECT_EQ(dos::fputc('x', in), dos::EOF_);
  EXPECT_NE(dos::ferror(in), 0);
  EXPECT_EQ(dos::fgetc(in), 'n') << "the reader reads on";

  EXPECT_EQ(dos::fputs("before\n", out), 0);
  EXPECT_EQ(dos::fgetc(out), dos::EOF_);
  char line[10];
  EXPECT_EQ(dos::fgets(line, sizeof line, out), nullptr);
  EXPECT_NE(dos::ferror(out), 0);
  EXPECT_EQ(dos::fputs("after\n", out), 0) << "the writer writes on";
  // The error mark left by the failed reads does not make the close fail: EOF_ from fclose stands
  // for lost output, not for any earlier error.
  EXPECT_EQ(dos::fclose(out), 0) << "nothing written was lost";
  EXPECT_EQ(file_bytes(c("OUT.TXT")), "before\r\nafter\r\n");
  EXPECT_EQ(file_bytes(c("IN.TXT")), "in");
}

TEST_F(TextStreams, CloseAndCloseAll) {
  dos::Stream* f = dos::fopen("C:\\ONE.TXT", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos::fclose(f), 0);
  // Unlike in the C library, where using a closed stream is undefined, the old pointer must still
  // be recognised and answered with EOF_.
  EXPECT_EQ(dos::fclose(f), dos::EOF_) << "a stream closed twice";
  EXPECT_EQ(dos::fputc('x', f), dos::EOF_) << "a closed stream written";
  EXPECT_EQ(dos::fgetc(f), dos::EOF_);
  EXPECT_EQ(dos::fclose(nullptr), dos::EOF_);

  // With nothing open the count is 0, so the 3 further down comes from the streams opened here
  // alone.
  EXPECT_EQ(dos::fcloseall(), 0);
  put_file(c("IN.TXT"), "in");
  dos::Stream* in = dos::fopen("C:\\IN.TXT", "r");
  dos::Stream* w1 = dos::fopen("C:\\W1.TXT", "w");
  dos::Stream* w2 = dos::fopen("C:\\W2.TXT", "w");
  ASSERT_TRUE(in && w1 && w2);
  dos::fputs("first\n", w1);
  dos::fputs("second", w2);
  EXPECT_EQ(file_bytes(c("W1.TXT")), "") << "small writes wait in the buffer";
  // The result is the number of streams closed, the reader included, and both writers' buffers
  // reach the disk on the way.
  EXPECT_EQ(dos::fcloseall(), 3);
  EXPECT_EQ(file_bytes(c("W1.TXT")), "first\r\n");
  EXPECT_EQ(file_bytes(c("W2.TXT")), "second");
  EXPECT_EQ(dos::fclose(w1), dos::EOF_) << "already closed by fcloseall";
  EXPECT_EQ(dos::fcloseall(), 0);
}

TEST_F(TextStreams, AFullDiskIsReported) {
  // Small writes wait in the buffer: the loss shows at the close.
  dos::Stream* f = dos::fopen("/dev/full", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos::fputs("14,2,0,4,6\n", f), 0);
  EXPECT_EQ(dos::fclose(f), dos::EOF_);

  // More than a buffer: the write itself fails, and every write after it.
  f = dos::fopen("/dev/full", "w");
  ASSERT_NE(f, nullptr);
  const std::string big(10000, 'x');
  // 10000 bytes do not fit in the buffer, so part of them must go out during the call and the
  // failure shows at once.
  EXPECT_EQ(dos::fputs(big.c_str(), f), dos::EOF_);
  EXPECT_NE(dos::ferror(f), 0);
  EXPECT_LT(dos::fprintf(f, "%d\n", 1), 0);
  EXPECT_EQ(dos::fputc('y', f), dos::EOF_);
  EXPECT_EQ(dos::fclose(f), dos::EOF_);

  f = dos::fopen("/dev/full", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos::fprintf(f, "%s", big.c_str()), -1);
  EXPECT_NE(dos::ferror(f), 0);

  // This stream is healthy and its pointer is not kept; fcloseall has to find it, and has to write
  // it out although the other open stream has failed.
  dos::fputs("x", dos::fopen("C:\\OK.TXT", "w"));
  EXPECT_EQ(dos::fcloseall(), dos::EOF_) << "one of the streams lost its data";
  EXPECT_EQ(file_bytes(c("OK.TXT")), "x");
}

TEST_F(DosFiles, RemoveDeletesFilesOnly) {
  put_file(c("old.dta"), "x");
  EXPECT_EQ(dos::remove("C:\\OLD.DTA"), 0);
  EXPECT_FALSE(exists(c("old.dta")));
  EXPECT_EQ(dos::remove("C:\\OLD.DTA"), -1);
  EXPECT_EQ(dos::remove("C:\\"), -1);
  EXPECT_EQ(dos::remove("B:\\OLD.DTA"), -1);
  ASSERT_EQ(::mkdir(c("DIR").c_str(), 0755), 0);
  EXPECT_EQ(dos::remove("C:\\DIR"), -1);
  EXPECT_TRUE(exists(c("DIR")));
  put_file(c("RO.DTA"), "x");
  // POSIX lets a read-only file be deleted when its folder is writable, so the refusal has to come
  // from the DOS layer checking the file's mode.
  ASSERT_EQ(::chmod(c("RO.DTA").c_str(), 0444), 0);
  EXPECT_EQ(dos::remove("C:\\RO.DTA"), -1) << "a read-only file";
  EXPECT_TRUE(exists(c("RO.DTA")));
}

TEST_F(DosFiles, RenameReplacesAnExistingTargetInOneStep) {
  put_file(c("temps.dta"), "new");
  put_file(c("combined.dta"), "the old and longer one");
  struct stat before;
  ASSERT_EQ(::stat(c("temps.dta").c_str(), &before), 0);
  EXPECT_EQ(dos::rename("C:\\TEMPS.DTA", "C:\\COMBINED.DTA"), 0);
  // The source name is gone, and the target keeps the lower-case spelling it had on disk instead
  // of the one in the call.
  EXPECT_EQ(names_in(c()), (std::set<std::string>{"combined.dta"}));
  EXPECT_EQ(file_bytes(c("combined.dta")), "new");
  struct stat after;
  ASSERT_EQ(::stat(c("combined.dta").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file itself takes the name, it is not copied";

  EXPECT_EQ(dos::rename("C:\\TEMPS.DTA", "C:\\COMBINED.DTA"), -1) << "no source";
  // A rename without a source must fail before it touches the target.
  EXPECT_EQ(file_bytes(c("combined.dta")), "new");

  put_file(c("X.DTA"), "x");
  EXPECT_EQ(dos::rename("C:\\X.DTA", "C:\\Y.DTA"), 0);
  EXPECT_EQ(file_bytes(c("Y.DTA")), "x");
  EXPECT_EQ(dos::rename("C:\\Y.DTA", "B:\\Y.DTA"), -1);

  // As with deleting, POSIX rename would replace a read-only target, so this rule too must be
  // enforced before the system call; both files stay as they were.
  ASSERT_EQ(::chmod(c("combined.dta").c_str(), 0444), 0);
  EXPECT_EQ(dos::rename("C:\\Y.DTA", "C:\\COMBINED.DTA"), -1) << "a read-only target";
  EXPECT_EQ(file_bytes(c("combined.dta")), "new");
  EXPECT_EQ(file_bytes(c("Y.DTA")), "x");
}

}  // namespace
