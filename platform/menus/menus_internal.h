// Menu records shared by the files of the menus family.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/menus/menus.h"

namespace menus {

struct MenuItem {
  std::string text;
  int16_t mark = 0;
  int16_t cmd = 0;
  int16_t icon = 0;
  bool enabled = true;
  bool separator = false;
};

struct MenuRecord {
  int16_t id = 0;
  std::string title;
  std::vector<MenuItem> items;
  bool enabled = true;
  Handle defBlock = 0;
  int16_t width = 0, height = 0;
  bool sized = false;
};

std::map<MenuHandle, MenuRecord>& Records();
MenuRecord* Rec(MenuHandle menu);
MenuItem* Item(MenuHandle menu, int16_t item);
std::string FromPascal(ConstStringPtr s);

// The definition procedure a menu's block names, or null for the standard
// look.
MenuDefProcPtr DefProc(MenuHandle menu);
// Draws a standard menu's items in menuRect of the current port; hilite is
// the item shown pressed (0 for none).
// The black frame just outside a menu's rectangle and its shadow.
void DrawMenuFrame(const Rect& menuRect);
void DrawStandardMenu(MenuHandle menu, const Rect& menuRect, int16_t hilite);
void DrawStandardItem(MenuHandle menu, const Rect& menuRect, int16_t item, bool pressed);

}  // namespace menus
