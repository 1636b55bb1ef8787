// A character typed that code page 437 cannot hold (the euro sign, a dash, a curly quote, an
// emoji) is no byte of the code page, so it reaches a DOS program as an extended key of its own:
// the key bytes 0 and kWideScan, then the character in UTF-8. The console's getch hands the
// program the 0 and the scan code, keeps the character for it (conio's widech and wideplain) and
// never passes its UTF-8 on as keys. No key of the PC keyboard has this scan code, so a program
// that does not look for it ignores it as it ignores any extended key it does not know.
#pragma once

namespace console {

constexpr int kWideScan = 0xFF;

}  // namespace console
