// WTALLIX, the menu shell: the main window with the title picture and the menu of the whole
// package. Each menu command writes the hand-off file tallix.def and starts the DOS program
// that carries it out.
#pragma once
#include <windows.h>

#include "HANDOFF.h"  // CARRYLEN

// ---- the program-wide values ------------------------------------------------------------------
extern char szAppName[25];   // class name and caption
extern short TallixTimer;    // the one timer of the main window
extern LONG TotalClicks;     // timer ticks since the start; never reset
extern short DrawBitmaps;    // nonzero while the title picture is still to be drawn
extern HBITMAP TheBitmap;    // the title picture
extern HINSTANCE hInstance;  // this instance

// The module: its name, its description and its resources (title picture, icon, menu).
extern const MODULEDEF wtallix_module;

// ---- entry, class, window, window procedure ---------------------------------------------------
int PASCAL WinMain(HINSTANCE hInst, HINSTANCE hPrevInstance, LPSTR lpszCmdParam, int nCmdShow);
BOOL Register(HINSTANCE hInst);
BOOL Create(HINSTANCE hInst, int nCmdShow);
LRESULT CALLBACK WndProc(HWND hwnd, UINT Message, WPARAM wParam, LPARAM lParam);

// ---- the handlers -----------------------------------------------------------------------------
BOOL Tallix_OnCreate(HWND hwnd, LPCREATESTRUCT lpCreateStruct);
void Tallix_OnPaint(HWND hwnd);
void Tallix_OnTimer(HWND hwnd, UINT id);
void Tallix_OnDestroy(HWND hwnd);
void Tallix_OnCommand(HWND hwnd, short id, HWND hwndCtl, UINT codeNotify);

// The command lines of the four programs the menu starts, by program number (0: none).
extern const char* const modnms[5];

// ---- the hand-off file ------------------------------------------------------------------------
// Writes tallix.def: the name in double quotes, the code and the port.
void saveinfo(HWND hwnd, const char* dfds, short code, short port);
// Reads the name and the port from the previous tallix.def.
void readinfo(char (&dfds)[CARRYLEN], short* port);
