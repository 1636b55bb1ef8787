// The printer: text handed to the Linux print system, as the DOS programs once wrote to PRN.
//
// The print command is the one in the environment variable TALLIX_PRINT when it is set (its
// words, split at blanks and tabs, the first the program: "lp -d office", "tee /tmp/page.txt"),
// given the text and nothing else, as it is the user's own; otherwise CUPS's `lp`, which prints
// on the default printer, with the job's title and the page set so that one page of the text
// (66 lines of at most 80 columns) is one sheet of A4 or of Letter on a printer with a PostScript
// or PDF driver (a raw queue takes the bytes as they are). It is run without a shell, the text on
// its standard input; what it writes to its standard output is dropped.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace dos {

// The longest reason a screen is given: two rows of a message with the words before it.
constexpr std::size_t WHYMAX = 120;

struct PrintResult {
  bool printed = false;  // the command took all the text and ended with status 0
  std::string why;       // otherwise: why there is no printer, at most WHYMAX characters
                         // ("there is no print command lp", "lp: Error - No default
                         // destination.", "the print command ended with status 1")
};

// Sends `text` (pages ready to print: their lines, form feeds between them) to the printer as
// the job `title` ("DEMO report"). When nothing was printed the caller can put the text in a
// file instead.
PrintResult print_text(const std::string& text, const std::string& title);

// The print command's own words ("lp", or those of TALLIX_PRINT), as a screen names it.
std::string print_command();

// Every word print_text gives the command, the program first.
std::vector<std::string> print_words(const std::string& title);

}  // namespace dos
