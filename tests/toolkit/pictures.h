// Small helpers for drawing tests: repeated glyphs.
#pragma once
#include <string>

namespace tallix_test {

inline std::string times(const std::string& glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}

}  // namespace tallix_test
