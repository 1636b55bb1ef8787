// Helpers for screen tests: rows as UTF-8 text, cells with their attributes, extended keys, a
// temporary current folder, a program run in-process on the headless console, the lines of a
// text and its pieces between separators.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "screen.h"

namespace tallix_test {

// The UTF-8 text of columns `from` to `to` of a row (screen positions).
std::string row_text(const console::Screen& s, int row, int from = 1, int to = console::kCols);
// The same, with blanks at the end dropped.
std::string row_trimmed(const console::Screen& s, int row);
// The UTF-8 glyph of one cell.
std::string cell_text(const console::Screen& s, int col, int row);
// Whether `text` stands at (col,row), each of its cells with attribute `attr` (-1: any).
::testing::AssertionResult text_at(const console::Screen& s, int col, int row,
                                   const std::string& utf8text, int attr = -1);
::testing::AssertionResult cell_is(const console::Screen& s, int col, int row,
                                   const std::string& utf8glyph, int attr = -1);

// The two key bytes of an extended key: 0 and the scan code.
std::string ext(int scan);
// The key bytes of a character typed that code page 437 lacks, given in UTF-8 ("\u2013"): the
// wide key, as the terminal delivers it.
std::string wide(const std::string& utf8);

// Makes a fresh temporary folder and makes it the current folder; puts everything back after.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

// What a shell command writes to its standard output ("" when it cannot be started).
std::string command_output(const std::string& cmd);

// Runs `f` (a program's main, a dialogue) on a fresh headless console with `keys`: the exit
// status when the program ended, -1 when it was still waiting for a key after the last one, -2
// when `f` returned.
int on_console(const std::function<void()>& f, const std::string& keys);

// The CRC-32 of a host file's bytes (as zlib computes it), worked out here, apart from the
// programs; 0 for a file that cannot be read.
unsigned long file_crc(const std::string& path);

// The lines of a text, carriage returns dropped; a last line without its line feed counts.
std::vector<std::string> lines(const std::string& text);
// The pieces of `s` between the `sep`s: n separators give n + 1 pieces, empty ones included.
std::vector<std::string> split(const std::string& s, char sep);

}  // namespace tallix_test

#define EXPECT_ROW(screen, row, text) \
  EXPECT_EQ(::tallix_test::row_trimmed((screen), (row)), (text)) << "row " << (row)
#define EXPECT_TEXT(screen, col, row, text, attr) \
  EXPECT_TRUE(::tallix_test::text_at((screen), (col), (row), (text), (attr)))
#define EXPECT_CELL(screen, col, row, glyph, attr) \
  EXPECT_TRUE(::tallix_test::cell_is((screen), (col), (row), (glyph), (attr)))
