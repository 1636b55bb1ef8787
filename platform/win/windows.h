// The part of Windows 3.1 (USER, GDI, KERNEL) that the menu shell uses, with the Windows names
// and values, on Linux. The calls behave as the shell expects of them: a window class and its
// window procedure, one message queue per program, a class menu from the resources, paints that
// erase with the class brush and draw through a memory device context, timers that arrive as
// WM_TIMER, modal message boxes, and WinExec that starts a program without waiting for it.
//
// Which backend does the work is chosen at run time: the desktop (a real window through FLTK,
// see desktop.h), the terminal when there is no display (text.h), or the headless backend of
// the tests (win_headless.h).
#pragma once
#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define PASCAL
#define FAR
#define NEAR

namespace win {
struct Window;
struct Module;
struct GdiObject;
struct Dc;
struct Menu;
}  // namespace win

// ---- basic types: the 16-bit sizes of Windows 3.1 where the shell relies on them -----------------
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint16_t;
using BOOL = int;
using LONG = std::int32_t;
using WPARAM = UINT;
using LPARAM = LONG;
using LRESULT = LONG;
using ATOM = WORD;
using LPSTR = char*;
using LPCSTR = const char*;

using HWND = win::Window*;
using HINSTANCE = const win::Module*;
using HDC = win::Dc*;
using HGDIOBJ = win::GdiObject*;
using HBITMAP = win::GdiObject*;
using HBRUSH = win::GdiObject*;
using HICON = win::GdiObject*;
using HCURSOR = win::GdiObject*;
using HMENU = win::Menu*;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct POINT {
  int x, y;
};

struct RECT {
  int left, top, right, bottom;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};

struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

constexpr WORD LOWORD(DWORD l) { return static_cast<WORD>(l & 0xFFFF); }
constexpr WORD HIWORD(DWORD l) { return static_cast<WORD>((l >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
  return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// A resource or stock item given by number where a name is expected.
inline LPCSTR MAKEINTRESOURCE(WORD n) {
  return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(n));
}
inline bool IS_INTRESOURCE(LPCSTR p) { return reinterpret_cast<std::uintptr_t>(p) <= 0xFFFF; }

// ---- messages ------------------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;

constexpr WPARAM SC_CLOSE = 0xF060;

// ---- class styles, window styles, show modes -----------------------------------------------------
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                      WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// The default position and size, 0x8000 read as a 16-bit int.
constexpr int CW_USEDEFAULT = static_cast<std::int16_t>(0x8000);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// ---- message boxes -------------------------------------------------------------------------------
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr int IDOK = 1;

// ---- system metrics, stock objects, raster operations --------------------------------------------
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;

constexpr DWORD SRCCOPY = 0x00CC0020;

// The system's own cursor and icon numbers.
constexpr WORD IDC_ARROW_NUMBER = 32512;
constexpr WORD IDI_APPLICATION_NUMBER = 32512;
#define IDC_ARROW MAKEINTRESOURCE(IDC_ARROW_NUMBER)
#define IDI_APPLICATION MAKEINTRESOURCE(IDI_APPLICATION_NUMBER)

// ---- resources -----------------------------------------------------------------------------------
constexpr UINT RT_BITMAP = 2;
constexpr UINT RT_MENU = 4;
constexpr UINT RT_GROUP_ICON = 14;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_END = 0x0080;

// A menu resource is a list of these, as a menu template lays them out: a pop-up item opens a
// level that its following items fill; MF_END marks the last item of a level (and of the menu).
struct MENUITEMDEF {
  UINT flags;
  UINT id;
  LPCSTR text;
};

// The resources compiled into a program: each kind holds its resources under numbers, and the
// name table maps a name (matched without regard to case) to a kind and a number. Bitmaps and
// icons are the bytes of a .BMP and an .ICO file; a menu is a MENUITEMDEF list (size = count).
// Both tables end with an entry of type 0.
struct RESOURCEDEF {
  UINT type;
  UINT number;
  const void* data;
  std::size_t size;
};
struct RESNAMEDEF {
  UINT type;
  LPCSTR name;
  UINT number;
};
struct MODULEDEF {
  LPCSTR name;  // the module name, also the class the window manager sees
  LPCSTR description;
  const RESOURCEDEF* resources;
  const RESNAMEDEF* names;
};

namespace win {
// The instance handle of a program made of these resources; kept for the life of the process.
HINSTANCE instance(const MODULEDEF& module);
}  // namespace win

// ---- USER ----------------------------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, void* lpParam);
BOOL ShowWindow(HWND hwnd, int nCmdShow);
BOOL UpdateWindow(HWND hwnd);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* rc);

BOOL GetMessage(MSG* msg, HWND hwnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL TranslateMessage(const MSG* msg);
LONG DispatchMessage(const MSG* msg);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
void InvalidateRect(HWND hwnd, const RECT* rc, BOOL bErase);

UINT SetTimer(HWND hwnd, UINT idTimer, UINT uTimeout, TIMERPROC tmprc);
BOOL KillTimer(HWND hwnd, UINT idTimer);

int MessageBox(HWND owner, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
void MessageBeep(UINT uType);
int GetSystemMetrics(int nIndex);

HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName);
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName);

// ---- GDI -----------------------------------------------------------------------------------------
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int fnObject);
BOOL BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc,
            int nYSrc, DWORD dwRop);

// ---- KERNEL --------------------------------------------------------------------------------------
// Starts the program of a command line and returns at once: a value above 31 when it was
// started, a Windows error code below 32 when not (2: file not found, 3: path not found,
// 8: not enough memory, 11: not a program). See winexec.h for the command lines it knows.
UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);
