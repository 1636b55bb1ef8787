// tallix: the launcher of the package on Linux. It brings the user's package folder (C:\WTLX, or
// the folder --folder names) up to date from the package it was installed with, then starts the
// menu WTALLIX.EXE there; its subcommands work on that folder without the menu.
//
// Its messages go to standard error, each a line beginning "tallix: ".
#pragma once
#include <string>

// Where the launcher works, and the words it was given after its subcommand's name.
struct Launch {
  std::string folder;   // the user's package folder, a host path
  std::string package;  // the folder of the package it was installed with (lib/tallix, build/dist)
  std::string oldpkg;   // from the build tree: the package folder of earlier `make run`s, else ""
  int nwords = 0;
  char** words = nullptr;
};

// A subcommand: `tallix NAME WORDS...`. The table's first entry, of the name "", is the launcher
// called without one; the table ends with an entry of a null name.
struct Subcmd {
  const char* name;
  const char* words;              // its words as --help shows them ("NAME FILE.csv")
  const char* does;               // what it does, for --help
  int (*run)(const Launch& how);  // the exit status
};
extern const Subcmd subcmds[];

// The launcher without a subcommand: the folder made or brought up to date, then the menu started
// there (the launcher's process becomes the menu's); a status only when that fails.
int startmenu(const Launch& how);

// The commands for scripts (scripted.cpp): report, import and check on a survey of the folder,
// without screens.
int runreport(const Launch& how);
int runimport(const Launch& how);
int runcheck(const Launch& how);

// Where things are: the package beside the launcher (../lib/tallix, or ../dist in the build tree),
// the user's folder (DIR made absolute, or C:\WTLX as the DOS layer maps C:). False, with the
// message given, when there is no package.
bool findpackage(Launch& how);
std::string userfolder(const char* given);

// The folder brought up to date from the package (update.cpp): 0, or 1 with the message given.
// `made` when the launcher has just made the folder: the sample survey is copied only then.
int update(const Launch& how, bool made);

// The files that earlier `make run`s left in the build tree's package folder, copied into the
// folder once (oldpkg.cpp); the old folder is then renamed so that nothing is copied twice.
void moveold(const Launch& how);

// A copy of the file `src` under a work name beside `dest` (host paths), whole, with the source's
// date, time and permission bits: its handle for the DOS layer's putwork, or -1 with the message
// given.
int workcopy(const std::string& src, const std::string& dest);

// A file of the folder or the package by its name ("DEMO.PRO"), as a DOS path of a host folder.
std::string infolder(const std::string& folder, const char* name);
// The name of a file of the package table without its blanks.
std::string plainname(const char* padded);

// A message of the launcher on standard error: "tallix: " and the text.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Why the last file call of the DOS layer failed, as a message shows it after a colon.
std::string why();
