// NAME.RPT: the report as text, page for page as "Print a Report" prints it (UTF-8, DOS line
// ends, a form feed between pages); NAME.XTB likewise for a cross-tabulation.
#include <cstring>

#include "REPORT.h"

static textbuf* pagesout;

static void putpiece(const char* utf8, void*) { tbput(pagesout, utf8); }

void pagestext(textbuf* t, const viewtext* vt) {
  pagesout = t;
  pages(vt, putpiece, nullptr);
  tbflush(t);
}

static bool pagesbody(dos::Stream* f, void* vt) {
  static textbuf t;
  t.f = f;
  t.hand = nullptr;
  t.n = 0;
  pagestext(&t, static_cast<const viewtext*>(vt));
  return true;
}

bool exportrpt(const char* path, char (&why)[WHYLEN]) { return exportxtb(path, rptview(), why); }

bool exportxtb(const char* path, const viewtext* vt, char (&why)[WHYLEN]) {
  return putfile(path, pagesbody, const_cast<viewtext*>(vt), why);
}

void tbflush(textbuf* t) {
  t->b[t->n] = '\0';
  if (t->hand) t->hand(t);
  else if (t->n > 0) dos::fputs(t->b, t->f);
  t->n = 0;
}

void tbput(textbuf* t, const char* s) {
  size_t len = std::strlen(s);
  if (t->n + len < sizeof t->b) {  // the most: a piece that fits
    std::memcpy(t->b + t->n, s, len);
    t->n += static_cast<int>(len);
    return;
  }
  for (;;) {
    int room = static_cast<int>(sizeof t->b) - 1 - t->n;
    const char* z = static_cast<const char*>(std::memchr(s, '\0', static_cast<size_t>(room) + 1));
    if (z) {
      std::memcpy(t->b + t->n, s, static_cast<size_t>(z - s));
      t->n += static_cast<int>(z - s);
      return;
    }
    std::memcpy(t->b + t->n, s, static_cast<size_t>(room));
    t->n += room;
    s += room;
    tbflush(t);
  }
}

void tbutf8(textbuf* t, const char* cp, bool html) {
  const int cap = static_cast<int>(sizeof t->b);
  for (const char* p = cp; *p; ++p) {
    if (t->n + 8 >= cap) tbflush(t);
    const unsigned char c = static_cast<unsigned char>(*p);
    if (html && (c == '&' || c == '<' || c == '>' || c == '"')) {
      const char* e = c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;";
      while (*e) t->b[t->n++] = *e++;
      continue;
    }
    t->n += utf8char(c, t->b + t->n);
  }
}

void pututf8(dos::Stream* f, const char* cp, bool html, bool nl) {
  static textbuf t;  // the text made whole in UTF-8, then handed to the stream at once
  t.f = f;
  t.hand = nullptr;
  t.n = 0;
  tbutf8(&t, cp, html);
  if (nl) tbput(&t, "\n");
  tbflush(&t);
}
