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
  // a cell is its character and then its attribute, as in the block: a row at a time
  auto* out = static_cast<std::uint8_t*>(destin);
  const std::size_t row = 2 * static_cast<std::size_t>(right - left + 1);
  for (int r = top; r <= bottom; ++r, out += row) std::memcpy(out, &the_screen().at(left, r), row);
  return 1;
}

int puttext(int left, int top, int right, int bottom, const void* source) {
  if (!onscreen(left, top, right, bottom)) return 0;
  const auto* in = static_cast<const std::uint8_t*>(source);
  const std::size_t row = 2 * static_cast<std::size_t>(right - left + 1);
  for (int r = top; r <= bottom; ++r, in += row) std::memcpy(&the_screen().at(left, r), in, row);
  return 1;
}

// The bells a text held, rung once it is drawn.
static void ring(int bells) {
  for (; bells > 0; --bells) console::display().bell();
}

// A text drawn as putch draws it character by character: a short one (most often just made by
// the caller) read a character at a time, the rest of a long one measured and drawn at once.
static std::size_t drawtext(const char* str, bool keep_attr) {
  console::Screen& s = the_screen();
  std::size_t n;
  int bells = s.write_text(str, 16, &n, keep_attr);
  if (str[n]) {
    const std::size_t more = std::strlen(str + n);
    bells += s.write(str + n, more, keep_attr);
    n += more;
  }
  ring(bells);
  return n;
}

int cputs(const char* str) {
  const std::size_t n = drawtext(str, false);
  return n ? static_cast<unsigned char>(str[n - 1]) : 0;
}

namespace {

constexpr int kPrinted = 512;  // the room of cprintf's text, its end included

// One conversion of a format, of the kinds the programs draw with most: %s, %d and %ld, with '-',
// a width and for %s a precision, each as digits or *; and %%.
struct Conversion {
  bool left = false, starwidth = false, starprec = false, islong = false;
  int width = 0, prec = -1;
  char kind = 0;
};

// The conversion after a '%' at `f`, `f` moved past it; false for any other kind.
bool conversion(const char*& f, Conversion& c) {
  c = Conversion{};
  if (!*f) return false;
  if (*f == '%') {
    c.kind = *f++;
    return true;
  }
  for (; *f == '-'; ++f) c.left = true;
  if (*f == '0' || *f == '+' || *f == ' ' || *f == '#' || *f == '\'') return false;
  if (*f == '*') {
    c.starwidth = true;
    ++f;
  } else {
    for (; *f >= '0' && *f <= '9'; ++f) {
      if (c.width > 100000) return false;
      c.width = c.width * 10 + (*f - '0');
    }
  }
  if (*f == '.') {
    ++f;
    if (*f == '*') {
      c.starprec = true;
      ++f;
    } else {
      for (c.prec = 0; *f >= '0' && *f <= '9'; ++f) {
        if (c.prec > 100000) return false;
        c.prec = c.prec * 10 + (*f - '0');
      }
    }
  }
  c.islong = *f == 'l';
  if (c.islong) ++f;
  if (!*f) return false;
  c.kind = *f++;
  return (c.kind == 's' && !c.islong) || (c.kind == 'd' && c.prec < 0 && !c.starprec);
}

// Whether every conversion of the format is one of those above.
bool ours(const char* f) {
  Conversion c;
  while (*f)
    if (*f++ == '%' && !conversion(f, c)) return false;
  return true;
}

// cprintf's text drawn piece by piece as vsnprintf would make it, cut to kPrinted - 1
// characters; `total` counts them all, `bells` the bells among those drawn.
struct Drawn {
  console::Screen& screen;
  int total = 0, bells = 0;
  void put(const char* t, int n) {
    const int k = std::min(n, kPrinted - 1 - total);
    if (k > 0) bells += screen.write(t, static_cast<std::size_t>(k));
    total += n;
  }
  void pad(int n) {
    static const char blanks[] = "                                ";
    for (; n > 0; n -= static_cast<int>(sizeof blanks - 1))
      put(blanks, std::min(n, static_cast<int>(sizeof blanks - 1)));
  }
  void field(const char* t, int n, int width, bool left) {
    if (!left) pad(width - n);
    put(t, n);
    if (left) pad(width - n);
  }
};

void draw(Drawn& out, const char* f, va_list ap) {
  while (*f) {
    const char* plain = f;
    while (*f && *f != '%') ++f;
    if (f > plain) out.put(plain, static_cast<int>(f - plain));
    if (!*f) break;
    Conversion c;
    conversion(++f, c);
    if (c.kind == '%') {
      out.put("%", 1);
      continue;
    }
    if (c.starwidth) {
      c.width = va_arg(ap, int);
      if (c.width < 0) c.left = true, c.width = -c.width;
    }
    if (c.starprec) c.prec = std::max(va_arg(ap, int), -1);
    if (c.kind == 's') {
      const char* t = va_arg(ap, const char*);
      if (!t) t = c.prec < 0 || c.prec >= 6 ? "(null)" : "";  // as the C library has it
      std::size_t n = c.prec < 0 ? std::strlen(t) : strnlen(t, static_cast<std::size_t>(c.prec));
      out.field(t, static_cast<int>(std::min<std::size_t>(n, 1u << 30)), c.width, c.left);
    } else {
      long v = c.islong ? va_arg(ap, long) : va_arg(ap, int);
      char digits[24];
      auto r = std::to_chars(digits, digits + sizeof digits, v);
      out.field(digits, static_cast<int>(r.ptr - digits), c.width, c.left);
    }
  }
}

}  // namespace

// The commonest formats are drawn here piece by piece, without the C library's stream machinery;
// any other is made by vsnprintf.
int cprintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int total;
  if (ours(format)) {
    Drawn out{the_screen()};
    draw(out, format, ap);
    ring(out.bells);
    total = out.total;
  } else {
    char buf[kPrinted];
    total = std::vsnprintf(buf, sizeof buf, format, ap);
    drawtext(buf, false);  // as far as a zero byte (of a %c), as cputs draws it
  }
  va_end(ap);
  return total;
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
  drawtext(str, /*keep_attr=*/true);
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
