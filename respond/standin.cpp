// The reports (31, 33, 34, 35) until they are in this release: the stand-in screen that says so.
#include "NOTINREL.h"
#include "TLXRESP.h"

namespace {

const char* const what[3] = {
    "The reports of the response program show, print or",
    "save the report of a survey, and print the cross-",
    "tabulation of two questions.",
};

}  // namespace

void reportcmd(task*, char*) { notinrel("TLXRESP.EXE", what); }
