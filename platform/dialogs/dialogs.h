// Dialogs from resources: a 'DLOG' names the window's bounds, title and its
// 'DITL' item list; items are buttons, check boxes and radio buttons (drawn
// by the controls family), static and edit texts, user items drawn by a
// procedure the caller installs, and scrolling lists of text rows.
//
// A dialog is a window (DialogPtr is its WindowPtr). ModalDialog runs it: it
// takes events from the platform's queue, gives each to the caller's filter
// first, and returns when an enabled item is hit.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/events/events.h"
#include "platform/windows/windows.h"

using DialogPtr = WindowPtr;

// Item types of a 'DITL' (the high bit disables an item).
enum : int16_t {
  userItem = 0,
  btnCtrl = 4,
  chkCtrl = 5,
  radCtrl = 6,
  statText = 8,
  editText = 16,
  itemDisable = 128,
};
// Items the keyboard hits: return or enter the default item, escape or
// command-period the cancel item.
constexpr int16_t kDefaultItem = 1, kCancelItem = 2;

using UserItemProcPtr = void (*)(DialogPtr dialog, int16_t item);
// Sees every event first; returning true ends the step with *itemHit.
using ModalFilterProcPtr = bool (*)(DialogPtr dialog, EventRecord* event, int16_t* itemHit);

// A dialog from the bytes of a 'DLOG' and a 'DITL'; null when either is
// malformed.
DialogPtr NewDialogFromData(const std::vector<uint8_t>& dlog, const std::vector<uint8_t>& ditl);
// A dialog from resource 'DLOG' dialogID and the 'DITL' it names; null
// (and ResError set) when one is missing or malformed.
DialogPtr GetNewDialog(int16_t dialogID);
void DisposeDialog(DialogPtr dialog);
bool IsDialog(DialogPtr dialog);
// A number that names the dialog for good (never given to another one), so
// a host can tell a dialog from a later one made at the same address.
uint32_t DialogSerial(DialogPtr dialog);

int16_t CountDITL(DialogPtr dialog);
// Type (with itemDisable), control handle (buttons; 0 otherwise) and
// rectangle of an item.
void GetDialogItem(DialogPtr dialog, int16_t item, int16_t* type, Handle* control, Rect* box);
void SetUserItemProc(DialogPtr dialog, int16_t item, UserItemProcPtr proc);
// Texts of static and edit texts, and titles of buttons.
std::string GetDialogItemText(DialogPtr dialog, int16_t item);
void SetDialogItemText(DialogPtr dialog, int16_t item, const std::string& text);
// The edit text receiving keys (0 for none).
int16_t GetDialogKeyboardFocus(DialogPtr dialog);
void SetDialogKeyboardFocus(DialogPtr dialog, int16_t item);
void HideDialogItem(DialogPtr dialog, int16_t item);
void ShowDialogItem(DialogPtr dialog, int16_t item);

// A scrolling list in a user item: rows of text, one selected row (0 for
// none) and the first row shown. A click selects the row under it; a
// second click within the double-click time on the same row is a double
// click.
void SetDialogItemList(DialogPtr dialog, int16_t item, const std::vector<std::string>& rows);
std::vector<std::string> GetDialogItemList(DialogPtr dialog, int16_t item);
int16_t GetDialogListSelection(DialogPtr dialog, int16_t item);
void SetDialogListSelection(DialogPtr dialog, int16_t item, int16_t row);
void ScrollDialogList(DialogPtr dialog, int16_t item, int16_t firstRow);
int16_t GetDialogListFirstRow(DialogPtr dialog, int16_t item);
// The list row (1-based) under a local point of the item, 0 for none.
int16_t DialogListRowAt(DialogPtr dialog, int16_t item, Point pt);
// Whether the last click that hit this list was a double click.
bool DialogListDoubleClicked(DialogPtr dialog, int16_t item);
constexpr int16_t kDialogListRowHeight = 16;

// The rows an item shows, for hosts that report a dialog or aim at its rows
// (scripts, assistive tools). A list answers with its own rows; a user item
// whose owner draws rows itself describes them with SetDialogItemRows
// (drawing stays the owner's). Rows count from 1; `icons` holds each row's
// icon resource id (0 for none).
struct DialogRows {
  std::vector<std::string> rows;
  std::vector<bool> enabled;
  std::vector<int16_t> icons;
  Rect rowsRect{};  // where the rows are drawn (local)
  int16_t rowHeight = 0;
  int16_t firstRow = 1;  // the row drawn at rowsRect.top
};
void SetDialogItemRows(DialogPtr dialog, int16_t item, const DialogRows& rows);
// False when the item shows no rows.
bool GetDialogItemRows(DialogPtr dialog, int16_t item, DialogRows* rows);

void DrawDialog(DialogPtr dialog);
// Handles one event for the dialog: true with *itemHit when it hit an
// enabled item.
bool DialogSelect(const EventRecord& event, DialogPtr dialog, int16_t* itemHit);
// Runs the front dialog until an enabled item is hit.
void ModalDialog(ModalFilterProcPtr filter, int16_t* itemHit);

// The dialog a ModalDialog call ran last, from that call until the dialog is
// disposed (dialogs opened over it stack); null when none. A host routes the
// mouse and keys to it while it is up.
DialogPtr FrontModalDialog();
// Whenever ModalDialog finds no event for its dialog it asks the host's
// input hook before waiting (the wait gives the host's other tasks a turn,
// which may post the events). kModalWait goes on waiting; kModalCancel ends
// the step as if the cancel item had been hit, for a host that knows no
// input can come any more.
enum ModalInput { kModalWait, kModalCancel };
using ModalInputHookPtr = ModalInput (*)(DialogPtr dialog);
void SetModalInputHook(ModalInputHookPtr hook);
// How many times ModalDialog has waited for an event (a host that posts
// input for a dialog knows it was handled when the dialog waits again).
uint32_t ModalWaitCount();
