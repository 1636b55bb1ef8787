// WinExec on Linux: the command line is taken apart here and its program started without a
// shell, detached, so that the caller never waits and leaves no zombie; the started program
// inherits no descriptor but the standard three.
//
//   "Dosprmpt.pif /C NAME"  a new terminal window running NAME from the current folder (found
//                           there whatever the case of its name; a file that cannot be run is
//                           refused as no program). The terminal is TALLIX_TERMINAL (its words,
//                           then the program) when set, else x-terminal-emulator -e (with
//                           xterm's options when it is xterm or one of its wrappers), else
//                           xterm -geometry 80x25+X+Y -bg gray90 -fg black -tn xterm-256color
//                           -e: the DOS screen wholly on the screen below the menu bar of the
//                           shell, in the largest font that fits there, with all sixteen
//                           colours, its margin the light grey of the DOS screen. The
//                           program is handed over as "env ./NAME", two words that no terminal
//                           gives to a shell.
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

// Where the terminal of a DOS program opens: the pixel size of its font (terminal_face; 0: the
// terminal's own font) and the place of its frame's top-left corner on the screen (-1: where the
// window manager puts it).
struct TerminalPlace {
  TerminalPlace(int px = 0, int left = -1, int top = -1) : font_px(px), x(left), y(top) {}
  int font_px;
  int x, y;
};

struct Launch {
  std::vector<std::string> argv;  // what is started; empty when nothing can be
  UINT error = 0;                 // the WinExec result when nothing can be started
};

// What a command line asks for, before a terminal or a word processor is chosen for it.
struct Request {
  enum Kind { program, dos, prompt, write };
  Kind kind = program;
  // dos: the words that run the DOS program without a shell (env, "./NAME", its arguments);
  // program: the program found and its arguments.
  std::vector<std::string> argv;
  std::string title;     // dos: NAME as the command line gives it
  std::string document;  // write: the document's path
  UINT error = 0;        // the WinExec result when nothing can be started
};
Request parse_winexec(const std::string& cmdline, const Env& env, const std::string& cwd);

// What a command line starts, given the environment, the current folder and where the terminal
// of a DOS program opens (its font and place). Looks at the file system only to find programs
// and documents.
Launch plan_winexec(const std::string& cmdline, const Env& env, const std::string& cwd,
                    TerminalPlace place = {});

// The terminal's font of that pixel size, as xterm's -fa takes it.
std::string terminal_face(int px);

// The words of a command line: blanks separate them, double quotes group blanks into a word.
std::vector<std::string> command_words(const std::string& s);

// The folder that the programs of these command lines are started from: the current folder
// when WinExec finds one of their DOS programs there, else `own_folder`, the folder that holds
// the running program (a program started from a launcher or from elsewhere in a terminal).
std::string program_folder(const std::vector<std::string>& cmdlines, const std::string& cwd,
                           const std::string& own_folder);
// Makes that folder the current one.
void enter_program_folder(const std::vector<std::string>& cmdlines);

// The environment of the process as a table.
Env environment();

// Starts argv[0] (searched on the PATH when it has no "/") in a session of its own and does not
// wait for it; the go-between process is reaped at once. Above 31 when started, else the
// Windows code (2 not found, 3 path not found, 8 no memory, 11 not a program).
UINT spawn_detached(const std::vector<std::string>& argv);

}  // namespace win
