// Menus: pop-up menus with marks, command characters, enabled and disabled
// items and hierarchical submenus, drawn in a plain black-and-white look over
// the window they open in, and menus whose drawing and tracking a definition
// procedure supplies.
//
// A menu handle is a 32-bit handle id, so plug-ins can keep it in 32-bit
// fields. Item numbers start at 1; item 0 stands for the whole menu where an
// operation takes it. Pop-ups follow the mouse through the events family
// (StillDown, GetMouse), so scripted mouse states drive them like a hand.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/quickdraw.h"
#include "platform/windows/windows.h"

using MenuHandle = Handle;
using MenuRef = Handle;

// Messages a menu definition procedure receives.
enum : int16_t { mDrawMsg = 0, mChooseMsg = 1, mSizeMsg = 2, mPopUpMsg = 3 };
// The definition procedure's signature: message, the menu, its rectangle
// (global coordinates while it is open), a point, and the item number it
// reads or sets.
using MenuDefProcPtr = void (*)(int16_t message, MenuHandle menu, Rect* menuRect, Point hitPt, int16_t* whichItem);
// A definition block starts with this 16-bit marker, then the 32-bit address
// token of the procedure; what follows belongs to the procedure.
constexpr uint16_t kMenuDefJumpMarker = 0x4EF9;

// Marks and the command character that says an item opens a submenu.
enum : int16_t { noMark = 0, checkMark = 0x12, diamondMark = 0x13, hMenuCmd = 0x1B };
// InsertMenu's beforeID for a submenu (kept apart from the menu bar).
constexpr int16_t hierMenu = -1;

// Row height and insets of the standard look.
constexpr int16_t kMenuItemHeight = 16;
constexpr int16_t kMenuSeparatorHeight = 8;

MenuHandle NewMenu(int16_t menuID, ConstStringPtr title);
void DisposeMenu(MenuHandle menu);
bool IsValidMenu(MenuHandle menu);
int16_t GetMenuID(MenuHandle menu);
// Renumbers a menu (an inserted menu is found by its new id afterwards).
void SetMenuID(MenuHandle menu, int16_t menuID);

// Appends items from the classic item list: items separated by ';' or
// return; within an item '(' disables it, '!c' marks it with c, '/c' gives
// it command character c, '^n' an icon number (kept, not drawn), '<x' a
// style (ignored); an item "-" or starting with '(-' is a separator line.
void AppendMenu(MenuHandle menu, ConstStringPtr data);
// Appends one item whose text is taken literally.
void AppendMenuItemText(MenuHandle menu, ConstStringPtr text);
void InsertMenuItemText(MenuHandle menu, ConstStringPtr text, int16_t afterItem);
void DeleteMenuItem(MenuHandle menu, int16_t item);
int16_t CountMenuItems(MenuHandle menu);

void SetMenuItemText(MenuHandle menu, int16_t item, ConstStringPtr text);
void GetMenuItemText(MenuHandle menu, int16_t item, Str255 text);
void SetItemMark(MenuHandle menu, int16_t item, int16_t mark);
void GetItemMark(MenuHandle menu, int16_t item, int16_t* mark);
void CheckMenuItem(MenuHandle menu, int16_t item, bool checked);
void SetItemCmd(MenuHandle menu, int16_t item, int16_t cmdChar);
void GetItemCmd(MenuHandle menu, int16_t item, int16_t* cmdChar);
// Item 0 enables or disables the whole menu; a disabled menu's items are
// all disabled.
void EnableMenuItem(MenuHandle menu, int16_t item);
void DisableMenuItem(MenuHandle menu, int16_t item);
bool IsMenuItemEnabled(MenuHandle menu, int16_t item);
bool IsMenuItemSeparator(MenuHandle menu, int16_t item);
// Makes an item open the submenu with this id (0 removes the link).
void SetMenuItemHierarchicalID(MenuHandle menu, int16_t item, int16_t submenuID);
int16_t GetMenuItemHierarchicalID(MenuHandle menu, int16_t item);

// The menu list: menus found by id (submenus must be in it to open).
void InsertMenu(MenuHandle menu, int16_t beforeID);
void DeleteMenu(int16_t menuID);
MenuHandle GetMenuHandle(int16_t menuID);

// A definition block (see kMenuDefJumpMarker) replaces the standard look;
// 0 returns to it. The menu does not own the block.
void SetMenuDefinition(MenuHandle menu, Handle defBlock);
Handle GetMenuDefinition(MenuHandle menu);

// Size: set by CalcMenuSize (the size message for a defined menu).
void CalcMenuSize(MenuHandle menu);
int16_t GetMenuWidth(MenuHandle menu);
int16_t GetMenuHeight(MenuHandle menu);
void SetMenuWidth(MenuHandle menu, int16_t width);
void SetMenuHeight(MenuHandle menu, int16_t height);

// Screens pop-ups are kept on (global coordinates). One screen of
// 1024 x 768 at (0, 0) unless set.
void SetScreenRects(const std::vector<Rect>& screens);
// The screen containing a point; false when none does.
bool ScreenContaining(Point globalPt, Rect* screen);
// Moves a pop-up's rectangle onto the screen holding the point it opened
// at: 5 pixels inside its bottom or top, and to the left of the point when
// it runs past the screen's right edge. Nothing changes when no screen
// holds the point.
void KeepPopUpOnScreen(Point globalPt, Rect* menuRect);

// Opens a pop-up with item popUpItem at (top, left), global coordinates,
// over the window under that point, and follows the mouse until the button
// is released. Returns (menu id << 16) | item of an enabled item released
// on (in the menu or one of its submenus), or 0. A defined menu gets the
// size, pop-up, draw and (for every mouse poll) choose messages; its item
// number at release is the result's item. What lay under the pop-up is put
// back afterwards. A quick click on what opened it (released within
// GetDblTime ticks of the
// opening, no more than 2 pixels from where it was pressed) leaves the
// pop-up open, following the pointer with the button up as it does with the
// button held, until the next click: that click's release chooses (outside
// the menu: nothing), and neither of its events stays queued; Escape
// closes it with 0. A scripted
// mouse (manual clock) that ends before another press closes it with 0.
int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem);
// While a pop-up is open: the menu and item under a global point, as
// (menu id << 16) | item, or 0 (also for disabled items and separators).
int32_t MenuChoiceAt(Point globalPt);
// While a standard pop-up is open: highlights items[0] in it, opens its
// submenu and highlights items[1] there, and so on, as the mouse would.
// False (stopping there) at an item that is disabled or opens no submenu
// where the path goes on.
bool ShowPopUpPath(const std::vector<int16_t>& items);
// The window an open pop-up draws in, else null.
WindowPtr PopUpWindow();
// The rectangle of the open pop-up's first menu in that window's
// coordinates (empty when none is open).
Rect PopUpMenuRect();

// A host can answer pop-ups without the mouse: when the hook is installed,
// PopUpMenuSelect opens and draws the menu as usual, then asks the hook
// instead of tracking the mouse; when it returns true its result is the
// choice and the menu closes. The hook sees the menu being opened (and can
// look at the window while the menu is drawn over it).
using MenuAnswerHook = std::function<bool(MenuHandle menu, int32_t* result)>;
void SetMenuAnswerHook(MenuAnswerHook hook);

// Rectangle of an item in a standard menu drawn at menuRect (empty for a
// bad item).
Rect MenuItemRect(MenuHandle menu, const Rect& menuRect, int16_t item);
