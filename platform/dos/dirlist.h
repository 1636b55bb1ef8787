// The files of a folder that match a DOS pattern such as "*.PRO", "DEMO.*", "~TX????.TMP" or
// "*.*", their names found whatever their case.
#pragma once
#include <string>
#include <vector>

namespace dos {

// The names of the ordinary files in the folder `dir` (a DOS path: "" or "." the current
// folder, "C:", "C:\DATA\", "\DATA") that match `pattern`, each as it stands on disk, in the order
// of their names with the case of the letters aside. A pattern is matched as DOS matches it,
// letters in any case: with a dot, its part before the last dot against the name's part before
// its last dot and its part after against the name's extension (a name without a dot has an
// empty extension); without a dot, against the whole name. "*" stands for any run of characters
// of its part, "?" for any one. A folder that is not there or cannot be read has no files.
std::vector<std::string> dirlist(const std::string& dir, const std::string& pattern);

// Whether a name matches a DOS pattern, as dirlist matches it.
bool dosmatch(const std::string& name, const std::string& pattern);

}  // namespace dos
