// Resources: the modules of the running programs, the name table that finds a resource by name
// without regard to case, and the loading of bitmaps, icons, cursors and menus.
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <string>

#include "core.h"
#include "dib.h"
#include "dosname.h"

namespace win {
namespace {

std::list<std::unique_ptr<Module>>& modules() {
  static std::list<std::unique_ptr<Module>> m;
  return m;
}

// The resource of a kind asked for by name (through the name table) or by number.
const RESOURCEDEF* find(HINSTANCE h, UINT type, LPCSTR name) {
  if (!h || !name) return nullptr;
  UINT number = 0;
  if (IS_INTRESOURCE(name)) {
    number = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
  } else if (name[0] == '#') {
    number = static_cast<UINT>(std::atoi(name + 1));
  } else {
    for (const RESNAMEDEF* n = h->def.names; n && n->type; ++n)
      if (n->type == type && dos::same_name(n->name, name)) number = n->number;
  }
  if (!number) return nullptr;
  for (const RESOURCEDEF* r = h->def.resources; r && r->type; ++r)
    if (r->type == type && r->number == number) return r;
  return nullptr;
}

// Builds one level of a menu from its template; `i` moves past what was read.
void read_level(const MENUITEMDEF* t, std::size_t n, std::size_t& i, std::vector<MenuItem>& out) {
  while (i < n) {
    const MENUITEMDEF& d = t[i++];
    MenuItem m;
    m.text = d.text ? d.text : "";
    m.id = d.id;
    m.popup = (d.flags & MF_POPUP) != 0;
    if (m.popup) read_level(t, n, i, m.items);
    out.push_back(std::move(m));
    if (d.flags & MF_END) return;
  }
}

}  // namespace

HINSTANCE instance(const MODULEDEF& def) {
  modules().push_back(std::make_unique<Module>(Module{def}));
  return modules().back().get();
}

}  // namespace win

HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  const RESOURCEDEF* r = win::find(hInstance, RT_BITMAP, lpBitmapName);
  if (!r) return nullptr;
  auto o = std::make_unique<win::GdiObject>();
  o->kind = win::GdiKind::bitmap;
  if (!win::decode_bmp(static_cast<const std::uint8_t*>(r->data), r->size, o->pixels))
    return nullptr;
  o->name = IS_INTRESOURCE(lpBitmapName) ? "#" + std::to_string(r->number) : lpBitmapName;
  return win::keep(std::move(o));
}

HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (!hInstance) {  // the system's own icons: none to show
    static win::GdiObject none{win::GdiKind::icon, true, {}, {}, 0, "IDI_APPLICATION"};
    return &none;
  }
  const RESOURCEDEF* r = win::find(hInstance, RT_GROUP_ICON, lpIconName);
  if (!r) return nullptr;
  auto o = std::make_unique<win::GdiObject>();
  o->kind = win::GdiKind::icon;
  o->stock = true;  // an icon stays with its module
  if (!win::decode_ico(static_cast<const std::uint8_t*>(r->data), r->size, o->pixels, o->opaque))
    return nullptr;
  return win::keep(std::move(o));
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName) {
  // Only the system's arrow is known; the desktop shows its own arrow for it.
  static win::GdiObject arrow{win::GdiKind::cursor, true, {}, {}, 0, "IDC_ARROW"};
  if (hInstance == nullptr && lpCursorName == IDC_ARROW) return &arrow;
  return nullptr;
}

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName) {
  const RESOURCEDEF* r = win::find(hInstance, RT_MENU, lpMenuName);
  if (!r) return nullptr;
  auto m = std::make_unique<win::Menu>();
  std::size_t i = 0;
  win::read_level(static_cast<const MENUITEMDEF*>(r->data), r->size, i, m->items);
  // Menus stay for the life of the program, as the class menu of every window of the class.
  static std::list<std::unique_ptr<win::Menu>> menus;
  menus.push_back(std::move(m));
  return menus.back().get();
}
