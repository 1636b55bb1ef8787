// Whether a file is there, in the three senses the programs ask it (dosfile.h).
#include <sys/stat.h>

#include <string>

#include "dosfile.h"

namespace dos {

bool readable(const char* path) {
  Stream* f = fopen(path, "r");
  if (!f) return false;
  fclose(f);
  return true;
}

bool exists(const char* path) {
  std::string host = host_path(path);
  struct stat st;
  return !host.empty() && ::stat(host.c_str(), &st) == 0;
}

bool taken(const char* path) {
  std::string host = host_path(path);
  struct stat st;
  return !host.empty() && ::lstat(host.c_str(), &st) == 0;
}

}  // namespace dos
