// NAME.RPT: the report as text, page for page as "Print a Report" prints it (UTF-8, DOS line
// ends, a form feed between pages); NAME.XTB likewise for a cross-tabulation.
#include "REPORT.h"

static void putpiece(const char* utf8, void* ctx) {
  dos::fputs(utf8, static_cast<dos::Stream*>(ctx));
}

static bool pagesbody(dos::Stream* f, void* vt) {
  pages(static_cast<const viewtext*>(vt), putpiece, f);
  return true;
}

bool exportrpt(const char* path, char (&why)[WHYLEN]) { return exportxtb(path, rptview(), why); }

bool exportxtb(const char* path, const viewtext* vt, char (&why)[WHYLEN]) {
  return putfile(path, pagesbody, const_cast<viewtext*>(vt), why);
}

void pututf8(dos::Stream* f, const char* cp, bool html, bool nl) {
  // the text made whole in UTF-8, then handed to the stream at once
  static char out[8192];
  char one[2] = {0, 0}, u[8];
  int k = 0;
  for (const char* p = cp; *p; ++p) {
    if (k + 8 >= (int)sizeof out) {
      out[k] = '\0';
      dos::fputs(out, f);
      k = 0;
    }
    const unsigned char c = static_cast<unsigned char>(*p);
    if (html && (c == '&' || c == '<' || c == '>' || c == '"')) {
      const char* e = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;";
      while (*e) out[k++] = *e++;
      continue;
    }
    if (c >= 0x20 && c < 0x7F) {  // a character of ASCII, as it is
      out[k++] = *p;
      continue;
    }
    one[0] = *p;
    fmtutf8(one, u, sizeof u);
    for (const char* q = u; *q;) out[k++] = *q++;
  }
  if (nl) out[k++] = '\n';
  out[k] = '\0';
  dos::fputs(out, f);
}
