// The names a survey can have: DOS base names of 1 to 8 letters, digits or _-$!#%&.
#include <cstring>

#include "SCREENS.h"

const char NAMEMSG[] = "A name is 1 to 8 letters, digits or _-$!#%&";

bool namechar(int ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
         (ch != 0 && std::strchr("_-$!#%&", ch) != nullptr);
}

const char* namerule(const char* held, int ch) {
  if (!namechar(ch) || std::strlen(held) >= SURVNAME - 1) return NAMEMSG;
  return nullptr;
}
