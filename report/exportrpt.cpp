// NAME.RPT: the report as text, page for page as "Print a Report" prints it (UTF-8, DOS line
// ends, a form feed between pages); NAME.XTB likewise for a cross-tabulation.
#include "REPORT.h"

static void putpiece(const char* utf8, void* ctx) {
  dos::fputs(utf8, static_cast<dos::Stream*>(ctx));
}

static void pagesbody(dos::Stream* f, void* vt) {
  pages(static_cast<const viewtext*>(vt), putpiece, f);
}

bool exportrpt(const char* path, char (&why)[WHYLEN]) { return exportxtb(path, rptview(), why); }

bool exportxtb(const char* path, const viewtext* vt, char (&why)[WHYLEN]) {
  return putfile(path, pagesbody, const_cast<viewtext*>(vt), why);
}

void pututf8(dos::Stream* f, const char* cp, bool html, bool nl) {
  char one[2] = {0, 0}, u[8];
  for (const char* p = cp; *p; ++p) {
    if (html && (*p == '&' || *p == '<' || *p == '>' || *p == '"')) {
      dos::fputs(*p == '&' ? "&amp;" : *p == '<' ? "&lt;" : *p == '>' ? "&gt;" : "&quot;", f);
      continue;
    }
    one[0] = *p;
    fmtutf8(one, u, sizeof u);
    dos::fputs(u, f);
  }
  if (nl) dos::fputs("\n", f);
}
