// Showing a hierarchical menu set and applying the choice to it.
#include "gridora/input/menu_set.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/host_variables.h"
#include "platform/memory/handles.h"
#include "platform/menus/menus.h"
#include "platform/strings/macroman.h"

namespace gridora {
namespace {

using namespace menuset;

constexpr int16_t kFirstRuntimeId = 50;

// The set's fields, read afresh each time (the block may move while the
// pop-up runs or a statement executes).
int16_t Get16(Handle set, int at) { return GetField<int16_t>(DerefHandle(set), at); }
void Put16(Handle set, int at, int16_t v) { PutField<int16_t>(DerefHandle(set), at, v); }
int MenuCount(Handle set) {
  Size size = GetHandleSize(set);
  int n = Get16(set, kMenuCount);
  if (n <= 0 || size < kMenus) return 0;
  return int(std::min<Size>(n, (size - kMenus) / kEntrySize));
}
int EntryAt(int index) { return kMenus + index * kEntrySize; }
MenuHandle MenuAt(Handle set, int index) {
  MenuHandle m = GetField<uint32_t>(DerefHandle(set), EntryAt(index) + kEntryMenu);
  return IsValidMenu(m) ? m : 0;
}
void ArrayName(Handle set, int index, Str255 name) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(DerefHandle(set)) + EntryAt(index) + kEntryArray;
  name[0] = std::min<uint8_t>(p[0], kArrayNameBytes - 1);
  std::memcpy(name + 1, p + 1, name[0]);
}

// A hierarchical item as it was stored: its menu, its number and the index
// of the submenu its mark names.
struct Link {
  MenuHandle menu;
  int16_t item;
  int16_t index;
};

int16_t FreeIdFrom(int id) {
  while (id <= 32767 && GetMenuHandle(int16_t(id))) ++id;
  return id <= 32767 ? int16_t(id) : int16_t(0);
}

// Gives the menus runtime ids: the root the first free id from 50, each
// submenu the first free id above the last one given, and points the
// hierarchical items' marks at them. Items naming no menu of the set stop
// opening anything until the stored form comes back. False when the ids
// run out.
bool GiveRuntimeIds(const std::vector<MenuHandle>& menus, std::vector<Link>* links) {
  int16_t last = FreeIdFrom(kFirstRuntimeId);
  if (!last) return false;
  SetMenuID(menus[0], last);
  for (MenuHandle m : menus) {
    if (!m) continue;
    for (int16_t i = 1; i <= CountMenuItems(m); ++i) {
      int16_t cmd = 0, mark = 0;
      GetItemCmd(m, i, &cmd);
      if (cmd != hMenuCmd) continue;
      GetItemMark(m, i, &mark);
      links->push_back(Link{m, i, mark});
      MenuHandle sub = mark > 0 && size_t(mark) < menus.size() ? menus[size_t(mark)] : 0;
      int16_t id = sub ? FreeIdFrom(last + 1) : int16_t(0);
      if (sub && !id) return false;
      if (id) {
        last = id;
        SetMenuID(sub, id);
      }
      SetItemMark(m, i, id);
      SetItemCmd(m, i, id ? hMenuCmd : 0);
    }
  }
  return true;
}

// Back to the stored form: hierarchical items name their submenu's index,
// every menu carries its own index as its id.
void RestoreStoredForm(const std::vector<MenuHandle>& menus, const std::vector<Link>& links) {
  for (const Link& l : links) {
    SetItemCmd(l.menu, l.item, hMenuCmd);
    SetItemMark(l.menu, l.item, l.index);
  }
  for (size_t k = 0; k < menus.size(); ++k)
    if (menus[k]) SetMenuID(menus[k], int16_t(k));
}

bool OpensSubmenu(MenuHandle m, int16_t item) {
  int16_t cmd = 0;
  GetItemCmd(m, item, &cmd);
  return cmd == hMenuCmd;
}

void SetMark(MenuHandle m, int16_t item, int16_t mark) {
  if (m && item >= 1 && item <= CountMenuItems(m) && !OpensSubmenu(m, item)) SetItemMark(m, item, mark);
}

// Whether a name resolves to a text or string array.
bool NamesListArray(ConstStringPtr name) {
  if (!name[0]) return false;
  hostbridge::VarRecord v = hostbridge::ResolveVariable(name);
  return v.type() == kTypeTextArray || v.type() == kTypeStringArray;
}

void SelectElement(ConstStringPtr name, int item) {
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  text += ":=" + std::to_string(item);
  hostbridge::ExecuteStatement(text.c_str());
}

void ApplyChoice(Handle set, const std::vector<MenuHandle>& menus, int32_t result) {
  int m = -1;
  for (size_t k = 0; k < menus.size(); ++k)
    if (menus[k] && GetMenuID(menus[k]) == int16_t(result >> 16)) m = int(k);
  int16_t item = int16_t(result & 0xFFFF);
  if (!result || m < 0 || !item) {
    Put16(set, kChoiceChanged, 0);
    return;
  }
  int oldMenu = Get16(set, kChosenMenu);
  int16_t oldItem = Get16(set, kChosenItem);
  Put16(set, kChoiceChanged, m != oldMenu || item != oldItem);
  Put16(set, kChosenMenu, int16_t(m));
  Put16(set, kChosenItem, item);

  MenuHandle was = oldMenu >= 0 && size_t(oldMenu) < menus.size() ? menus[size_t(oldMenu)] : 0;
  MenuHandle now = menus[size_t(m)];
  int16_t markChar = uint8_t(DerefHandle(set)[kMarkChar]);
  switch (Get16(set, kMarkMode)) {
    case 1:
      SetMark(was, oldItem, noMark);
      SetMark(now, item, markChar);
      break;
    case 2: {
      int16_t mark = 0;
      GetItemMark(now, item, &mark);
      SetMark(now, item, mark ? int16_t(noMark) : markChar);
      break;
    }
    default: SetMark(was, oldItem, noMark); break;
  }

  Str255 newName, oldName;
  ArrayName(set, m, newName);
  if (NamesListArray(newName)) SelectElement(newName, item);
  if (was && oldMenu != m) {
    ArrayName(set, oldMenu, oldName);
    if (!EqualString(oldName, newName, false, false) && NamesListArray(oldName)) SelectElement(oldName, 0);
  }

  // The root item leading to the chosen menu.
  int16_t rootItem = item;
  for (int k = m, hops = 0; k > 0 && hops < int(menus.size()); ++hops) {
    int entry = EntryAt(k);
    rootItem = Get16(set, entry + kEntryParentItem);
    k = Get16(set, entry + kEntryParent);
    if (k < 0 || size_t(k) >= menus.size()) break;
  }
  Put16(set, kPopupItem, rootItem);
}

}  // namespace

bool IsMenuSet(Handle set) {
  return set && IsValidHandle(set) && GetHandleSize(set) >= 4 && std::memcmp(DerefHandle(set), "HRKB", 4) == 0;
}

int32_t popUpMenuSet(Handle set, int16_t top, int16_t left) {
  if (!IsMenuSet(set)) return 0;
  int n = MenuCount(set);
  std::vector<MenuHandle> menus;
  for (int k = 0; k < n; ++k) menus.push_back(MenuAt(set, k));
  if (menus.empty() || !menus[0]) {
    if (GetHandleSize(set) > kChoiceChanged + 1) Put16(set, kChoiceChanged, 0);
    return 0;
  }
  std::vector<Link> links;
  int32_t result = 0;
  if (GiveRuntimeIds(menus, &links)) {
    for (MenuHandle m : menus)
      if (m) InsertMenu(m, hierMenu);
    // The set's font and size are not used: pop-ups draw in the system font.
    result = PopUpMenuSelect(menus[0], top, left, Get16(set, kPopupItem));
    for (MenuHandle m : menus)
      if (m) DeleteMenu(GetMenuID(m));
  }
  if (IsMenuSet(set)) ApplyChoice(set, menus, result);
  RestoreStoredForm(menus, links);
  return IsMenuSet(set) ? result : 0;
}

void MenuSetChosenText(Handle set, Str255 text) {
  text[0] = 0;
  if (!IsMenuSet(set)) return;
  int m = Get16(set, kChosenMenu);
  if (m < 0 || m >= MenuCount(set)) return;
  if (MenuHandle menu = MenuAt(set, m)) GetMenuItemText(menu, Get16(set, kChosenItem), text);
}

}  // namespace gridora
