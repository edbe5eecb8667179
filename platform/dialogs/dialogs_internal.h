// Dialog records shared by the files of the dialogs family.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

namespace dialogs {

struct DialogItem {
  int16_t type = 0;
  Rect box{};
  std::string text;
  Handle control = 0;
  UserItemProcPtr proc = nullptr;
  bool hidden = false;
  // A list in a user item.
  bool list = false;
  std::vector<std::string> rows;
  int16_t selected = 0, firstRow = 1;
  uint32_t lastClickTick = 0;
  int16_t lastClickRow = 0;
  bool doubleClicked = false;
  // Rows a user item's owner described (SetDialogItemRows).
  bool described = false;
  DialogRows describedRows;
};

struct DialogRecord {
  std::vector<DialogItem> items;
  int16_t focus = 0;
  uint32_t serial = 0;
};

std::map<DialogPtr, DialogRecord>& Records();
DialogRecord* Rec(DialogPtr d);
DialogItem* ItemOf(DialogPtr d, int16_t item);
void DrawItem(DialogPtr d, int16_t item);
// The dialogs ModalDialog has run and that are not disposed, the last on top.
std::vector<DialogPtr>& ModalStack();

}  // namespace dialogs
