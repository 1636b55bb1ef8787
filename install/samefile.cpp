// Whether two DOS paths name one and the same file, as when the installer is started from the
// folder it installs into: copying a file onto itself would empty it.
#include <filesystem>
#include <system_error>

#include "INSTALL.h"
#include "dosfile.h"

int samefile(const char* a, const char* b)
{
  std::string ha = dos::host_path(a), hb = dos::host_path(b);
  if (ha.empty() || hb.empty()) return 0;
  std::error_code ec;
  return std::filesystem::equivalent(ha, hb, ec) && !ec;
}
