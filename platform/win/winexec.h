// WinExec on Linux: the command line is taken apart here and its program started without a
// shell, detached, so that the caller never waits and leaves no zombie.
//
//   "Dosprmpt.pif /C NAME"  a new terminal window, maximized where the terminal allows, running
//                           NAME from the current folder (found there whatever the case of its
//                           name). The terminal is TALLIX_TERMINAL (its words, then the program)
//                           when set, else x-terminal-emulator -e (with xterm's options when
//                           it is xterm or one of its wrappers), else xterm -maximized
//                           -tn xterm-256color -e: maximized, with all sixteen colours.
//   "WRITE DOCUMENT"        the word processor on the document: TALLIX_WRITE (its words, then
//                           the document) when set, else libreoffice --writer, else xdg-open.
//   "PROGRAM ARGS..."       the program from the current folder or the PATH, with its arguments.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "windows.h"

namespace win {

using Env = std::map<std::string, std::string>;

struct Launch {
  std::vector<std::string> argv;  // what is started; empty when nothing can be
  UINT error = 0;                 // the WinExec result when nothing can be started
};

// What a command line starts, given the environment and the current folder. Looks at the file
// system only to find programs and documents.
Launch plan_winexec(const std::string& cmdline, const Env& env, const std::string& cwd);

// The words of a command line: blanks separate them, double quotes group blanks into a word.
std::vector<std::string> command_words(const std::string& s);

// The environment of the process as a table.
Env environment();

// Starts argv[0] (searched on the PATH when it has no "/") in a session of its own and does not
// wait for it; the go-between process is reaped at once. Above 31 when started, else the
// Windows code (2 not found, 3 path not found, 8 no memory, 11 not a program).
UINT spawn_detached(const std::vector<std::string>& argv);

}  // namespace win
