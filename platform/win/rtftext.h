// A document as plain text for a terminal: the manual WTALLIX.DOC, which is Rich Text, read as
// a word processor would show its words (paragraphs, line breaks, tabs, bullets, dashes and
// quotes, accented letters of code page 1252 and Unicode), without fonts, headers, footers or
// the document's description; each paragraph wrapped to the width, with its indents, centred
// where the document centres it, and a blank line where it leaves space. A file that is not
// Rich Text is shown as its lines (DOS line ends and the end-of-file byte dropped, bytes above
// 127 read as code page 1252).
#pragma once
#include <string>
#include <vector>

namespace win {

// The lines of the document in UTF-8, none wider than `width` characters.
std::vector<std::string> document_text(const std::string& bytes, int width);

}  // namespace win
