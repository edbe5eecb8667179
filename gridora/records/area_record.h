// The grid area's record and its columns.
//
// An area is one relocatable block: the fixed AreaRecord followed by a table
// of column-array descriptors, one per column plus two spares. A second block,
// the column block, holds one ColumnRecord per column. Both are plain records
// (no constructors, no owning members), so the memory manager may move them
// while they are unlocked.
#pragma once
#include <cstdint>

#include "host/host_arrays.h"
#include "platform/core/mactypes.h"

struct GrafPort;

namespace gridora {

constexpr OSType kAreaTag = FourCC("GRD ");
constexpr OSType kDropAreaTag = FourCC("GRDZ");
constexpr OSType kSiblingAreaTag = FourCC("TBQ ");
constexpr int kMaxColumns = 256;
// Locked columns index the column edges; until a layout holds them within the
// area's columns they stay below this.
constexpr int kMaxLockedColumns = kMaxColumns - 1;
constexpr int kDragCodeSets = 6;
constexpr int kDragCodesPerSet = 10;

using ColumnArray = hostbridge::ArrayDescriptor;

// The `what` of the events the host sends to an area procedure; 1 to 15 are
// the platform's own events.
enum AreaEvent : uint16_t {
  kAreaIdle = 0,                 // idle time
  kAreaCreate = 16,              // a new area
  kAreaDestroy = 17,             // the area goes away
  kAreaCursor = 18,              // set the cursor for the pointer
  kAreaFirstDisplay = 20,        // first display in a window
  kAreaActivate = 21,            // the area gets the keyboard focus
  kAreaDeactivate = 22,          // the area loses the keyboard focus
  kAreaMoved = 25,               // the area moved or was resized
  kAreaDesignPlaceholder = 26,   // draw the form editor's placeholder
  kAreaAnswerZero = 27,          // answered with 0
  kAreaUndo = 30,                // Edit menu: undo
  kAreaCut = 31,                 // Edit menu: cut
  kAreaCopy = 32,                // Edit menu: copy
  kAreaPaste = 33,               // Edit menu: paste
  kAreaClear = 34,               // Edit menu: clear
  kAreaSelectAll = 35,           // Edit menu: select all
  kAreaMenuUpdate = 43,          // adjust the Edit menu (message: the menu)
  kAreaPageShown = 71,           // a form page is shown (page in `where.h`)
  kAreaWheel = 80,               // the mouse wheel turned over the area: rows
                                 // in message's high 16 bits, columns in its
                                 // low 16 (signed); an addition for hosts with
                                 // a wheel
  kAreaPropertiesDialog = 600,   // run the advanced-properties dialog
  kAreaReleaseProperties = 601,  // release a property block
  kAreaCreateStored = 602,       // a new area from stored properties
  kAreaAdvancedQuery = 603,      // does the area have advanced properties?
};

// What happened, in `pendingEvent`, for the host to read after the wake-up key.
enum PendingEvent : int16_t {
  kPendingNone = 0,            // nothing waiting
  kPendingSingleClick = 1,     // a single click
  kPendingDoubleClick = 2,     // a double click
  kPendingHeaderSort = -1,     // sorted by a header click
  kPendingAllSelected = -2,    // every row or cell selected
  kPendingColumnResized = -3,  // a column resized
  kPendingColumnsLocked = -4,  // columns locked by the user
  kPendingRowsMoved = -5,      // rows moved
  kPendingEditorSort = -6,     // sorted through the sort editor
  kPendingColumnMoved = -7,    // a column moved
  kPendingCellMoved = -8,      // a cell moved
  kPendingWindowResize = -9,   // a window size requested
};

// Why a cell entry opens or closes; the entry and exit methods get the code.
enum EntryReason : int16_t {
  kEntryClick = 1,         // a click on the cell, or elsewhere
  kEntryNext = 2,          // Tab: the next cell
  kEntryPrevious = 3,      // Shift-Tab: the previous cell
  kEntryBelow = 4,         // Return: the cell below
  kEntryAbove = 5,         // Shift-Return: the cell above
  kEntryGoTo = 6,          // a go-to command or a pending go-to
  kEntryCommandEnd = 7,    // closed by command
  kEntryFocusLost = 8,     // the area lost the keyboard focus
  kEntryAfterSkip = 9,     // moved here after a skip
  kEntryPopupOpened = 10,  // a pop-up choice that opened the entry
  kEntryPopupChoice = 11,  // a pop-up choice in an open entry
};

struct AreaRecord {
  // Identity and host linkage.
  OSType tag;
  GrafPort* window;    // graphics port of the area's window
  GrafPort* drawPort;  // port of the last drawing
  Handle updateRegion;
  unsigned char areaName[32];

  // Geometry and scrolling.
  int16_t formPage;
  Rect areaRect;
  Rect listRect;
  int16_t lastRowIndex, lastColumnIndex;
  int16_t firstRow, firstColumn, lastRow, lastColumn;
  int16_t visibleRows;
  int16_t firstScrollColumn;
  uint8_t scrolledOut[kMaxColumns];
  int16_t columnEdge[kMaxColumns];
  int16_t currentRow;
  int16_t clickedColumn;
  int16_t rowHeight, rowBaseline, rowInset;
  int32_t typeAheadTimeout;
  unsigned char typeAheadText[82];
  int16_t typeAheadCount, typeAheadRow;
  int32_t typeAheadTime;
  Rect headerRect;
  int16_t headerBaseline, headerInset;
  Rect upperRightBox;
  int16_t pixelWidthShown;
  Rect lowerRightBox;
  Rect footerRect;
  int16_t footerBaseline, footerInset;
  Rect lockBox;
  Handle vScrollBar, hScrollBar;
  int16_t vScrollMax, hScrollMax;
  int32_t lastClickTime;
  int16_t lastClickV, lastClickH;
  int16_t selectionAnchor, selectionEnd;

  // Update state.
  int16_t reinitPending;
  int16_t areaReady;
  int16_t drawnSinceIdle;
  int16_t layoutPending;
  int16_t hasFocus;
  int16_t pendingEvent;
  Handle columnBlock;
  int16_t widthResetPending;

  // Area-wide settings.
  int16_t rowSelectionMode;
  int16_t noSelection;
  int16_t rowMoveMode;
  int16_t acceptsRowMoves;
  int16_t rowMoveWithData;
  int16_t disableRowHighlight;
  int16_t columnResize;
  int16_t inDuring;
  int16_t allowColumnLock;
  int16_t hiddenColumns;
  int16_t displayPixelWidth;
  int16_t columnMoveMode;
  int16_t acceptsColumnMoves;
  int16_t hideHeaders;
  int16_t areaSelectedMode;
  uint8_t commandKey;
  int16_t showFooters;
  int16_t useModernLook;
  int16_t includeHiddenColumns;
  uint8_t fieldDelimiter;
  uint8_t recordDelimiter;
  uint8_t fieldWrapper;
  int16_t vScrollValue;
  int16_t hScrollValue;
  int16_t verticalBarShown;
  int16_t hScrollShown;
  int16_t horizontalBarFixed;
  int16_t pendingRow;
  int16_t keepSelection;
  int16_t lockedColumns;
  int16_t columnDividerPatternSet;
  uint8_t columnDividerPattern[8];
  RGBColor columnDividerColor;
  int16_t rowDividerPatternSet;
  uint8_t rowDividerPattern[8];
  RGBColor rowDividerColor;
  int16_t sortInDuring;
  int16_t allowUserSort;
  int16_t sortEditor;
  unsigned char sortEditorPrompt[82];
  int16_t showSortOrder;
  int16_t showSortDirIndicator;
  int16_t sortOrder[15];
  int16_t sortCheckSkip;
  int16_t sortIndicatorColumn;
  int16_t headerLines, headerPadding;
  int16_t rowLines, rowPadding;
  int16_t footerLines, footerPadding;

  // Row attributes (two handles and three words): an index of rowCount + 1
  // 16-bit slots (slot r + 1 holds row r's 1-based record number, 0 none)
  // and the 16-byte records, kept by gridora/records/row_attributes.
  Handle rowAttrIndex;
  Handle rowAttrRecords;
  int16_t rowAttrCount, rowStylesInUse, rowColorsInUse;

  // Cell entry.
  int16_t entryOpen;
  Handle entryText;
  Handle entryControl, entryControl2;
  int16_t entryKind, entryRow, entryColumn;
  Rect entryRect;
  int16_t entryModified;
  Handle undoCopy;
  int16_t undoSelStart, undoSelEnd, undoTaken;
  int16_t inEntryMethod, gotoPending, skipRequested, lastSkipDirection, cancelRequested;
  int16_t gotoRow, gotoColumn;
  unsigned char onEntryMethod[32];
  unsigned char onExitMethod[32];
  int16_t entryTrigger, clickReporting;
  int16_t allowReturn, displaySeconds, arrowKeys, enterKeyMapping;
  uint8_t decimalCharacter;
  int16_t useModernPopup;
  int16_t lastEntryRow, lastEntryColumn;
  int32_t pendingSelStart, pendingSelEnd;
  // What code that runs a method, a hook or a pop-up over an entry checks
  // afterwards: the generation changes whenever an entry is prepared, ends
  // or is discarded, so a holder whose entry went meanwhile writes nothing.
  int32_t entryGeneration;
  // In field mode, the number of the record the entry edits (the host's
  // record number, which names it wherever it moves in the selection); 0
  // when none, -1 when the record went while the entry was open.
  int32_t entryRecord;
  // A pop-up is up over the entry.
  int16_t entryHeld;
  // A re-sort the layout put off while an entry was open.
  int16_t sortAfterEntry;
  // Changes whenever columns are added, removed, rebound or moved, so that a
  // dialog holding column numbers can tell they are stale.
  int32_t columnGeneration;

  // Cell selection.
  int16_t currentCellRow, currentCellColumn;
  Handle cellSelectionBits;
  int16_t anchorCellRow, anchorCellColumn;
  int16_t cellSelectionMode;
  int16_t cellMoveWithData;
  int16_t cellOptimization;
  // rowCount + 1 32-bit slots; slot r + 1 holds the handle of row r's list
  // of cell overrides, or 0 (gridora/records/cell_attributes).
  Handle cellAttributes;

  // Last row and column moves.
  int16_t movedRowSource, movedRowTarget;
  uint32_t movedRowArea;
  int16_t movedColumnSource, movedColumnTarget;
  uint32_t movedColumnArea;

  int16_t hostParameter91;

  // Drag and drop.
  int16_t dropFeedbackShown;
  Handle dropFeedbackRegion;
  unsigned char dragCodes[kDragCodeSets][kDragCodesPerSet][16];
  int16_t dragWithOptionKey;
  int16_t scrollAreaSize;
  int16_t multiRowDrag;
  int16_t rowDragHighlight;
  int16_t dragSourceRow, dragSourceColumn;
  uint32_t dragDestinationArea;
  int16_t dragDestinationValue;
  int16_t dropKind;
  int16_t dropRow, dropColumn;

  // Field mode, methods, resizing and corners.
  int16_t mainTable;
  Handle fieldModeInfo;
  unsigned char onAreaEntryMethod[32];
  unsigned char onAreaExitMethod[32];
  int16_t userResizable;
  int16_t resizeStarted;
  int16_t minWidth, minHeight, maxWidth, maxHeight;
  int16_t windowResized;
  int16_t requestedWindowWidth, requestedWindowHeight;
  RGBColor upperRightColor, nextToFooterColor, lowerLeftColor, lowerRightColor;
  Handle selectionBits;
  int16_t columnCount;
  int16_t rowCount;
  // Plug-in calls into the area under way (its commands and events, nested
  // in the methods they run), and a destruction the host asked for while
  // one ran: the record lives until the outermost call returns.
  int16_t callsUnderWay;
  int16_t destroyPending;
  // The column-array descriptors follow the record (ColumnArrays).
};

struct ColumnRecord {
  Handle arrayRef;
  unsigned char arrayName[40];
  int16_t requestedWidth;
  unsigned char format[82];
  int16_t dirty;
  int16_t listJustification, headerJustification, footerJustification;
  int16_t usePictHeight;
  int16_t listFont, listSize, listStyle;
  unsigned char headerText[82];
  int16_t headerFont, headerSize, headerStyle;
  RGBColor headerForeColor, listForeColor, footerForeColor;
  RGBColor headerBackColor, listBackColor, footerBackColor;
  int16_t width;
  unsigned char footerText[82];
  int16_t footerFont, footerSize, footerStyle;
  int16_t enterabilityMode;
  Handle popupData;
  int32_t popupKind;
  int16_t popupCount;
  Handle popupMenu;
  uint8_t enterableFilter[32];
  int16_t filterFlag;
  int16_t booleanControls;
};

// Byte offset of the descriptor table inside the area block.
constexpr Size kAreaFixedSize = Size((sizeof(AreaRecord) + alignof(ColumnArray) - 1) / alignof(ColumnArray) *
                                     alignof(ColumnArray));
constexpr Size AreaBlockSize(int columns) { return kAreaFixedSize + Size(columns + 2) * Size(sizeof(ColumnArray)); }

inline ColumnArray* ColumnArrays(AreaRecord* a) {
  return reinterpret_cast<ColumnArray*>(reinterpret_cast<char*>(a) + kAreaFixedSize);
}

// The area whose command or event is running: its handle and, while the
// handle is locked, its record.
struct CurrentAreaState {
  Handle handle;
  AreaRecord* record;
};
extern CurrentAreaState gCurrentArea;
inline AreaRecord* CurrentArea() { return gCurrentArea.record; }
// Makes a locked area block current.
void SetCurrentArea(Handle area);
// Takes the current area's record again from its handle: a call nested in
// the current one (a command from a method it runs) may have resized the
// block. Nothing changes when the handle is gone.
void RefindCurrentArea();

// An open entry (or one being opened) holds a cell by its column and row.
inline bool EntryInUse(const AreaRecord* a) { return a->entryOpen || a->entryColumn >= 0; }
// Called before the area's columns, rows or records change (a sort, columns
// added, removed, rebound or moved, the row count, rows moved, the record
// window): an entry in use first ends or is discarded, so that its value is
// written to the cell it was typed for or nowhere. False when the change
// must not happen: `stoppable` (a sort) and the entry refused to end. The
// cell entry code handles it (SetEntryChangeHandler); with no handler every
// change goes ahead. Takes CurrentArea() again afterwards: methods may run.
using EntryChangeHandler = bool (*)(AreaRecord* a, bool stoppable);
void SetEntryChangeHandler(EntryChangeHandler handler);
bool EntryGivesWay(AreaRecord* a, bool stoppable);
// The columns were added, removed, rebound or moved.
inline void ColumnsChanged(AreaRecord* a) { ++a->columnGeneration; }

// Disposes of the block *h when there is one and clears *h.
void ReleaseHandle(Handle* h);

// Total columns, shown and hidden.
inline int TotalColumns(const AreaRecord* a) { return a->columnCount + a->hiddenColumns; }
// Columns of the (locked) column block; nullptr when it has none.
ColumnRecord* Columns(const AreaRecord* a);

// Column letters of a 0-based index: "A".."Z", then "AA".."AZ", "BA"...
void ColumnLetters(int index, unsigned char* out /* counted, room for 3 */);

// Fonts, sizes and styles new columns start with.
struct ColumnDefaults {
  int16_t headerFont, headerSize, headerStyle;
  int16_t listFont, listSize, listStyle;
  int16_t footerFont, footerSize, footerStyle;
};
// The platform's font lookup: false when no installed face has the name.
using FontLookup = bool (*)(ConstStringPtr name, int16_t* number);
// The platform's lookup of installed font names.
bool PlatformFontLookup(ConstStringPtr name, int16_t* number);
// A font name's number, or the number of "geneva" when it is not installed.
int16_t FontNumberOrGeneva(ConstStringPtr name, FontLookup lookup);
// Reads the defaults list ('STR#' stringsListId: header font name, size,
// style, list font name, size, style, footer font name, size, style).
ColumnDefaults LoadColumnDefaults(int16_t stringsListId, FontLookup lookup);

// Gives columns first..last (0-based, inside the locked column block) the
// defaults of a new column.
void CreateColumns(AreaRecord* a, int first, int last, const ColumnDefaults& d);

// Sets the column block to n records; returns the memory manager's error.
OSErr ResizeColumnBlock(AreaRecord* a, int n);
// Sets the current area's block to room for n columns (plus two spares),
// keeps its lock state and refreshes the current area; returns the error.
OSErr ResizeAreaRecord(int n);
void MoveColumns(AreaRecord* a, int from, int to, int count);
// Disposes of the handles owned by columns first..last.
void FreeColumns(AreaRecord* a, int first, int last);

void ClampColumnRange(const AreaRecord* a, int* first, int* count);
void ColumnRange(const AreaRecord* a, int* first, int* last);

// Locks the arrays of every column (shown and hidden) and refreshes their
// descriptors; answers whether the area has any column.
bool LockColumnArrays(AreaRecord* a);
void UnlockColumnArrays(AreaRecord* a);

// A new area's record: every field at its default. `name` is counted.
void InitAreaRecord(AreaRecord* a, const unsigned char* name);

}  // namespace gridora
