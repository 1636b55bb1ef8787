// Whether two DOS paths name one and the same file, as when the installer is started from the
// folder it installs into: copying a file onto itself would empty it. A symbolic link at the
// second path is a file of its own, which a copy replaces, whatever it points at.
#include <filesystem>
#include <system_error>

#include "INSTALL.h"
#include "dosfile.h"

int samefile(const char* a, const char* b)
{
  std::string ha = dos::host_path(a), hb = dos::host_path(b);
  if (ha.empty() || hb.empty()) return 0;
  std::error_code ec;
  if (std::filesystem::is_symlink(hb, ec)) return 0;
  return std::filesystem::equivalent(ha, hb, ec) && !ec;
}
