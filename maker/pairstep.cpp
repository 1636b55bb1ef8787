// The two questions compared for matches: any two type A questions, or none.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MAKENEW.h"
#include "MYMSGLIB.h"
#include "conio.h"

namespace {

// The questions of the survey at the pair step, for the fields' rule: a field's rule is given
// only the text typed and the key.
unsigned short questions = 0;

// Tests the number with the new digit added: with 30 questions, 3 then 1 is refused as 31, and a
// leading 0 as 0. The question's type has to wait for Enter, since the 1 of 12 may itself be a
// question of another type.
const char* digitrule(const char* held, int ch) {
  if (ch < '0' || ch > '9') return "The number of a question";
  int v = std::atoi(held) * 10 + (ch - '0');
  return v < 1 || v > questions ? "There is no question of that number" : nullptr;
}

void draw(const profile* pr, const char* name) {
  char after[40];
  std::snprintf(after, sizeof after, "  of the survey %s", name);
  mkscreen(" Questions compared for matches ", after, "ENTER next   UP back   ESC stop");
  gotoxy(2, 4);
  cputs("Two type A questions may be compared: the report counts the responses that");
  gotoxy(2, 5);
  cputs("gave both the same choice number (matches), and those that did not.");
  gotoxy(2, 6);
  cputs("ENTER alone in the first field: no questions compared.");
  gotoxy(2, 8);
  cputs("First question:");
  gotoxy(2, 9);
  cputs("Second question:");
  gotoxy(2, 11);
  cputs("The type A questions:");
  int n = 0;
  for (short q = 1; q <= pr->sv.q; ++q) {
    if (pr->qu[q].type != 'A') continue;
    if (n == 24) {
      gotoxy(41, 23);
      cputs("and more");
      break;
    }
    char line[48];
    std::snprintf(line, sizeof line, "%3d. %.32s", q, pr->qu[q].text);
    // The twelfth question listed (n is 11) ends the left column on row 23; the thirteenth starts
    // the right one on row 12.
    gotoxy(n < 12 ? 2 : 41, 12 + n % 12);
    cputs(line);
    ++n;
  }
}

}  // namespace

// Gives 1 to go on, 0 to go back and -1 for ESC. Once the fields are shown, the profile's pair
// changes only on the way to 1, so leaving by ESC or Up keeps the old pair.
int pairstep(profile* pr, const char* name, bool back) {
  // With fewer than two type A questions there is nothing to ask, and the step is passed in the
  // direction the user was moving; a fixed 1 would stop Up from getting past it.
  if (typecount(pr, 'A') < 2) {
    pr->pairq[0] = pr->pairq[1] = 0;
    return back ? 0 : 1;
  }
  draw(pr, name);
  char nums[2][FIELDMAX + 1];
  for (int i = 0; i < 2; ++i) {
    nums[i][0] = '\0';
    if (pr->pairq[i] > 0) std::snprintf(nums[i], 8, "%d", pr->pairq[i]);
  }
  // digitrule reads this count, so it must be set before the first key is taken.
  questions = pr->sv.q;
  field fd[2] = {{20, 8, 3, 3, false, digitrule, "A question's number", 2, MSGROW},
                 {20, 9, 3, 3, false, digitrule, "A question's number", 2, MSGROW}};
  // Coming back, the user lands in the last field, unless the first is empty.
  int fi = back ? 1 : 0;
  if (!nums[0][0]) fi = 0;
  textcolor(YELLOW);
  textbackground(MAGENTA);
  for (int i = 0; i < 2; ++i) {
    gotoxy(19, 8 + i);
    cputs("[   ]");
    showdef(&fd[i], nums[i]);
  }
  for (;;) {
    short k = inptyped(&fd[fi], nums[fi]);
    if (k == FLD_ESC) return -1;
    if (k == FLD_UP || k == FLD_PGUP) {
      if (fi == 0) return 0;
      fi = 0;
      continue;
    }
    if (k != FLD_ENTER) continue;
    // An empty first field means no pair, even if the second still holds a number.
    if (fi == 0 && !nums[0][0]) {
      pr->pairq[0] = pr->pairq[1] = 0;
      return 1;
    }
    if (!nums[fi][0]) {
      msgkey(2, MSGROW, "Give the second question, or leave the first empty for none. Press a key");
      continue;
    }
    short q = (short)std::atoi(nums[fi]);
    char msg[96];
    if (pr->qu[q].type != 'A') {
      std::snprintf(msg, sizeof msg,
                    "Question %d is type %c: only type A questions are compared. Press a key", q,
                    pr->qu[q].type);
      msgkey(2, MSGROW, msg);
      continue;
    }
    // Testing in the second field is enough: after a change to the first, Enter must still pass
    // here before the pair is stored.
    if (fi == 1 && q == std::atoi(nums[0])) {
      msgkey(2, MSGROW, "A question is not compared with itself. Press a key");
      continue;
    }
    if (fi == 0) {
      fi = 1;
      continue;
    }
    pr->pairq[0] = (short)std::atoi(nums[0]);
    pr->pairq[1] = q;
    return 1;
  }
}
