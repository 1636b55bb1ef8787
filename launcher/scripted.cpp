// The launcher's commands for scripts, without screens, on the package folder's surveys:
//   tallix report NAME [--force]                the five files of "Send Rept. to Disk"
//   tallix import NAME FILE.csv [--good-rows]   responses from a file
//   tallix check [NAME]                         the start-up checks, on one survey or all
// Each takes the survey's lock; what it did goes to standard output, what is wrong to standard
// error, one line; the exit status is 0 when all is well or was mended, 1 when not.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "BATCH.h"
#include "TALLIX.h"

namespace {

void toout(const char* line, void*) { std::printf("%s\n", line); }
void toerr(const char* line, void*) { say("%s", line); }

// The words after the subcommand's name: those that are not options, and the options known.
bool words(const Launch& how, const char* cmd, const char* option, bool* given, const char** w,
           int want, int least, const char* usage) {
  int n = 0;
  *given = false;
  for (int i = 0; i < how.nwords; ++i) {
    const char* a = how.words[i];
    if (option && std::strcmp(a, option) == 0) *given = true;
    else if (a[0] == '-' && a[1] == '-') {
      say("%s: there is no option %s (%s)", cmd, a, usage);
      return false;
    } else if (n < want) w[n++] = a;
    else {
      say("%s: one word too many: %s (%s)", cmd, a, usage);
      return false;
    }
  }
  if (n < least) {
    say("%s: %s", cmd, usage);
    return false;
  }
  for (int i = n; i < want; ++i) w[i] = nullptr;
  return true;
}

std::string dir(const Launch& how) { return how.folder + "/"; }

// The subcommands work on the folder as it is: they never make it.
bool folderthere(const Launch& how) {
  struct stat st;
  if (::stat(how.folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  say("there is no package folder %s", how.folder.c_str());
  return false;
}

}  // namespace

int runreport(const Launch& how) {
  const char* w[1];
  bool force;
  if (!words(how, "report", "--force", &force, w, 1, 1, "tallix report NAME [--force]")) return 1;
  if (!folderthere(how)) return 1;
  char err[BATCHLINE];
  int st = batchreport(dir(how).c_str(), w[0], force, toout, nullptr, err);
  if (err[0]) say("%s", err);
  return st;
}

int runimport(const Launch& how) {
  const char* w[2];
  bool good;
  if (!words(how, "import", "--good-rows", &good, w, 2, 2,
             "tallix import NAME FILE.csv [--good-rows]"))
    return 1;
  if (!folderthere(how)) return 1;
  char out[BATCHLINE], err[BATCHLINE];
  int st = batchimport(dir(how).c_str(), w[0], w[1], good, toerr, nullptr, out, err);
  if (out[0]) std::printf("%s\n", out);
  if (err[0]) say("%s", err);
  return st;
}

int runcheck(const Launch& how) {
  const char* w[1];
  bool none;
  if (!words(how, "check", nullptr, &none, w, 1, 0, "tallix check [NAME]")) return 1;
  if (!folderthere(how)) return 1;
  char err[BATCHLINE];
  int st = batchcheck(dir(how).c_str(), w[0], toout, nullptr, err);
  std::fflush(stdout);
  if (err[0]) say("%s", err);
  return st;
}
