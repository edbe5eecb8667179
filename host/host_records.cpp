/*
 * Wraps the host's table and record selectors. Each function except SortRecords fills one fresh
 * call block with a table number and arguments and calls the host with it. It then returns either
 * the host's error word or a value read back from the block. Counts and record numbers come back
 * as 0 on error and never below 0. A field edit makes a record current with GotoRecord or
 * GotoRecordNumber, then calls SetFieldValue and then SaveRecord. SortRecords instead builds a
 * block that grows by 50 bytes for each sort level after the first.
 */
#include "host/host_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/host_bridge.h"

namespace hostbridge {
namespace {

// Values passed to SetHostOption to switch the option off before a sort and back on after it.
constexpr int32_t kSortOptionOff = 0, kSortOptionOn = 1;
// Host flag bit 28 (from the least significant bit) asks for the option
// switch around a record sort.
constexpr uint32_t kSortOptionFlag = 1u << 28;
// Direction bytes written at offset 6 of each sort level.
constexpr uint8_t kAscending = 3, kDescending = 5;

}  // namespace

FieldInfo GetFieldInfo(int16_t table, int16_t field) {
  CallBlock b;
  b.put<int16_t>(hcb::table, table);
  b.put<int16_t>(hcb::field, field);
  CallHost(kHostFieldInfo, b.data());
  FieldInfo info;
  info.error = b.error();
  info.type = b.get<int32_t>(hcb::arg1);
  info.length = b.get<int32_t>(hcb::arg2);
  // Only the first byte of arg3 is read as the indexed flag.
  info.indexed = b.bytes[hcb::arg3];
  return info;
}

int32_t CountRecordsInSelection(int16_t table) {
  CallBlock b;
  b.put<int16_t>(hcb::table, table);
  CallHost(kHostRecordCount, b.data());
  // A negative count from the host is clamped to 0, so errors and negatives both give 0.
  return b.error() ? 0 : std::max<int32_t>(b.get<int32_t>(hcb::arg1), 0);
}

int16_t LoadRecordRange(Handle fieldList, int32_t first, int32_t last, int16_t fields) {
  CallBlock b;
  b.put<uint32_t>(hcb::handle, fieldList);
  b.put<int32_t>(hcb::arg1, first);
  b.put<int32_t>(hcb::arg2, last);
  b.put<int32_t>(hcb::arg3, fields);
  CallHost(kHostLoadRecordRange, b.data());
  return b.error();
}

void SetHostOption(int32_t value) {
  CallBlock b;
  b.put<int32_t>(hcb::arg1, value);
  CallHost(kHostSetOption, b.data());
}

int16_t GotoRecord(int16_t table, int32_t record) {
  CallBlock b;
  b.put<int16_t>(hcb::table, table);
  b.put<int32_t>(hcb::record, record);
  CallHost(kHostGotoRecord, b.data());
  return b.error();
}

int32_t CurrentRecordNumber(int16_t table) {
  CallBlock b;
  b.put<int16_t>(hcb::table, table);
  CallHost(kHostRecordNumber, b.data());
  return b.error() ? 0 : std::max<int32_t>(b.get<int32_t>(hcb::arg1), 0);
}

int16_t GotoRecordNumber(int16_t table, int32_t number, int32_t* position) {
  CallBlock b;
  b.put<int16_t>(hcb::table, table);
  b.put<int32_t>(hcb::record, number);
  // arg1 is preset to -1, so if the host leaves it unchanged *position reads -1, the same as on
  // error.
  b.put<int32_t>(hcb::arg1, -1);
  CallHost(kHostGotoRecordNumber, b.data());
  // `position` may be null when the caller needs only the error.
  if (position) *position = b.error() ? -1 : b.get<int32_t>(hcb::arg1);
  return b.error();
}

bool IsRecordLocked(int16_t table) {
  CallBlock b;
  b.put<int16_t>(hcb::table, table);
  CallHost(kHostRecordLocked, b.data());
  // An error counts as locked, so a caller does not edit a record whose state it could not learn.
  return b.error() != 0 || b.get<int32_t>(hcb::arg1) != 0;
}

int16_t SetFieldValue(int16_t table, int16_t field, const FieldValue& value) {
  CallBlock b;
  b.put<double>(hcb::real, value.real);
  // The real is converted in this block before the other fields go in; the same block then carries
  // the converted real and those fields to selector 18.
  CallHost(kHostRealToHost, b.data());
  b.put<int16_t>(hcb::table, table);
  b.put<int16_t>(hcb::field, field);
  b.put<uint32_t>(hcb::handle, value.data);
  // Day, month and year go in as three 16-bit words at offsets 298, 300 and 302.
  for (int k = 0; k < 3; ++k) b.put<int16_t>(hcb::date + 2 * k, value.date[k]);
  b.put<int32_t>(hcb::longValue, value.longValue);
  b.put<int16_t>(hcb::shortValue, value.shortValue);
  b.put<int16_t>(hcb::error, 0);
  CallHost(kHostSetField, b.data());
  return b.error();
}

int16_t SaveRecord(int16_t table) {
  CallBlock b;
  b.put<int16_t>(hcb::table, table);
  CallHost(kHostSaveRecord, b.data());
  return b.error();
}

bool GetTableName(int16_t table, unsigned char* name) {
  CallBlock b;
  b.put<int16_t>(hcb::table, table);
  CallHost(kHostTableName, b.data());
  if (b.error()) return false;
  // Copies the count byte plus that many bytes, up to 256 in all, so `name` must hold 256 bytes.
  std::memcpy(name, b.data() + hcb::name, size_t(b.data()[hcb::name]) + 1);
  return true;
}

int16_t SortRecords(int16_t table, const SortLevel* levels, int count) {
  // With no levels, nothing is sent to the host and 0 is returned as success.
  if (count < 1) return 0;
  // For 3 levels the block is 452 + 50 x 2 = 552 zeroed bytes. Level 0 starts at 402 and ends
  // exactly at 452, so only the extra levels lengthen the block.
  std::vector<unsigned char> block(size_t(hcb::kSize + hcb::kSortLevelSize * (count - 1)), 0);
  PutField<int16_t>(block.data(), hcb::table, table);
  PutField<int16_t>(block.data(), hcb::sortLevels, int16_t(count));
  for (int k = 0; k < count; ++k) {
    unsigned char* level = block.data() + hcb::sortLevel0 + hcb::kSortLevelSize * k;
    // Each level repeats the table number, then gives the field, a zero word and the direction
    // byte.
    PutField<int16_t>(level, 0, table);
    PutField<int16_t>(level, 2, levels[k].field);
    PutField<int16_t>(level, 4, 0);
    level[6] = levels[k].ascending ? kAscending : kDescending;
  }
  // The option is switched back on even when the sort fails, because the sort's error is read only
  // after the switch.
  bool switchOption = (GetHostInfo().flags & kSortOptionFlag) != 0;
  if (switchOption) SetHostOption(kSortOptionOff);
  CallHost(kHostSort, block.data());
  if (switchOption) SetHostOption(kSortOptionOn);
  // The error is read straight from the raw block, since no CallBlock wraps it.
  return GetField<int16_t>(block.data(), hcb::error);
}

}  // namespace hostbridge
