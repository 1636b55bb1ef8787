// Cursor shape through the video BIOS (interrupt 10h, function 01h).
#include "MYCSRLIB.h"

#include "conio.h"

// Bit 5 of the start scan line switches the cursor off; the end line does not matter then.
void cursoff() {
  union REGS regs;
  regs.h.ah = 0x01;
  regs.h.ch = 0x20;
  regs.h.cl = 0x00;
  int86(0x10, &regs, &regs);
}

// The two-line underline: scan lines 12-13 in the 40-column colour mode, 6-7 in every other mode.
void curson() {
  struct text_info initial_info;
  union REGS regs;
  short start, end;

  gettextinfo(&initial_info);
  if (initial_info.currmode == C40) {
    start = 12;
    end = 13;
  } else {
    start = 6;
    end = 7;
  }
  regs.h.ah = 0x01;
  regs.h.ch = static_cast<unsigned char>(start);
  regs.h.cl = static_cast<unsigned char>(end);
  int86(0x10, &regs, &regs);
}
