// Each program's rule for reading tallix.def (HANDOFF.h), byte by byte as the one reader hands
// them over.
#include <cstdlib>
#include <cstring>

#include "HANDOFF.h"

namespace {

// TLXADD: the name between the first quote and the next, at most 28 characters.
struct namerule {
  char* dirs;
  char temps[31];
  int n = 0, quotes = 0;
};

bool takename(int ch, void* p) {
  namerule& r = *static_cast<namerule*>(p);
  if (ch == '"') {
    if (++r.quotes == 2) {
      r.temps[r.n] = '\0';
      for (int i = 0; i <= r.n; ++i) r.dirs[i] = r.temps[i];
      return false;
    }
  } else if (r.quotes == 1) {
    if (r.n == 28) return false;
    r.temps[r.n++] = (char)ch;
  }
  return true;
}

// TLXMAKE and TLXRESP: the first 63 bytes, read as a line.
struct taskrule {
  char line[64];
  int n = 0;
};

bool taketask(int ch, void* p) {
  taskrule& r = *static_cast<taskrule*>(p);
  r.line[r.n++] = (char)ch;
  return r.n < 63;
}

// TLXINFO: fields gathered from the first 29 bytes.
struct coderule {
  char temps[35];   // the field being gathered; never more than 29 characters reach it
  char dfds[35];    // the quoted name: read, but not wanted here
  char codestr[4];  // the code as text, at most 3 characters
  short code = 0;
  short mark = 0;  // 0 before the name, 1 in it, 2 after it, 3 in the code, 4 done
  short n = 0;
  short pos = 0;
};

bool takecode(int ch, void* p) {
  coderule& r = *static_cast<coderule*>(p);
  r.n++;
  if (ch == '"' && r.mark == 0) {
    r.mark = 1;
  } else if (ch == '"' && r.mark == 1) {
    r.temps[r.pos] = '\0';
    std::strcpy(r.dfds, r.temps);
    r.pos = 0;
    r.mark = 2;
  } else if (ch == ',' && r.mark == 2) {
    r.mark = 3;
  } else if (ch == ',' && r.mark == 3) {
    r.temps[r.pos] = '\0';
    // A longer code field keeps its first three characters: "4100" reads as 410 and "41 5" as
    // 41. Nothing goes past the four bytes of codestr.
    std::strncpy(r.codestr, r.temps, 3);
    r.codestr[3] = '\0';
    r.code = (short)std::atoi(r.codestr);
    r.pos = 0;
    r.mark = 4;
  } else {
    r.temps[r.pos] = (char)ch;
    r.pos++;
  }
  return r.n < 29;
}

// WTALLIX: the name and the port character, 40 characters and commas counted.
struct carryrule {
  char* dfds;
  short* port;
  short mark = 0, n = 0;
  char temps[40] = {0};  // places that no character reached read as the end of the text
};

bool takecarry(int byte, void* p) {
  carryrule& r = *static_cast<carryrule*>(p);
  signed char ch = static_cast<signed char>(byte);
  if (ch == -1) return false;  // a byte 0xFF reads as the end of the file
  if (r.mark == 2) {           // the port character
    *r.port = static_cast<short>(ch - '0');
    return false;
  }
  if (r.n >= 40) return false;
  if (ch == '"' && r.mark == 0) {
    r.mark = 1;
  } else if (ch == '"' && r.mark == 1) {
    r.temps[r.n] = 0;
    std::strcpy(r.dfds, r.temps);
    r.mark = 0;
  } else if (ch == ',' && r.mark == 0) {
    r.mark = 1;
    r.n++;
  } else if (ch == ',' && r.mark == 1) {
    r.mark = 2;
    r.n++;
  } else {
    r.temps[r.n] = ch;
    r.n++;
  }
  return true;
}

}  // namespace

defread defname(char (&dirs)[ADDDIRS]) {
  dirs[0] = '\0';
  namerule r;
  r.dirs = dirs;
  return defbytes(takename, &r);
}

defread deftask(char (&name)[TASKNAME], short* code, short* port) {
  name[0] = '\0';
  *code = 0;
  *port = 0;
  taskrule r;
  defread got = defbytes(taketask, &r);
  if (got == defread::none) return got;
  r.line[r.n] = '\0';
  char* q1 = std::strchr(r.line, '"');
  char* q2 = q1 ? std::strchr(q1 + 1, '"') : nullptr;
  if (!q2) return got;
  int len = (int)(q2 - q1 - 1);
  if (len > TASKNAME - 1) len = TASKNAME - 1;
  std::memcpy(name, q1 + 1, len);
  name[len] = '\0';
  char* c1 = std::strchr(q2 + 1, ',');
  if (!c1) return got;
  *code = (short)std::atoi(c1 + 1);
  char* c2 = std::strchr(c1 + 1, ',');
  if (c2) *port = (short)std::atoi(c2 + 1);
  return got;
}

defread defcode(short* code) {
  coderule r;
  r.dfds[0] = '\0';
  defread got = defbytes(takecode, &r);
  *code = r.code < 0 ? 0 : r.code;
  return got;
}

defread defcarry(char (&dfds)[CARRYLEN], short* port) {
  dfds[0] = 0;
  *port = 0;
  carryrule r;
  r.dfds = dfds;
  r.port = port;
  return defbytes(takecarry, &r);
}
