// DOS paths and drive letters on the host: where each drive lies, and the host path of a DOS
// path, its names found whatever their case.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "dosfile.h"
#include "dosname.h"

extern char** environ;

namespace dos {

namespace {

constexpr std::string_view drive_variable = "TALLIX_DRIVE_";

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_separator(char c) { return c == '\\' || c == '/'; }

// A folder without the slashes at its end ("/" stays "/"), so that names join with one slash.
std::string folder(std::string f) {
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  return f;
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The name under which `name` stands in the folder `dir` ("" for the current folder): the name
// itself when it exists as spelt, else the one entry that differs from it only in case (the first
// in byte order should several do), else nothing.
std::optional<std::string> found_name(const std::string& dir, const std::string& name) {
  if (name == "." || name == "..") return name;
  struct stat st;
  if (::lstat(join(dir, name).c_str(), &st) == 0) return name;
  if (errno == ENAMETOOLONG) return std::nullopt;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(d.get())) {
    std::string_view n = e->d_name;
    if (same_name(n, name) && (!best || n < *best)) best = std::string(n);
  }
  return best;
}

// The folder of the running program, as /proc/self/exe names it when first asked: where the
// program was started from stays its drive A: while it runs.
std::string find_program_folder() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return "";
    if (static_cast<std::size_t>(n) < buf.size()) {
      std::string exe(buf.data(), static_cast<std::size_t>(n));
      std::size_t slash = exe.rfind('/');
      if (slash == std::string::npos) return "";
      return slash == 0 ? "/" : exe.substr(0, slash);
    }
    if (buf.size() >= (1u << 20)) return "";
    buf.resize(buf.size() * 2);
  }
}

const std::string& program_folder() {
  static const std::string dir = find_program_folder();
  return dir;
}

std::string home_folder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  std::vector<char> buf(16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "";
}

}  // namespace

DriveMap drives_from(const std::map<std::string, std::string>& env, const std::string& program_dir,
                     const std::string& home) {
  DriveMap m;
  if (!program_dir.empty()) m.folders['A'] = folder(program_dir);
  if (!home.empty()) m.folders['C'] = folder(home);
  for (const auto& [name, value] : env) {
    // TALLIX_DRIVE_<letter>, the letter in upper case; an empty value takes the letter away.
    if (name.size() != drive_variable.size() + 1 || !name.starts_with(drive_variable)) continue;
    char l = name.back();
    if (l < 'A' || l > 'Z') continue;
    if (value.empty()) m.folders.erase(l);
    else m.folders[l] = folder(value);
  }
  return m;
}

// Made afresh from the environment at every call, so that a change of TALLIX_DRIVE_<letter> or
// HOME counts from the next file opened; the reference stays valid, its contents follow.
const DriveMap& drives() {
  static DriveMap current;
  try {
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
      std::string_view v = *e;
      if (!v.starts_with(drive_variable)) continue;
      std::size_t eq = v.find('=');
      if (eq == std::string_view::npos) continue;
      env[std::string(v.substr(0, eq))] = std::string(v.substr(eq + 1));
    }
    current = drives_from(env, program_folder(), home_folder());
  } catch (...) {
    // Out of memory: the last map stays.
  }
  return current;
}

std::string host_path(const std::string& dospath, const DriveMap& map) {
  try {
    const std::size_t n = dospath.size();
    if (n == 0) return "";
    std::string out;
    std::size_t pos = 0;
    if (dospath[0] == '/') {
      out = "/";  // a host path
    } else if (n >= 2 && is_letter(dospath[0]) && dospath[1] == ':') {
      // "A:\X" and "A:X" alike: a drive's current folder is its top folder.
      auto it = map.folders.find(upper(dospath[0]));
      if (it == map.folders.end() || it->second.empty()) return "";
      out = it->second;
      pos = 2;
    } else if (dospath[0] == '\\') {
      auto it = map.folders.find('C');
      if (it == map.folders.end() || it->second.empty()) return "";
      out = it->second;
    }
    // Otherwise a name relative to the current folder: `out` stays empty, and names join to it
    // without a leading slash.

    bool exists = true;  // while every folder so far exists, names are looked up in it
    bool any = false;
    while (pos < n) {
      std::size_t end = pos;
      while (end < n && !is_separator(dospath[end])) ++end;
      std::string name = dospath.substr(pos, end - pos);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!name.empty()) {
        if (exists) {
          if (auto got = found_name(out, name)) name = *got;
          else exists = false;  // a new name, made as given; nothing below it exists either
        }
        out = join(out, name);
        any = true;
      }
      pos = end + 1;
    }
    // A path that ends in a separator names a folder: the slash stays, so that a file is never
    // made in its place.
    if (any && is_separator(dospath[n - 1])) out += '/';
    return out;
  } catch (...) {
    return "";
  }
}

std::string host_path(const std::string& dospath) { return host_path(dospath, drives()); }

}  // namespace dos
