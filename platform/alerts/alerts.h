// Alerts and beeps.
//
// An alert reads its 'ALRT' resource and the 'DITL' item list it names,
// replaces ^0..^3 in the static texts with the texts given to ParamText, and
// hands the result to the alert hook the host installed. The default hook
// writes one line on standard error and answers the alert's default button.
// Every alert shown is also appended to a history that tests read.
//
// An alert id that does not exist still shows (and records) the parameter
// texts, so that a message is never lost; ResError is then resNotFound.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/mactypes.h"

enum AlertKind : int16_t { kPlainAlert = 0, kStopAlert = 1, kNoteAlert = 2, kCautionAlert = 3 };

struct AlertRequest {
  int16_t alertID = 0;
  AlertKind kind = kPlainAlert;
  std::string text;                  // static texts after substitution, UTF-8, one per line
  std::vector<std::string> buttons;  // button titles, UTF-8, in item order
  std::vector<int16_t> buttonItems;  // their item numbers
  int16_t defaultItem = 1;           // the item the default hook answers
  bool found = true;                 // false when the 'ALRT' or its 'DITL' is missing
};

// Returns the item hit; a value <= 0 means "the default item".
using AlertHook = std::function<int16_t(const AlertRequest&)>;
// Installs the hook (an empty function restores the default).
void SetAlertHook(AlertHook hook);

// Texts for ^0..^3 (null counts as empty); they stay until the next call.
void ParamText(ConstStringPtr param0, ConstStringPtr param1, ConstStringPtr param2, ConstStringPtr param3);

int16_t Alert(int16_t alertID);
int16_t StopAlert(int16_t alertID);
int16_t NoteAlert(int16_t alertID);
int16_t CautionAlert(int16_t alertID);

// Texts (UTF-8) of the alerts shown so far, oldest first.
std::vector<std::string> AlertHistory();
void ClearAlertHistory();

// Beeps (SysBeep, BeepCount) belong to the event family: platform/events/events.h.
