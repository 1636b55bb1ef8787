// The shell's entry, its window class, its main window and its window procedure.
#include "WTALLIX.h"

// Registers the window class, creates the main window and passes messages to it until the quit
// message comes. The class must exist before Create, as CreateWindow finds it by szAppName, which
// is also the caption. WndProc only sorts the messages; the handlers do the work and share the
// picture, the timer number and the tick count through these globals.
char szAppName[25] = "Tallix v 1.5 for Windows";
short TallixTimer = 1;
LONG TotalClicks = 0;
short DrawBitmaps = 1;
HBITMAP TheBitmap;
HINSTANCE hInstance;

int PASCAL WinMain(HINSTANCE hInst, HINSTANCE hPrevInstance, LPSTR lpszCmdParam, int nCmdShow) {
  MSG Msg;

  (void)lpszCmdParam;
  // Only the first instance registers the class; later ones use it.
  if (!hPrevInstance)
    if (!Register(hInst)) return 0;
  if (!Create(hInst, nCmdShow)) return 0;

  // GetMessage gives 0 for the quit message, which Tallix_OnDestroy posts, on WM_DESTROY or
  // straight from the Save and Exit command; its wParam becomes the exit code.
  while (GetMessage(&Msg, NULL, 0, 0)) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  return Msg.wParam;
}

BOOL Register(HINSTANCE hInst) {
  WNDCLASS WndClass;

  WndClass.style = CS_HREDRAW | CS_VREDRAW;
  WndClass.lpfnWndProc = WndProc;
  WndClass.cbClsExtra = 0;
  WndClass.cbWndExtra = 0;
  WndClass.hInstance = hInst;
  WndClass.hIcon = LoadIcon(hInst, "Icon");
  WndClass.hCursor = LoadCursor(NULL, IDC_ARROW);
  WndClass.hbrBackground = GetStockObject(WHITE_BRUSH);
  WndClass.lpszMenuName = "wtallix";
  WndClass.lpszClassName = szAppName;

  return RegisterClass(&WndClass) != 0;
}

BOOL Create(HINSTANCE hInst, int nCmdShow) {
  HWND hwnd;

  // Before the window: Tallix_OnCreate, inside CreateWindow, loads the picture through it.
  hInstance = hInst;
  hwnd = CreateWindow(szAppName, szAppName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, hInstance, NULL);
  if (hwnd == NULL) return FALSE;

  ShowWindow(hwnd, nCmdShow);
  // Sends the first WM_PAINT at once, before the message loop runs.
  UpdateWindow(hwnd);
  return TRUE;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT Message, WPARAM wParam, LPARAM lParam) {
  switch (Message) {
    case WM_CREATE:
      // With -1 CreateWindow returns NULL, so Create fails and WinMain ends with 0 when the
      // picture or the timer is not to be had.
      return Tallix_OnCreate(hwnd,
                             reinterpret_cast<LPCREATESTRUCT>(static_cast<std::intptr_t>(lParam)))
                 ? 0
                 : -1;
    case WM_DESTROY: Tallix_OnDestroy(hwnd); return 0;
    case WM_PAINT: Tallix_OnPaint(hwnd); return 0;
    case WM_COMMAND:
      // The 16-bit packing: the command number in wParam, the control in the low word of lParam
      // and the notification code in the high word.
      Tallix_OnCommand(hwnd, static_cast<short>(wParam),
                       reinterpret_cast<HWND>(static_cast<std::uintptr_t>(LOWORD(lParam))),
                       HIWORD(lParam));
      return 0;
    case WM_TIMER: Tallix_OnTimer(hwnd, wParam); return 0;
    default: return DefWindowProc(hwnd, Message, wParam, lParam);
  }
}
