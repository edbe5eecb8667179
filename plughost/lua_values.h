// Conversions between Lua values and host values.
//   integer -> longint (9), other number -> real (1), string -> text (2),
//   boolean -> boolean (6), {day=, month=, year=} -> date (4), nil -> undefined,
//   a host array object -> a copy of the array.
#pragma once
#include <string>

#include "plughost/values.h"

struct lua_State;

namespace plughost {

bool LuaToRecord(lua_State* L, int index, VarRecord* rec, std::string* error);
// A Lua list as a new host array (the record owns it): whole numbers make
// an integer array when all fit 16 bits, else a longint array; other numbers
// a real array; strings a text array, booleans a
// boolean array and dates a date array; a list that mixes kinds, or holds
// anything else, is refused with an error naming what it holds.
bool LuaListToArray(lua_State* L, int index, VarRecord* rec, std::string* error);
// Scalars become Lua values, arrays a table of their elements 1..count.
void PushRecord(lua_State* L, const VarRecord& rec);
bool LuaToDate(lua_State* L, int index, Date* d);  // nil is the null date
void PushDate(lua_State* L, Date d);
// Element i of an array as a Lua value (0 <= i <= count).
void PushElement(lua_State* L, const VarRecord& rec, int32_t i);
// Stores a Lua value into element i; false with *error on a wrong kind.
bool SetElement(lua_State* L, int index, VarRecord* rec, int32_t i, std::string* error);

// Host array objects (userdata "plughost.array").
struct ArrayRef {
  int scope = 0;  // 0 interprocess, else the owning process id (-1: outside any process)
  std::string name;
  int row = 0;  // > 0: a row of a two-dimensional array
};
void PushArrayRef(lua_State* L, const ArrayRef& ref);
ArrayRef* CheckArrayRef(lua_State* L, int index);  // nullptr when not an array object
// The live record of a top-level array, or a copy of a row (store it back
// with StoreArray). nullptr when the array no longer exists.
bool LoadArray(const ArrayRef& ref, VarRecord* out, VarRecord** live);
void StoreArray(const ArrayRef& ref, const VarRecord& rec);
uint8_t ArrayKindFromName(const char* name);  // 0 when unknown
const char* ArrayKindName(uint8_t type);

}  // namespace plughost
