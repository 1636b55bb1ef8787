// The names a survey can have, as they are typed: DOS base names of 1 to 8 letters, digits or
// _-$!#%& (the survey files' own rule, legalname).
#include <cstring>

#include "SCREENS.h"
#include "SURVEY.h"

const char NAMEMSG[] = "A name is 1 to 8 letters, digits or _-$!#%&";

bool namechar(int ch) {
  char one[2] = {(char)ch, '\0'};
  return ch > 0 && ch < 256 && legalname(one);
}

const char* namerule(const char* held, int ch) {
  if (!namechar(ch) || std::strlen(held) >= BASELEN - 1) return NAMEMSG;
  return nullptr;
}
