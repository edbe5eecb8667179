// A grid area made without a host for the blob readers to work on: the area
// block, its columns at their defaults and a few rows, current and locked.
#pragma once
#include "gridora/records/area_record.h"
#include "gridora/records/cell_attributes.h"
#include "gridora/records/row_attributes.h"
#include "platform/memory/handles.h"

inline Handle NewFuzzArea(int columns) {
  using namespace gridora;
  Handle h = NewHandleClear(AreaBlockSize(columns));
  HLock(h);
  SetCurrentArea(h);
  Handle block = NewHandleClear(Size(columns) * Size(sizeof(ColumnRecord)));
  AreaRecord* a = CurrentArea();
  a->columnBlock = block;
  InitAreaRecord(a, reinterpret_cast<const unsigned char*>("\x04"
                                                           "Fuzz"));
  HLock(a->columnBlock);
  ColumnDefaults d{};
  d.headerSize = 12;
  d.listSize = d.footerSize = 10;
  CreateColumns(a, 0, columns - 1, d);
  a->columnCount = int16_t(columns);
  a->rowCount = 5;
  return h;
}

inline void DisposeFuzzArea(Handle h) {
  using namespace gridora;
  SetCurrentArea(h);
  AreaRecord* a = CurrentArea();
  ReleaseRowAttributes(a);
  ReleaseCellAttributes(a);
  DisposeHandle(a->columnBlock);
  DisposeHandle(h);
  gCurrentArea = {0, nullptr};
}
