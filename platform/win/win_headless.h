// The headless window backend for tests: no window is shown; the test delivers the messages and
// reads back what the program did, as this backend saw it: paints, block copies onto windows,
// timers set and stopped, message boxes, beeps, started programs, and the client pixels of every
// window.
//
// start() gives a fresh program (no classes, windows, timers or queued messages) with this
// backend. Whenever the message loop finds nothing to deliver it runs the next of the steps
// given to steps(); with no step left, GetMessage throws QueueExhausted.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "windows.h"
#include "winexec.h"

namespace win::headless {

struct Options {
  int screen_width = 1024;
  int screen_height = 768;
  bool timers = true;            // false: SetTimer finds no timer free
  UINT exec_result = 33;         // what WinExec gives back
  TerminalPlace terminal_place;  // where a terminal would open
};

struct Box {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

struct Blit {
  HWND window;  // the window painted on
  int x, y, w, h;
  std::string source;  // the name of the bitmap copied from
  int sx, sy;
  DWORD rop;
};

struct TimerCall {
  HWND window;
  bool set;  // SetTimer, or KillTimer
  UINT id;
  UINT ms;  // 0 when SetTimer failed, or for KillTimer
};

struct Started {
  std::string cmdline;
  UINT show;
  std::vector<std::string> argv;  // what the desktop would start; empty if nothing
};

struct QueueExhausted {};

void start(Options options = {});
void steps(std::vector<std::function<void()>> s);  // replaces the steps still to run
void tick();                                       // every running timer comes due once

HWND main_window();  // the first window created since start(), or null
const std::vector<HWND>& windows_created();
const std::vector<Box>& boxes();
const std::vector<UINT>& beeps();
const std::vector<Blit>& blits();
const std::vector<HWND>& paints();  // one entry for every paint (BeginPaint to EndPaint)
const std::vector<TimerCall>& timer_calls();
const std::vector<Started>& started();
const std::vector<std::string>& classes_registered();
const std::vector<int>& shows();            // nCmdShow of every ShowWindow
std::uint32_t pixel(HWND w, int x, int y);  // 0xRRGGBB of a client pixel
int client_width(HWND w);
int client_height(HWND w);

}  // namespace win::headless
