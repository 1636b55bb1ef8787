// A text laid out on printed pages: the heading with the survey's title and the page number, a
// blank line, the body; a form feed opens every page after the first. The help pages' advice of
// three or four questions to a page follows from a question's piece, which is never split when it
// fits on a page.
#include <cstdio>
#include <cstring>

#include "REPORT.h"

namespace {

struct pager {
  const viewtext* vt;
  void (*put)(const char*, void*);
  void* ctx;
  long page;
  int used;
};

void putline(pager* pg, const char* cp) {
  char u[RPTLINE * 3 + 2];
  fmtutf8(cp, u, sizeof u - 1);
  std::size_t n = std::strlen(u);
  u[n] = '\n';
  u[n + 1] = '\0';
  pg->put(u, pg->ctx);
}

void newpage(pager* pg) {
  char head[RPTLINE], num[32];
  if (pg->page > 0) pg->put("\f", pg->ctx);
  ++pg->page;
  std::snprintf(num, sizeof num, "Page %ld", pg->page);
  int nl = static_cast<int>(std::strlen(num));
  int room = RPTWIDTH - nl - 2;
  std::snprintf(head, sizeof head, "%-*.*s  %s", room, room, pg->vt->title, num);
  putline(pg, head);
  putline(pg, "");
  pg->used = 0;
}

}  // namespace

long pages(const viewtext* vt, void (*put)(const char*, void*), void* ctx) {
  pager pg = {vt, put, ctx, 0, 0};
  char line[RPTLINE];
  for (long n = 0; n < vt->n; ++n) {
    long len = vt->piece ? vt->piece(n) : 0;
    if (pg.page == 0) newpage(&pg);
    else if (len > PAGEBODY - pg.used && len <= PAGEBODY) newpage(&pg);
    else if (pg.used == PAGEBODY) newpage(&pg);
    vt->line(n, line);
    putline(&pg, line);
    ++pg.used;
  }
  if (pg.page == 0) newpage(&pg);
  return pg.page;
}
