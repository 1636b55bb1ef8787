// The launcher's subcommands, by name; the first, of no name, starts the menu.
#include "TALLIX.h"

// Each row joins a command's word, its arguments, its help text and the function run with the
// Launch, whose int is the exit status. The row of null pointers marks the end, so new commands go
// above it.
const Subcmd subcmds[] = {
    {"", "", "brings the package folder up to date, then starts the menu WTALLIX.EXE there",
     startmenu},
    {"report", "NAME [--force]",
     "writes survey NAME's report as NAME.RPT, .HTM, .CSV, .SAV and .SPS, over files TALLIX "
     "made (--force: over any)",
     runreport},
    {"import", "NAME FILE.csv [--good-rows]",
     "adds a CSV file's rows as responses of NAME in one change; any row refused, none are "
     "(--good-rows: the others)",
     runimport},
    {"check", "[NAME]",
     "checks survey NAME, or every survey, as the programs do at their start; one line a "
     "survey",
     runcheck},
    {nullptr, nullptr, nullptr, nullptr},
};
