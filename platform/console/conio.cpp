// The conio-style calls: each forwards to the screen model or the backend; cprintf makes the
// conversions drawn most itself. The terminal is brought up to date only when a key is awaited
// and when the program ends.
#include "conio.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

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

// A text written at the cursor as putch (or, keeping the cells' attributes, std_putc) writes it
// character by character, each bell rung.
static void drawtext(const char* str, std::size_t n, bool keep_attr) {
  for (int bells = the_screen().write(str, n, keep_attr); bells > 0; --bells)
    console::display().bell();
}

int cputs(const char* str) {
  const std::size_t n = std::strlen(str);
  drawtext(str, n, false);
  return n ? static_cast<unsigned char>(str[n - 1]) : 0;
}

namespace {

constexpr int kPrinted = 512;  // the room of cprintf's text, its end included

// cprintf's text as vsnprintf makes it, cut to kPrinted - 1 characters; `total` counts them all.
struct Printed {
  char buf[kPrinted];
  int total = 0;
  void put(const char* t, int n) {
    if (total < kPrinted - 1) std::memcpy(buf + total, t, std::min(n, kPrinted - 1 - total));
    total += n;
  }
  void pad(int n) {
    for (; n > 0; --n) put(" ", 1);
  }
  void field(const char* t, int n, int width, bool left) {
    if (!left) pad(width - n);
    put(t, n);
    if (left) pad(width - n);
  }
};

// The conversions the programs draw with most (%s and %d or %ld, with a '-', a width and for %s
// a precision, each as digits or *; %%) made here without the C library's stream machinery, as
// vsnprintf makes them. False for any other format, which vsnprintf then makes from a copy of
// the arguments.
bool printed(Printed& out, const char* f, va_list ap) {
  while (*f) {
    const char* plain = f;
    while (*f && *f != '%') ++f;
    out.put(plain, static_cast<int>(f - plain));
    if (!*f) break;
    ++f;
    if (*f == '%') {
      out.put(f++, 1);
      continue;
    }
    bool left = false;
    for (; *f == '-'; ++f) left = true;
    if (*f == '0' || *f == '+' || *f == ' ' || *f == '#' || *f == '\'') return false;
    int width = 0, prec = -1;
    if (*f == '*') {
      width = va_arg(ap, int);
      if (width < 0) left = true, width = -width;
      ++f;
    } else {
      for (; *f >= '0' && *f <= '9'; ++f) {
        if (width > 100000) return false;
        width = width * 10 + (*f - '0');
      }
    }
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        prec = va_arg(ap, int);
        if (prec < 0) prec = -1;
        ++f;
      } else {
        for (prec = 0; *f >= '0' && *f <= '9'; ++f) {
          if (prec > 100000) return false;
          prec = prec * 10 + (*f - '0');
        }
      }
    }
    bool islong = *f == 'l';
    if (islong) ++f;
    if (*f == 's' && !islong) {
      const char* t = va_arg(ap, const char*);
      if (!t) return false;
      std::size_t n = prec < 0 ? std::strlen(t) : strnlen(t, static_cast<std::size_t>(prec));
      if (n > static_cast<std::size_t>(kPrinted) * 4) return false;
      out.field(t, static_cast<int>(n), width, left);
    } else if (*f == 'd' && prec < 0) {
      long v = islong ? va_arg(ap, long) : va_arg(ap, int);
      char digits[24];
      auto r = std::to_chars(digits, digits + sizeof digits, v);
      out.field(digits, static_cast<int>(r.ptr - digits), width, left);
    } else {
      return false;
    }
    ++f;
  }
  out.buf[std::min(out.total, kPrinted - 1)] = '\0';
  return true;
}

}  // namespace

int cprintf(const char* format, ...) {
  Printed out;
  va_list ap, again;
  va_start(ap, format);
  va_copy(again, ap);
  if (!printed(out, format, ap)) out.total = std::vsnprintf(out.buf, sizeof out.buf, format, again);
  va_end(again);
  va_end(ap);
  drawtext(out.buf, std::strlen(out.buf), false);
  return out.total;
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
  drawtext(str, std::strlen(str), /*keep_attr=*/true);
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
