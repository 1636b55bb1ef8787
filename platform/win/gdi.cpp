// GDI: pixels, memory device contexts, selecting and deleting objects, the stock brushes, and
// the block copy from a memory device context to a window's client area (through the backend)
// or to another bitmap.
#include <algorithm>
#include <list>
#include <memory>

#include "backend.h"
#include "core.h"

namespace win {
namespace {

struct Gdi {
  std::list<std::unique_ptr<Dc>> dcs;
  std::list<std::unique_ptr<GdiObject>> objects;  // bitmaps, icons and cursors that were loaded
};

Gdi& gdi() {
  static Gdi g;
  return g;
}

GdiObject* stock_brush(int n) {
  static GdiObject brushes[5] = {
      {GdiKind::brush, true, {}, {}, 0xFFFFFF, "WHITE_BRUSH"},
      {GdiKind::brush, true, {}, {}, 0xC0C0C0, "LTGRAY_BRUSH"},
      {GdiKind::brush, true, {}, {}, 0x808080, "GRAY_BRUSH"},
      {GdiKind::brush, true, {}, {}, 0x404040, "DKGRAY_BRUSH"},
      {GdiKind::brush, true, {}, {}, 0x000000, "BLACK_BRUSH"},
  };
  return n >= 0 && n < 5 ? &brushes[n] : nullptr;
}

Dc* live_dc(HDC h) {
  if (!h) return nullptr;
  if (h->window) return h;  // a paint DC between BeginPaint and EndPaint
  for (auto& d : gdi().dcs)
    if (d.get() == h) return h;
  return nullptr;
}

// Where a DC draws: the window's client area or the selected bitmap.
Pixels* surface(const Dc& dc) {
  if (dc.window) return &dc.window->client;
  if (dc.selected) return &dc.selected->pixels;
  return nullptr;
}

// A handle that names a living object: a stock object, a loaded one, or a DC's first bitmap.
bool valid(HGDIOBJ h) {
  if (!h) return false;
  for (int i = 0; i < 5; ++i)
    if (stock_brush(i) == h) return true;
  for (auto& o : gdi().objects)
    if (o.get() == h) return true;
  for (auto& d : gdi().dcs)
    if (d->own.get() == h) return true;
  return false;
}

}  // namespace

void Pixels::resize(int nw, int nh, std::uint32_t fill) {
  w = std::max(nw, 0);
  h = std::max(nh, 0);
  px.assign(static_cast<std::size_t>(w) * h, fill);
}

void copy_block(Pixels& d, int x, int y, int w, int h, const Pixels& s, int sx, int sy) {
  for (int j = 0; j < h; ++j) {
    int fy = sy + j, ty = y + j;
    if (fy < 0 || fy >= s.h || ty < 0 || ty >= d.h) continue;
    for (int i = 0; i < w; ++i) {
      int fx = sx + i, tx = x + i;
      if (fx < 0 || fx >= s.w || tx < 0 || tx >= d.w) continue;
      d.at(tx, ty) = s.at(fx, fy);
    }
  }
}

const Pixels* pixels_of(const Dc& dc) { return surface(dc); }

GdiObject* keep(std::unique_ptr<GdiObject> o) {
  GdiObject* p = o.get();
  gdi().objects.push_back(std::move(o));
  return p;
}

}  // namespace win

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<win::Dc>();
  // A new memory DC holds a bitmap of one black pixel until another is selected.
  dc->own = std::make_unique<win::GdiObject>();
  dc->own->kind = win::GdiKind::bitmap;
  dc->own->stock = true;
  dc->own->pixels.resize(1, 1, 0x000000);
  dc->selected = dc->own.get();
  HDC h = dc.get();
  win::gdi().dcs.push_back(std::move(dc));
  return h;
}

BOOL DeleteDC(HDC hdc) {
  auto& l = win::gdi().dcs;
  auto it = std::find_if(l.begin(), l.end(),
                         [hdc](const std::unique_ptr<win::Dc>& d) { return d.get() == hdc; });
  if (it == l.end()) return FALSE;
  l.erase(it);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  win::Dc* dc = win::live_dc(hdc);
  if (!dc || !win::valid(obj)) return nullptr;  // a deleted object is no longer there
  if (obj->kind != win::GdiKind::bitmap) return win::stock_brush(WHITE_BRUSH);  // brushes: not kept
  if (dc->window) return nullptr;  // a window DC takes no bitmap
  HGDIOBJ old = dc->selected;
  dc->selected = obj;
  return old;
}

BOOL DeleteObject(HGDIOBJ obj) {
  auto& l = win::gdi().objects;
  auto it = std::find_if(l.begin(), l.end(), [obj](const std::unique_ptr<win::GdiObject>& o) {
    return o.get() == obj;
  });
  if (it == l.end() || (*it)->stock) return FALSE;
  for (auto& d : win::gdi().dcs)
    if (d->selected == obj) d->selected = d->own.get();  // never left pointing at a freed bitmap
  l.erase(it);
  return TRUE;
}

HGDIOBJ GetStockObject(int fnObject) { return win::stock_brush(fnObject); }

BOOL BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc,
            int nYSrc, DWORD dwRop) {
  win::Dc* dst = win::live_dc(hdcDest);
  win::Dc* src = win::live_dc(hdcSrc);
  if (!dst || !src || dwRop != SRCCOPY) return FALSE;
  win::Pixels* d = win::surface(*dst);
  win::Pixels* s = win::surface(*src);
  if (!d || !s) return FALSE;
  // Onto a window the copy is the display's (its backend's); between bitmaps it is ours.
  if (dst->window)
    win::backend().blit(*dst->window, nXDest, nYDest, nWidth, nHeight, *src, nXSrc, nYSrc, dwRop);
  else win::copy_block(*d, nXDest, nYDest, nWidth, nHeight, *s, nXSrc, nYSrc);
  return TRUE;
}
