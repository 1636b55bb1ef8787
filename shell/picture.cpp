// The title picture and its timer: loaded at creation, drawn by the first paint, taken away at
// the tenth tick; released with the timer when the window goes.
#include "WTALLIX.h"

// The left margin of the picture for each screen width; any other width takes the first.
static const short lftmargs[][2] = {
    {640, 72},
    {800, 90},
    {1024, 116},
};

BOOL Tallix_OnCreate(HWND hwnd, LPCREATESTRUCT lpCreateStruct) {
  (void)lpCreateStruct;
  TheBitmap = LoadBitmap(hInstance, "Bitmap");
  if (!TheBitmap) {
    MessageBox(hwnd, "No Bitmap", "Fatal Error", MB_OK);
    return FALSE;
  }
  if (!SetTimer(hwnd, TallixTimer, 550, NULL)) {
    MessageBox(hwnd, "No Timers Available", "Tallix Info", MB_OK);
    return FALSE;
  }
  return TRUE;
}

void Tallix_OnPaint(HWND hwnd) {
  PAINTSTRUCT PaintStruct;
  HDC PaintDC, BitmapDC;
  HBITMAP OldBitmap;
  int scrnwid, lftmarg;
  unsigned i;

  // The invalid area is white by now: the class brush has erased it.
  PaintDC = BeginPaint(hwnd, &PaintStruct);
  if (DrawBitmaps) {
    BitmapDC = CreateCompatibleDC(PaintDC);
    OldBitmap = SelectObject(BitmapDC, TheBitmap);

    scrnwid = GetSystemMetrics(SM_CXSCREEN);
    lftmarg = lftmargs[0][1];
    for (i = 0; i < sizeof lftmargs / sizeof lftmargs[0]; i++)
      if (lftmargs[i][0] == scrnwid) lftmarg = lftmargs[i][1];

    // A 470 x 400 block: the white columns from 470 on are left out.
    BitBlt(PaintDC, lftmarg, 15, 470, 400, BitmapDC, 0, 0, SRCCOPY);

    SelectObject(BitmapDC, OldBitmap);
    DeleteDC(BitmapDC);
    DrawBitmaps = 0;
  }
  EndPaint(hwnd, &PaintStruct);
}

void Tallix_OnTimer(HWND hwnd, UINT id) {
  if (id != static_cast<UINT>(TallixTimer)) return;
  TotalClicks++;
  // Every tenth tick leaves the client area white; the first of them takes the picture away.
  if (TotalClicks % 10 == 0) {
    InvalidateRect(hwnd, NULL, TRUE);
    DrawBitmaps = 0;
  }
}

void Tallix_OnDestroy(HWND hwnd) {
  DeleteObject(TheBitmap);
  KillTimer(hwnd, TallixTimer);
  PostQuitMessage(0);
}
