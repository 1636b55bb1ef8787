// Removes the first character of a text in place; an empty text stays empty.
#include <cstring>

#include "TLXADD.h"

char* frontclip(char* str) {
  if (str[0] != '\0') std::memmove(str, str + 1, std::strlen(str));
  return str;
}

// Names are upper-cased letter by letter; nothing but a to z changes.
void upcase(char* str) {
  for (; *str; ++str)
    if (*str >= 'a' && *str <= 'z') *str = (char)(*str - 'a' + 'A');
}
