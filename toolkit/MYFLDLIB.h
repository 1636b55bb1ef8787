// A text field with a default value, for screens where something typed must not be lost: Esc, Up
// and PgUp come back to the caller (which asks before anything is lost), where inpstr ends the
// program.
//
// The field shows its text from (x, y), `width` cells a row and on in the rows below, in the
// colours the caller set, and blanks up to `max` places. The default stands in the field: Enter
// takes it, Backspace (or Del, Left arrow) edits it from its end, and a character typed as the
// first key replaces it. A character the field cannot take is refused with the bell and a
// message saying what is allowed, in black on light grey at (msgx, msgy); so is a text that the
// field's check does not take at Enter, Up or PgUp. The key after a message answers it and does
// nothing else: the message goes, and the field is as it was, ready to be put right.
//
// A character typed that the survey files cannot hold (code page 437 lacks it) goes in as its
// plain form ("-" for a dash, "..." for an ellipsis) when it has one and the field takes it;
// otherwise it is refused with the bell and a message, as any character the field cannot take.
#pragma once

constexpr int FIELDMAX = 98;  // the longest text a field holds

// What ended the field: inpdef's value.
constexpr short FLD_ENTER = 13;
constexpr short FLD_ESC = 27;
constexpr short FLD_UP = 256 + 72;    // Up arrow
constexpr short FLD_PGUP = 256 + 73;  // PgUp
// With morekeys, any other extended key but Left arrow and Del: 256 + its scan code.
constexpr short FLD_DOWN = 256 + 80;  // Down arrow
constexpr short FLD_PGDN = 256 + 81;  // PgDn
constexpr short FLD_HOME = 256 + 71;  // Home
constexpr short FLD_END = 256 + 79;   // End
constexpr short FLD_F2 = 256 + 60;    // F2

// Whether a character may join the text held: nullptr to take it, else the message that says
// what is allowed.
using fieldrule = const char* (*)(const char* held, int ch);
// Whether the text may be taken when `key` (FLD_ENTER, FLD_UP or FLD_PGUP) ends the field:
// nullptr to take it, else the message that says what is wanted.
using fieldcheck = const char* (*)(const char* text, short key);

struct field {
  short x, y;             // the field's first cell
  short width;            // cells a row, 1 to 80
  short max;              // the most characters, 1 to FIELDMAX
  bool caps;              // letters a to z are taken as A to Z
  fieldrule rule;         // nullptr: any character from blank to 254 but 127 (255, the no-break
                          // space, comes as a blank); asked first
  const char* full;       // said when a character the rule takes finds the field full; nullptr:
                          // the bell alone
  short msgx, msgy;       // where a refusal is said
  bool morekeys = false;  // every other extended key comes back too (a list beside the field)
  bool goon = false;      // the text is one being typed, not a default: a character goes after it
  fieldcheck check = nullptr;  // nullptr: Enter, Up and PgUp take any text
};

// Edits `buf` (FIELDMAX + 1 places, the default on entry, at most max characters of it kept)
// until Enter, Esc, Up or PgUp (or, with morekeys, another extended key), and gives that key. `buf` holds the text as it stands then.
// The cursor is left after the text.
short inpdef(const field* fd, char (&buf)[FIELDMAX + 1]);
// inpdef in the colours of a field being typed, yellow on magenta, and black on light grey again
// after it.
short inptyped(const field* fd, char (&buf)[FIELDMAX + 1]);
// Shows `text` in the field's place as inpdef shows it (the text, then blanks up to max), for a
// screen that shows fields other than the one being typed.
void showdef(const field* fd, const char* text);
