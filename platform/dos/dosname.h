// DOS names compared as DOS compares them: the letters a to z count as A to Z, every other byte
// stands for itself. The one rule of the package for names found whatever their case (files,
// patterns, window classes, resources).
#pragma once
#include <cstddef>
#include <string_view>

namespace dos {

// The letter in capitals; any other byte as it is.
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether two names are the same name, the case of their letters aside.
constexpr bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// A path's last name, after its last backslash, slash or drive colon: "DEMO.DTA" of
// "C:\TALLIX\DEMO.DTA", for the messages that name a file without its folder.
constexpr const char* bare(const char* path) {
  const char* b = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') b = p + 1;
  return b;
}

}  // namespace dos
