// The conio-style calls: each forwards to the screen model or the backend. The terminal is
// brought up to date only when a key is awaited and when the program ends.
#include "conio.h"

#include <cstdarg>
#include <cstdio>

#include "backend.h"
#include "cp437.h"
#include "finish.h"

using console::the_screen;

void gettextinfo(text_info* r) {
  const console::Screen& s = the_screen();
  r->winleft = static_cast<unsigned char>(s.winleft());
  r->wintop = static_cast<unsigned char>(s.wintop());
  r->winright = static_cast<unsigned char>(s.winright());
  r->winbottom = static_cast<unsigned char>(s.winbottom());
  r->attribute = s.attribute();
  r->normattr = 0x07;
  r->currmode = static_cast<unsigned char>(s.mode());
  r->screenheight = console::kRows;
  r->screenwidth = static_cast<unsigned char>(s.width());
  r->curx = static_cast<unsigned char>(s.curx());
  r->cury = static_cast<unsigned char>(s.cury());
}

void textmode(int newmode) { the_screen().set_mode(newmode); }
void window(int left, int top, int right, int bottom) {
  the_screen().set_window(left, top, right, bottom);
}
void clrscr() { the_screen().clear(); }
void clreol() { the_screen().clear_to_eol(); }
void gotoxy(int x, int y) { the_screen().move(x, y); }
int wherex() { return the_screen().curx(); }
int wherey() { return the_screen().cury(); }
void textcolor(int newcolor) { the_screen().set_foreground(newcolor); }
void textbackground(int newcolor) { the_screen().set_background(newcolor); }
void textattr(int newattr) { the_screen().set_attribute(static_cast<std::uint8_t>(newattr)); }

int putch(int c) {
  if (the_screen().put(static_cast<std::uint8_t>(c))) console::display().bell();
  return c & 0xFF;
}

static bool onscreen(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && left <= right && top <= bottom && right <= the_screen().width() &&
         bottom <= console::kRows;
}

int gettext(int left, int top, int right, int bottom, void* destin) {
  if (!onscreen(left, top, right, bottom)) return 0;
  auto* out = static_cast<std::uint8_t*>(destin);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const console::Cell& cl = the_screen().at(c, r);
      *out++ = cl.ch;
      *out++ = cl.attr;
    }
  return 1;
}

int puttext(int left, int top, int right, int bottom, const void* source) {
  if (!onscreen(left, top, right, bottom)) return 0;
  const auto* in = static_cast<const std::uint8_t*>(source);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      console::Cell& cl = the_screen().at(c, r);
      cl.ch = *in++;
      cl.attr = *in++;
    }
  return 1;
}

int cputs(const char* str) {
  int last = 0;
  for (; *str; ++str) last = putch(static_cast<unsigned char>(*str));
  return last;
}

int cprintf(const char* format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  cputs(buf);
  return n;
}

int getch() {
  console::display().present(the_screen());
  return console::input().key();
}

long widech() { return static_cast<long>(console::input().wide()); }

const char* wideplain() { return console::plain_form(console::input().wide()); }

int getche() {
  int c = getch();
  putch(c);
  return c;
}

// Asking whether a key is there is waiting for one too: a program that polls the keyboard while it
// draws shows what it has drawn.
int kbhit() {
  console::display().present(the_screen());
  return console::input().key_waiting() ? 1 : 0;
}

int std_putc(int c) {
  if (the_screen().put(static_cast<std::uint8_t>(c), /*keep_attr=*/true)) console::display().bell();
  return c & 0xFF;
}

int std_puts(const char* str) {
  for (; *str; ++str) std_putc(static_cast<unsigned char>(*str));
  return 0;
}

void dos_exit(int status) { console::end_program(status); }

int int86(int intno, REGS* inregs, REGS* outregs) {
  // Video BIOS, set cursor shape: CH is the start scan line (bit 5 hides), CL the end line.
  if (intno == 0x10 && inregs->h.ah == 0x01)
    the_screen().set_cursor_shape(console::CursorShape{inregs->h.ch, inregs->h.cl});
  *outregs = *inregs;
  return outregs->x.ax;
}
