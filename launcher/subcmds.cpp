// The launcher's subcommands, by name; the first, of no name, starts the menu.
#include "TALLIX.h"

const Subcmd subcmds[] = {
    {"", "", "brings the package folder up to date, then starts the menu WTALLIX.EXE there",
     startmenu},
    {nullptr, nullptr, nullptr, nullptr},
};
