// Menu records, items and the menu list.
#include "platform/menus/menus.h"

#include <algorithm>
#include <cstring>

#include "platform/memory/handles.h"
#include "platform/menus/menus_internal.h"
#include "platform/text/text.h"

namespace menus {

// Records live in this map keyed by handle, so a menu handle's own 4 bytes carry nothing. A
// pointer to a record stays valid until its entry is erased.
std::map<MenuHandle, MenuRecord>& Records() {
  static std::map<MenuHandle, MenuRecord> records;
  return records;
}

// Null for a handle NewMenu never made or that DisposeMenu removed. Every public call checks this
// first.
MenuRecord* Rec(MenuHandle menu) {
  auto it = Records().find(menu);
  return it == Records().end() ? nullptr : &it->second;
}

// Items are numbered from 1; 0, negative or past the end gives null.
MenuItem* Item(MenuHandle menu, int16_t item) {
  MenuRecord* r = Rec(menu);
  if (!r || item < 1 || item > int16_t(r->items.size())) return nullptr;
  return &r->items[size_t(item - 1)];
}

// A null string becomes empty.
std::string FromPascal(ConstStringPtr s) { return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : ""; }

namespace {
// The menu list holds one handle per id; inserting another menu with the same id replaces the
// first.
std::map<int16_t, MenuHandle>& List() {
  static std::map<int16_t, MenuHandle> list;
  return list;
}

// One item of the classic item list, metacharacters applied.
MenuItem ParseItem(const std::string& spec) {
  // Each metacharacter takes the next character only when there is one, so a '/' at the end of an
  // item stays in its text. '^3' stores icon 3. '<' drops its style character. '(' disables
  // wherever it appears.
  MenuItem it;
  for (size_t i = 0; i < spec.size(); ++i) {
    char c = spec[i];
    bool hasArg = i + 1 < spec.size();
    if (c == '(') {
      it.enabled = false;
    } else if (c == '!' && hasArg) {
      it.mark = uint8_t(spec[++i]);
    } else if (c == '/' && hasArg) {
      it.cmd = uint8_t(spec[++i]);
    } else if (c == '^' && hasArg) {
      it.icon = uint8_t(spec[++i]) - '0';
    } else if (c == '<' && hasArg) {
      ++i;
    } else {
      it.text += c;
    }
  }
  // Text made only of dashes is a separator, e.g. "(-" leaves "-". A separator is always disabled.
  if (!it.text.empty() && it.text.find_first_not_of('-') == std::string::npos) {
    it.separator = true;
    it.enabled = false;
  }
  return it;
}
}  // namespace

}  // namespace menus

using namespace menus;

MenuHandle NewMenu(int16_t menuID, ConstStringPtr title) {
  // The handle only serves as the map key; if it cannot be allocated, no record is made and 0 is
  // returned.
  MenuHandle h = NewHandleClear(4);
  if (!h) return 0;
  MenuRecord& r = Records()[h];
  r.id = menuID;
  r.title = FromPascal(title);
  return h;
}

void DisposeMenu(MenuHandle menu) {
  MenuRecord* r = Rec(menu);
  if (!r) return;
  auto& list = List();
  auto it = list.find(r->id);
  // Only unlists the menu if the list entry for its id is this menu and not another one inserted
  // under the same id.
  if (it != list.end() && it->second == menu) list.erase(it);
  Records().erase(menu);
  DisposeHandle(menu);
}

bool IsValidMenu(MenuHandle menu) { return Rec(menu) != nullptr; }

int16_t GetMenuID(MenuHandle menu) {
  MenuRecord* r = Rec(menu);
  return r ? r->id : 0;
}

void SetMenuID(MenuHandle menu, int16_t menuID) {
  MenuRecord* r = Rec(menu);
  if (!r) return;
  auto& list = List();
  auto it = list.find(r->id);
  // The list entry moves to the new id only if this menu was listed under the old one. Any menu
  // already listed under the new id is replaced.
  bool listed = it != list.end() && it->second == menu;
  if (listed) list.erase(it);
  r->id = menuID;
  if (listed) list[menuID] = menu;
}

void AppendMenu(MenuHandle menu, ConstStringPtr data) {
  MenuRecord* r = Rec(menu);
  if (!r) return;
  std::string all = FromPascal(data), part;
  // Running to i == size flushes the last part. "A;B" gives two items, and a trailing ';' adds an
  // empty item.
  for (size_t i = 0; i <= all.size(); ++i) {
    if (i == all.size() || all[i] == ';' || all[i] == '\r') {
      r->items.push_back(ParseItem(part));
      part.clear();
    } else {
      part += all[i];
    }
  }
  // Marks the cached width and height as stale.
  r->sized = false;
}

void AppendMenuItemText(MenuHandle menu, ConstStringPtr text) {
  // Inserting after the last item appends. The text is not parsed for metacharacters.
  InsertMenuItemText(menu, text, CountMenuItems(menu));
}

void InsertMenuItemText(MenuHandle menu, ConstStringPtr text, int16_t afterItem) {
  MenuRecord* r = Rec(menu);
  if (!r) return;
  MenuItem it;
  it.text = FromPascal(text);
  // afterItem 0 or negative inserts at the top; a number past the end appends.
  size_t at = size_t(std::clamp<int>(afterItem, 0, int(r->items.size())));
  r->items.insert(r->items.begin() + long(at), it);
  r->sized = false;
}

void DeleteMenuItem(MenuHandle menu, int16_t item) {
  MenuRecord* r = Rec(menu);
  // A valid item implies r is non-null.
  if (!Item(menu, item)) return;
  r->items.erase(r->items.begin() + (item - 1));
  r->sized = false;
}

int16_t CountMenuItems(MenuHandle menu) {
  MenuRecord* r = Rec(menu);
  return r ? int16_t(r->items.size()) : 0;
}

void SetMenuItemText(MenuHandle menu, int16_t item, ConstStringPtr text) {
  if (MenuItem* it = Item(menu, item)) {
    it->text = FromPascal(text);
    Rec(menu)->sized = false;
  }
}

void GetMenuItemText(MenuHandle menu, int16_t item, Str255 text) {
  if (!text) return;
  // A bad item yields an empty Pascal string; longer text is cut to 255 bytes.
  text[0] = 0;
  if (MenuItem* it = Item(menu, item)) {
    size_t n = std::min<size_t>(255, it->text.size());
    text[0] = uint8_t(n);
    std::memcpy(text + 1, it->text.data(), n);
  }
}

void SetItemMark(MenuHandle menu, int16_t item, int16_t mark) {
  if (MenuItem* it = Item(menu, item)) it->mark = mark;
}

void GetItemMark(MenuHandle menu, int16_t item, int16_t* mark) {
  MenuItem* it = Item(menu, item);
  if (mark) *mark = it ? it->mark : 0;
}

void CheckMenuItem(MenuHandle menu, int16_t item, bool checked) {
  SetItemMark(menu, item, checked ? checkMark : noMark);
}

void SetItemCmd(MenuHandle menu, int16_t item, int16_t cmdChar) {
  if (MenuItem* it = Item(menu, item)) {
    it->cmd = cmdChar;
    Rec(menu)->sized = false;
  }
}

void GetItemCmd(MenuHandle menu, int16_t item, int16_t* cmdChar) {
  MenuItem* it = Item(menu, item);
  if (cmdChar) *cmdChar = it ? it->cmd : 0;
}

void EnableMenuItem(MenuHandle menu, int16_t item) {
  // Item 0 sets only the menu's flag, leaving each item's own flag as it was.
  if (item == 0) {
    if (MenuRecord* r = Rec(menu)) r->enabled = true;
  } else if (MenuItem* it = Item(menu, item); it && !it->separator) {
    it->enabled = true;
  }
}

void DisableMenuItem(MenuHandle menu, int16_t item) {
  if (item == 0) {
    if (MenuRecord* r = Rec(menu)) r->enabled = false;
  } else if (MenuItem* it = Item(menu, item)) {
    it->enabled = false;
  }
}

bool IsMenuItemEnabled(MenuHandle menu, int16_t item) {
  MenuRecord* r = Rec(menu);
  if (!r || !r->enabled) return false;
  if (item == 0) return true;
  MenuItem* it = Item(menu, item);
  return it && it->enabled && !it->separator;
}

bool IsMenuItemSeparator(MenuHandle menu, int16_t item) {
  MenuItem* it = Item(menu, item);
  return it && it->separator;
}

// The link takes over cmd and mark, replacing any command character or mark. An id of 0 clears
// both.
void SetMenuItemHierarchicalID(MenuHandle menu, int16_t item, int16_t submenuID) {
  if (MenuItem* it = Item(menu, item)) {
    it->cmd = submenuID ? hMenuCmd : 0;
    it->mark = submenuID;
    Rec(menu)->sized = false;
  }
}

int16_t GetMenuItemHierarchicalID(MenuHandle menu, int16_t item) {
  MenuItem* it = Item(menu, item);
  // The mark counts as a submenu id only when cmd is hMenuCmd.
  return it && it->cmd == hMenuCmd ? it->mark : 0;
}

// beforeID is ignored; the menu is listed under its current id.
void InsertMenu(MenuHandle menu, int16_t) {
  if (MenuRecord* r = Rec(menu)) List()[r->id] = menu;
}

// Only unlists; the menu itself stays valid.
void DeleteMenu(int16_t menuID) { List().erase(menuID); }

MenuHandle GetMenuHandle(int16_t menuID) {
  auto it = List().find(menuID);
  return it == List().end() ? 0 : it->second;
}

void SetMenuDefinition(MenuHandle menu, Handle defBlock) {
  if (MenuRecord* r = Rec(menu)) {
    r->defBlock = defBlock;
    // The block is not owned. Clearing sized forces a recalculation through the new procedure.
    r->sized = false;
  }
}

Handle GetMenuDefinition(MenuHandle menu) {
  MenuRecord* r = Rec(menu);
  return r ? r->defBlock : 0;
}

int16_t GetMenuWidth(MenuHandle menu) {
  MenuRecord* r = Rec(menu);
  return r ? r->width : 0;
}

int16_t GetMenuHeight(MenuHandle menu) {
  MenuRecord* r = Rec(menu);
  return r ? r->height : 0;
}

void SetMenuWidth(MenuHandle menu, int16_t width) {
  // An explicit size counts as calculated.
  if (MenuRecord* r = Rec(menu)) r->width = width, r->sized = true;
}

void SetMenuHeight(MenuHandle menu, int16_t height) {
  if (MenuRecord* r = Rec(menu)) r->height = height, r->sized = true;
}
