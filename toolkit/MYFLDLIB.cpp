// The text field with a default value. Keys are read without echo; the field draws what it holds.
#include "MYFLDLIB.h"

#include <cstdio>
#include <cstring>

#include "conio.h"

namespace {

const int ENTER = 13;
const int ESC = 27;
const int BKSP = 8;
const int UP_SCAN = 72;
const int PGUP_SCAN = 73;
const int LEFT_SCAN = 75;
const int DEL_SCAN = 83;

// The cell of place i of the field.
void place(const field* fd, int i) {
  // most fields are one row: no division for them
  if (i >= 0 && i < fd->width) gotoxy(fd->x + i, fd->y);
  else gotoxy(fd->x + i % fd->width, fd->y + i / fd->width);
}

// The text and blanks up to max, in the field's colours.
void show(const field* fd, const char* buf) {
  int n = (int)std::strlen(buf);
  text_info ti;
  gettextinfo(&ti);
  // a field of one row that ends before the window's last column: each character where the one
  // before leaves the cursor, unless that one moved it
  const bool row = fd->max <= fd->width && fd->x + fd->max <= ti.winright - ti.winleft + 1;
  bool moved = true;
  for (int i = 0; i < fd->max; ++i) {
    if (!row || moved) place(fd, i);
    const int c = i < n ? (unsigned char)buf[i] : ' ';
    moved = c == 7 || c == 8 || c == 10 || c == 13;
    putch(c);
  }
}

// A refusal said in black on light grey, the message row blanked first from its place to the end;
// the field's colours come back after it. `*said` is the length of the message on the screen.
void say(const field* fd, const char* msg, int* said) {
  text_info ti;
  gettextinfo(&ti);
  std_putc(7);
  if (msg) {
    textattr(0x70);
    gotoxy(fd->msgx, fd->msgy);
    // the last cell of the screen is left alone: writing it would scroll the screen
    for (int x = fd->msgx; x <= (fd->msgy == 25 ? 79 : 80); ++x) putch(' ');
    gotoxy(fd->msgx, fd->msgy);
    cputs(msg);
    *said = (int)std::strlen(msg);
    textattr(ti.attribute);
  }
}

void unsay(const field* fd, int* said) {
  if (*said == 0) return;
  text_info ti;
  gettextinfo(&ti);
  textattr(0x70);
  gotoxy(fd->msgx, fd->msgy);
  for (int i = 0; i < *said; ++i) putch(' ');
  textattr(ti.attribute);
  *said = 0;
}

// What a typed text does to the field (one character, or the plain form of one).
enum typed { TAKEN, REFUSED, NOROOM };

// `s` typed at the end of the text, all of it or none: as a first key it replaces the default
// when the rule takes its first character on its own; the rule is asked for each character
// before the room is looked at. REFUSED puts the rule's message into *why.
typed typein(const field* fd, char* buf, int* i, bool* first, const char* s, const char** why) {
  static char own[96];  // the first key's own reason, kept from the rule's next answer
  char c[8], t[FIELDMAX + 1];
  const std::size_t cn = strnlen(s, sizeof c - 1);  // the text, cut to its room
  std::memcpy(c, s, cn);
  c[cn] = '\0';
  if (fd->caps)
    for (char* p = c; *p; ++p)
      if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 'a' + 'A');
  // a first key the rule refuses on its own goes after the default, if anywhere; refused there
  // too, it is refused for its own reason
  const char* alone = *first && *i > 0 && fd->rule ? fd->rule("", (unsigned char)c[0]) : nullptr;
  if (alone) alone = std::strncpy(own, alone, sizeof own - 1);
  bool fresh = *first && *i > 0 && !alone;
  int n = fresh ? 0 : *i;
  std::memcpy(t, buf, n);
  t[n] = '\0';
  for (const char* p = c; *p; ++p) {
    int ch = (unsigned char)*p;
    if (fd->rule && (*why = fd->rule(t, ch)) != nullptr) {
      if (alone && p == c) *why = alone;
      return REFUSED;
    }
    if (n >= fd->max) {
      if (alone && p == c) {
        *why = alone;
        return REFUSED;
      }
      return NOROOM;
    }
    t[n++] = (char)ch;
    t[n] = '\0';
  }
  *first = false;
  std::strcpy(buf, t);
  if (fresh) show(fd, buf);
  for (; *i < n; ++*i) {
    place(fd, *i);
    putch((unsigned char)buf[*i]);
  }
  *i = n;
  return TAKEN;
}

}  // namespace

void showdef(const field* fd, const char* text) {
  field f = *fd;
  if (f.width < 1) f.width = 1;
  if (f.max > FIELDMAX) f.max = FIELDMAX;
  char buf[FIELDMAX + 1];
  std::strncpy(buf, text, f.max);
  buf[f.max] = '\0';
  show(&f, buf);
}

short inpdef(const field* fd, char (&buf)[FIELDMAX + 1]) {
  int max = fd->max < 1 ? 1 : fd->max > FIELDMAX ? FIELDMAX : fd->max;
  field f = *fd;
  f.max = (short)max;
  if (f.width < 1) f.width = 1;
  buf[max] = '\0';
  int i = (int)std::strlen(buf);
  bool first = !f.goon;  // the default still stands whole
  int said = 0;          // length of the message on the screen: the next key answers it
  show(&f, buf);

  for (;;) {
    place(&f, i);
    int ch = getch();
    int sc = ch == 0 ? getch() : -1;
    if (said) {
      unsay(&f, &said);  // the key that answers a message does nothing else
      continue;
    }
    if (sc == UP_SCAN || sc == PGUP_SCAN || ch == ENTER) {
      short k = ch == ENTER ? FLD_ENTER : sc == UP_SCAN ? FLD_UP : FLD_PGUP;
      const char* why = f.check ? f.check(buf, k) : nullptr;
      if (!why) return k;
      say(&f, why, &said);
      continue;
    }
    if (sc == WIDE_SCAN) {
      // a character the survey files cannot hold: its plain form, or a refusal that says why
      const char* plain = wideplain();
      char t[80];
      const char* why = nullptr;
      typed r = plain[0] ? typein(&f, buf, &i, &first, plain, &why) : REFUSED;
      if (r == REFUSED && !plain[0]) {
        std::snprintf(t, sizeof t, "A survey file cannot hold that character (U+%04lX)", widech());
        why = t;
      }
      if (r == NOROOM && !(why = f.full)) {
        std::snprintf(t, sizeof t, "No room for \"%s\" in the field", plain);
        why = t;
      }
      if (r != TAKEN) say(&f, why, &said);
      continue;
    }
    if (sc >= 0) {
      if (sc != LEFT_SCAN && sc != DEL_SCAN) {
        if (f.morekeys) return (short)(256 + sc);
        continue;
      }
      ch = BKSP;
    }
    if (ch == ESC) return FLD_ESC;
    if (ch == BKSP) {
      first = false;
      if (i > 0) {
        buf[--i] = '\0';
        place(&f, i);
        putch(' ');
      }
      continue;
    }
    if (ch == 255) ch = ' ';              // the no-break space: its plain form, a blank
    if (ch < ' ' || ch == 127) continue;  // controls do nothing
    const char one[2] = {(char)ch, '\0'};
    const char* why = nullptr;
    typed r = typein(&f, buf, &i, &first, one, &why);
    if (r == REFUSED) say(&f, why, &said);
    if (r == NOROOM) say(&f, f.full, &said);
  }
}

short inptyped(const field* fd, char (&buf)[FIELDMAX + 1]) {
  textcolor(YELLOW);
  textbackground(MAGENTA);
  short k = inpdef(fd, buf);
  textcolor(BLACK);
  textbackground(LIGHTGRAY);
  return k;
}
