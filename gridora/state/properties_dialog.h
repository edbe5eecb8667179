// The advanced-properties dialog of the form editor and the property block it
// stores with the form object (state/property_blob.h holds the format).
//
// The host passes the block with the dialog event as a property record: the
// token of a fixed block (NewPtr) and its length. The dialog runs the host
// form "Advanced Properties Dialog"; its own code calls RefreshPropertiesDialog
// to fill its variables from the block. When the user accepts, the record
// receives a new fixed block, which the host releases with the release event.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"
#include "host/command_args.h"

namespace gridora {

// A new area (current and locked) from a stored block: `block` is the token
// of a fixed block. A block that is not a whole property blob changes nothing.
void ApplyStoredProperties(AreaRecord* a, uint32_t block);
// Runs the dialog for the property record `record` (a token); true when the
// user accepted it. `name` is the area's name (counted).
bool RunPropertiesDialog(uint32_t record, const unsigned char* name);
// Command 6: while the dialog runs, its variables from the block.
void RefreshPropertiesDialogCmd(const CommandCall& p);

}  // namespace gridora
