/*
 * Converts between Lua values and VarRecord, a fixed-size record whose byte 0 holds the type and
 * whose payload starts at byte 2. LuaToRecord maps nil, booleans, numbers, strings, date tables
 * and lists into records. Lists go through LuaListToArray, which picks one array kind for the
 * whole list. PushRecord and PushElement map records back into Lua values. Array objects are
 * userdata holding an ArrayRef of scope, name and row rather than the data: LoadArray looks the
 * variable up again on each use and StoreArray writes back into it, so a reference to a variable
 * that has gone just fails. ArrayKindFromName and ArrayKindName translate kind tags to and from
 * names.
 */
#include "plughost/lua_values.h"

#include <lua.hpp>

#include <cstring>

#include "plughost/database.h"
#include "plughost/host.h"
#include "plughost/process.h"

namespace plughost {

namespace {
// A missing field, or one lua_tointeger cannot convert, reads as 0; the cast then narrows the
// result to int16_t.
int16_t Field16(lua_State* L, int index, const char* key) {
  lua_getfield(L, index, key);
  lua_Integer v = lua_tointeger(L, -1);
  lua_pop(L, 1);
  return static_cast<int16_t>(v);
}
}  // namespace

bool LuaToDate(lua_State* L, int index, Date* d) {
  *d = Date{};
  // d was cleared above, so nil succeeds with every field 0.
  if (lua_isnil(L, index)) return true;
  if (!lua_istable(L, index)) return false;
  index = lua_absindex(L, index);
  // Only day, month and year: {dya = 1} is not a date.
  lua_pushnil(L);
  // Every key must be day, month or year; a non-string key compares as "" and fails. On failure
  // lua_next has left the key on the stack, and it is popped before returning. {} passes as the
  // all-zero date.
  while (lua_next(L, index)) {
    lua_pop(L, 1);
    const char* k = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "";
    if (std::strcmp(k, "day") != 0 && std::strcmp(k, "month") != 0 && std::strcmp(k, "year") != 0) {
      lua_pop(L, 1);
      return false;
    }
  }
  d->day = Field16(L, index, "day");
  d->month = Field16(L, index, "month");
  d->year = Field16(L, index, "year");
  // The year is unchecked, and 0 is allowed for day and month. {day = 31, month = 13} fails, even
  // though d has been filled.
  return d->month >= 0 && d->month <= 12 && d->day >= 0 && d->day <= 31;
}

void PushDate(lua_State* L, Date d) {
  lua_createtable(L, 0, 3);
  lua_pushinteger(L, d.day);
  lua_setfield(L, -2, "day");
  lua_pushinteger(L, d.month);
  lua_setfield(L, -2, "month");
  lua_pushinteger(L, d.year);
  lua_setfield(L, -2, "year");
}

namespace {
// The kind of array a Lua value would be an element of: 0 for a value no
// array holds.
uint8_t ElementKind(lua_State* L, int index, const char** what) {
  switch (lua_type(L, index)) {
    case LUA_TNUMBER:
      *what = "numbers";
      // Integers that fit 32 bits count as longint. Floats, including 3.0, and larger integers
      // count as real.
      return lua_isinteger(L, index) && lua_tointeger(L, index) >= INT32_MIN && lua_tointeger(L, index) <= INT32_MAX
                 ? kTypeLongintArray
                 : kTypeRealArray;
    case LUA_TSTRING: *what = "strings"; return kTypeTextArray;
    case LUA_TBOOLEAN: *what = "booleans"; return kTypeBooleanArray;
    case LUA_TTABLE: {
      Date d;
      *what = "dates";
      // Only a table with no list part that reads as a date counts as an element. A nested list
      // gives "tables" and 0, so a list of lists never becomes an array here.
      if (lua_rawlen(L, index) == 0 && LuaToDate(L, index, &d)) return kTypeDateArray;
      *what = "tables";
      return 0;
    }
    default: *what = luaL_typename(L, index); return 0;
  }
}
}  // namespace

bool LuaListToArray(lua_State* L, int index, VarRecord* rec, std::string* error) {
  index = lua_absindex(L, index);
  // lua_rawlen gives a border of the sequence, so elements after a hole may be left out.
  const int32_t count = static_cast<int32_t>(lua_rawlen(L, index));
  uint8_t kind = 0;
  const char* first = "";
  // The first pass fixes one kind and stops at the first element that breaks it. {1, 2.5} becomes
  // real, while {1, "a"} fails at element 2 with "a list mixing numbers and strings". first keeps
  // element 1's description for that message.
  for (int32_t i = 1; i <= count; i++) {
    lua_rawgeti(L, index, i);
    const char* what = "";
    uint8_t k = ElementKind(L, -1, &what);
    lua_pop(L, 1);
    if (k == 0) {
      *error = "a list holding " + std::string(what) + " (element " + std::to_string(i) +
               "): a list passed as an array holds numbers, strings, booleans or dates";
      return false;
    }
    // Integers and other numbers together make a real array.
    const bool numbers = (k == kTypeLongintArray || k == kTypeRealArray) &&
                         (kind == kTypeLongintArray || kind == kTypeRealArray);
    if (kind == 0) {
      kind = k;
      first = what;
    } else if (numbers) {
      if (k == kTypeRealArray) kind = kTypeRealArray;
    } else if (k != kind) {
      *error = "a list mixing " + std::string(first) + " and " + what + " (element " + std::to_string(i) +
               "): the elements of an array are of one kind";
      return false;
    }
  }
  // Whole numbers that all fit 16 bits make an integer array (what the
  // plug-ins take for row and cell lists), larger ones a longint array.
  if (kind == kTypeLongintArray) {
    // {1, 2, 3} becomes integer; {1, 40000} stays longint, since 40000 is above 32767.
    kind = kTypeIntegerArray;
    for (int32_t i = 1; i <= count && kind == kTypeIntegerArray; i++) {
      lua_rawgeti(L, index, i);
      const lua_Integer v = lua_tointeger(L, -1);
      if (v < INT16_MIN || v > INT16_MAX) kind = kTypeLongintArray;
      lua_pop(L, 1);
    }
  }
  // Elements are written only once kind and count are fixed, and SetElement checks each value
  // again against that kind.
  if (!NewArray(rec, kind, count)) {
    *error = "a list too large for memory";
    return false;
  }
  for (int32_t i = 1; i <= count; i++) {
    lua_rawgeti(L, index, i);
    const bool ok = SetElement(L, -1, rec, i, error);
    lua_pop(L, 1);
    if (!ok) {
      // Frees what was already stored so the caller never gets a half-filled array, and prefixes
      // the element number, as in "element 3: ...".
      FreeValue(rec);
      *error = "element " + std::to_string(i) + ": " + *error;
      return false;
    }
  }
  return true;
}

// Resets rec first, so nil returns an empty record and a failure leaves no stale data.
bool LuaToRecord(lua_State* L, int index, VarRecord* rec, std::string* error) {
  *rec = VarRecord{};
  switch (lua_type(L, index)) {
    case LUA_TNIL: return true;
    case LUA_TBOOLEAN:
      rec->b[0] = kTypeBoolean;
      rec->b[2] = lua_toboolean(L, index) ? 1 : 0;
      return true;
    case LUA_TNUMBER:
      // Same rule as ElementKind: 7 becomes longint, while 7.0 and 2^40 become real.
      if (lua_isinteger(L, index) && lua_tointeger(L, index) >= INT32_MIN && lua_tointeger(L, index) <= INT32_MAX) {
        rec->b[0] = kTypeLongint;
        PutField<int32_t>(rec->b, 2, static_cast<int32_t>(lua_tointeger(L, index)));
      } else {
        rec->b[0] = kTypeReal;
        PutField<double>(rec->b, 2, lua_tonumber(L, index));
      }
      return true;
    case LUA_TSTRING: {
      size_t n;
      const char* s = lua_tolstring(L, index, &n);
      if (n > static_cast<size_t>(kMaxTextLength)) {
        *error = "a text longer than 32000 bytes";
        return false;
      }
      SetTextRecord(rec, std::string(s, n));
      return true;
    }
    case LUA_TTABLE: {
      Date d;
      // A non-empty list part makes an array; anything else must be a date, so {} is the all-zero
      // date. Day, month and year go to bytes 2, 4 and 6.
      if (lua_rawlen(L, index) > 0) return LuaListToArray(L, index, rec, error);
      if (!LuaToDate(L, index, &d)) {
        *error = "a table that is neither a date {day=, month=, year=} nor a list of values";
        return false;
      }
      rec->b[0] = kTypeDate;
      PutField<int16_t>(rec->b, 2, d.day);
      PutField<int16_t>(rec->b, 4, d.month);
      PutField<int16_t>(rec->b, 6, d.year);
      return true;
    }
    default:
      // CheckArrayRef returns null rather than raising, so other kinds fall through to the error
      // below. The referenced array is read again and copied with CopyValue.
      if (ArrayRef* ref = CheckArrayRef(L, index)) {
        VarRecord src, *live;
        if (!LoadArray(*ref, &src, &live)) {
          *error = "an array that no longer exists";
          return false;
        }
        if (!CopyValue(src, rec)) {
          *error = "an array that could not be copied (out of memory)";
          return false;
        }
        return true;
      }
      *error = std::string("a value of kind ") + luaL_typename(L, index);
      return false;
  }
}

void PushElement(lua_State* L, const VarRecord& rec, int32_t i) {
  uint8_t t = rec.type();
  // Boolean arrays are read through GetBoolElement, not through an element address.
  if (t == kTypeBooleanArray) {
    bool v = false;
    GetBoolElement(rec, i, &v);
    lua_pushboolean(L, v);
    return;
  }
  const uint8_t* e = ElementAddress(rec, i);
  // An element with no address is pushed as nil.
  if (!e) {
    lua_pushnil(L);
    return;
  }
  switch (t) {
    case kTypeRealArray: lua_pushnumber(L, GetField<double>(e, 0)); break;
    case kTypeIntegerArray: lua_pushinteger(L, GetField<int16_t>(e, 0)); break;
    case kTypeLongintArray: lua_pushinteger(L, GetField<int32_t>(e, 0)); break;
    case kTypeDateArray:
      PushDate(L, {GetField<int16_t>(e, 0), GetField<int16_t>(e, 2), GetField<int16_t>(e, 4)});
      break;
    case kTypeTextArray: {
      // A text element holds an int16 length at 0 and a handle at 2. The bytes are cut to that
      // length when the handle holds more, and a negative length is ignored.
      int16_t len = GetField<int16_t>(e, 0);
      std::string s = HandleBytes(GetField<uint32_t>(e, 2));
      if (len >= 0 && static_cast<size_t>(len) < s.size()) s.resize(len);
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case kTypePictureArray: {
      std::string s = HandleBytes(GetField<uint32_t>(e, 0));
      lua_pushlstring(L, s.data(), s.size());
      break;
    }
    case kTypeStringArray: {
      int16_t size = StringElementSize(rec);
      // A string element is a length byte followed by the characters. The count is capped at
      // element size minus one, so with 16-byte elements a length byte of 200 gives 15 characters.
      int n = std::min<int>(e[0], size - 1);
      lua_pushlstring(L, reinterpret_cast<const char*>(e + 1), n);
      break;
    }
    case kType2DArray: {
      // A 2D element is a whole VarRecord, copied out and pushed as a nested list.
      VarRecord inner;
      std::memcpy(inner.b, e, kVarRecordSize);
      PushRecord(L, inner);
      break;
    }
    default: lua_pushnil(L);
  }
}

bool SetElement(lua_State* L, int index, VarRecord* rec, int32_t i, std::string* error) {
  uint8_t t = rec->type();
  index = lua_absindex(L, index);
  // Index 0 is accepted as well as 1..count.
  if (i < 0 || i > ArrayCount(*rec)) {
    *error = "index " + std::to_string(i) + " is outside 0.." + std::to_string(ArrayCount(*rec));
    return false;
  }
  auto wrong = [&](const char* want) {
    *error = std::string(want) + " expected for an element of a " + ArrayKindName(t) + " array, got " +
             luaL_typename(L, index);
    return false;
  };
  if (t == kTypeBooleanArray) {
    if (!lua_isboolean(L, index)) return wrong("a boolean");
    return SetBoolElement(*rec, i, lua_toboolean(L, index));
  }
  switch (t) {
    case kTypeRealArray:
      // lua_isnumber also accepts numeric strings such as "2.5".
      if (!lua_isnumber(L, index)) return wrong("a number");
      PutField<double>(ElementAddress(*rec, i), 0, lua_tonumber(L, index));
      return true;
    case kTypeIntegerArray: {
      int ok = 0;
      // lua_tointegerx takes 4.0 and "4" but not 4.5, and 40000 fails the range check.
      lua_Integer v = lua_tointegerx(L, index, &ok);
      if (!ok || v < -32768 || v > 32767) return wrong("an integer in -32768..32767");
      PutField<int16_t>(ElementAddress(*rec, i), 0, static_cast<int16_t>(v));
      return true;
    }
    case kTypeLongintArray: {
      int ok = 0;
      lua_Integer v = lua_tointegerx(L, index, &ok);
      if (!ok || v < INT32_MIN || v > INT32_MAX) return wrong("a 32-bit integer");
      PutField<int32_t>(ElementAddress(*rec, i), 0, static_cast<int32_t>(v));
      return true;
    }
    case kTypeDateArray: {
      Date d;
      if (!LuaToDate(L, index, &d)) return wrong("a date {day=, month=, year=}");
      uint8_t* e = ElementAddress(*rec, i);
      PutField<int16_t>(e, 0, d.day);
      PutField<int16_t>(e, 2, d.month);
      PutField<int16_t>(e, 4, d.year);
      return true;
    }
    case kTypeTextArray:
    case kTypePictureArray: {
      if (lua_type(L, index) != LUA_TSTRING) return wrong("a string");
      size_t n;
      const char* s = lua_tolstring(L, index, &n);
      if (t == kTypeTextArray && n > static_cast<size_t>(kMaxTextLength))
        return wrong("a text of at most 32000 bytes");
      Handle h = BytesHandle(std::string(s, n));  // allocates: take the address after
      uint8_t* e = ElementAddress(*rec, i);
      int off = t == kTypeTextArray ? 2 : 0;
      // The element's old handle is released before the new one replaces it; an empty slot holds 0
      // and is skipped.
      if (Handle old = GetField<uint32_t>(e, off)) DisposeHandle(old);
      // Disposing may also move the storage, so the address is taken again.
      e = ElementAddress(*rec, i);
      // n fits int16_t because texts were capped at kMaxTextLength above.
      if (t == kTypeTextArray) PutField<int16_t>(e, 0, static_cast<int16_t>(n));
      PutField<uint32_t>(e, off, h);
      return true;
    }
    case kTypeStringArray: {
      if (lua_type(L, index) != LUA_TSTRING) return wrong("a string");
      size_t n;
      const char* s = lua_tolstring(L, index, &n);
      int16_t size = StringElementSize(*rec);
      // Elements hold a length byte plus size - 1 characters: with size 16, a 16-byte string fails
      // and a 15-byte one fits. Bytes after the new string are left as they were.
      if (n > static_cast<size_t>(size - 1)) {
        *error = "a string of " + std::to_string(n) + " bytes does not fit elements of " + std::to_string(size) +
                 " bytes (at most " + std::to_string(size - 1) + " characters)";
        return false;
      }
      uint8_t* e = ElementAddress(*rec, i);
      e[0] = static_cast<uint8_t>(n);
      std::memcpy(e + 1, s, n);
      return true;
    }
    case kType2DArray: {
      VarRecord inner;
      // The value may be a list or an array object. A scalar, a date or another 2D array is
      // refused, and whatever was built is freed.
      if (!LuaToRecord(L, index, &inner, error)) return false;
      if (!IsArrayType(inner.type()) || inner.type() == kType2DArray) {
        FreeValue(&inner);
        return wrong("an array");
      }
      uint8_t* e = ElementAddress(*rec, i);
      VarRecord old;
      std::memcpy(old.b, e, kVarRecordSize);
      // The old inner array is freed before it is overwritten, and the address is taken again
      // afterwards.
      FreeValue(&old);
      std::memcpy(ElementAddress(*rec, i), inner.b, kVarRecordSize);
      return true;
    }
    default: *error = "not an array"; return false;
  }
}

void PushRecord(lua_State* L, const VarRecord& rec) {
  switch (rec.type()) {
    case kTypeReal: lua_pushnumber(L, GetField<double>(rec.b, 2)); return;
    case kTypeDate:
      PushDate(L, {GetField<int16_t>(rec.b, 2), GetField<int16_t>(rec.b, 4), GetField<int16_t>(rec.b, 6)});
      return;
    case kTypeInteger: lua_pushinteger(L, GetField<int16_t>(rec.b, 2)); return;
    case kTypeLongint:
    // Time values are pushed as plain 32-bit integers, like longints.
    case kTypeTime: lua_pushinteger(L, GetField<int32_t>(rec.b, 2)); return;
    case kTypeBoolean: lua_pushboolean(L, rec.b[2] != 0); return;
    case kTypeText: {
      std::string s = TextOf(rec);
      lua_pushlstring(L, s.data(), s.size());
      return;
    }
    case kTypePicture:
    case kTypeBlob: {
      std::string s = HandleBytes(GetField<uint32_t>(rec.b, 2));
      lua_pushlstring(L, s.data(), s.size());
      return;
    }
    default:
      // Arrays become new Lua lists of elements 1..n; element 0 is not pushed.
      if (IsArrayType(rec.type())) {
        int32_t n = ArrayCount(rec);
        lua_createtable(L, n, 0);
        for (int32_t i = 1; i <= n; i++) {
          PushElement(L, rec, i);
          lua_rawseti(L, -2, i);
        }
        return;
      }
      lua_pushnil(L);
  }
}

// ---- array objects ----

static const char* kArrayMeta = "plughost.array";

void PushArrayRef(lua_State* L, const ArrayRef& ref) {
  // A full userdata with no user values holds a copy of ref built in place. Its kArrayMeta
  // metatable is what CheckArrayRef recognises.
  void* p = lua_newuserdatauv(L, sizeof(ArrayRef), 0);
  new (p) ArrayRef(ref);
  luaL_setmetatable(L, kArrayMeta);
}

ArrayRef* CheckArrayRef(lua_State* L, int index) {
  return static_cast<ArrayRef*>(luaL_testudata(L, index, kArrayMeta));
}

// Scope 0 is the interprocess store. Scope -1 gives null here and is resolved by LoadArray. Any
// other scope is a process id, and gives null when that process no longer exists.
static VarStore* StoreOf(int scope) {
  Host& h = Host::Get();
  if (scope == 0) return &h.interprocess;
  if (scope == -1) {
    // Variables made outside any process live in the host's spare store.
    return nullptr;
  }
  Process* p = Scheduler::Get().Find(scope);
  return p ? &p->vars : nullptr;
}

bool LoadArray(const ArrayRef& ref, VarRecord* out, VarRecord** live) {
  VarStore* s = StoreOf(ref.scope);
  // With scope -1, the name is looked up in the host's ProcessVars. live is cleared so that it
  // stays null unless the whole variable is loaded.
  VarRecord* v = s ? s->Find(ref.name) : (ref.scope == -1 ? Host::Get().ProcessVars().Find(ref.name) : nullptr);
  *live = nullptr;
  if (!v || !IsArrayType(v->type())) return false;
  // Row 0 means the whole variable: out gets a copy of the stored record and live points at the
  // stored one.
  if (ref.row == 0) {
    *out = *v;
    *live = v;
    return true;
  }
  // A non-zero row needs a 2D variable. That row's inner record is copied out and must itself be
  // an array.
  const uint8_t* e = v->type() == kType2DArray ? ElementAddress(*v, ref.row) : nullptr;
  if (!e) return false;
  std::memcpy(out->b, e, kVarRecordSize);
  return IsArrayType(out->type());
}

void StoreArray(const ArrayRef& ref, const VarRecord& rec) {
  VarRecord copy, *live;
  // Reloads the whole variable to get its live record; if the variable is gone or is not an array,
  // nothing is written.
  if (!LoadArray(ArrayRef{ref.scope, ref.name, 0}, &copy, &live) || !live) return;
  if (ref.row == 0) {
    *live = rec;
    return;
  }
  // A row write copies rec over that element of the 2D variable; a row with no element address is
  // ignored.
  if (uint8_t* e = ElementAddress(*live, ref.row)) std::memcpy(e, rec.b, kVarRecordSize);
}

uint8_t ArrayKindFromName(const char* n) {
  static const std::pair<const char*, uint8_t> kinds[] = {
      {"real", kTypeRealArray},     {"integer", kTypeIntegerArray}, {"longint", kTypeLongintArray},
      {"date", kTypeDateArray},     {"text", kTypeTextArray},       {"picture", kTypePictureArray},
      {"string", kTypeStringArray}, {"boolean", kTypeBooleanArray}, {"2d", kType2DArray}};
  // Linear lookup by exact name; unknown names give 0.
  for (auto& [name, t] : kinds)
    if (std::strcmp(name, n) == 0) return t;
  return 0;
}

// The inverse of ArrayKindFromName; SetElement uses it in its error messages.
const char* ArrayKindName(uint8_t t) {
  switch (t) {
    case kTypeRealArray: return "real";
    case kTypeIntegerArray: return "integer";
    case kTypeLongintArray: return "longint";
    case kTypeDateArray: return "date";
    case kTypeTextArray: return "text";
    case kTypePictureArray: return "picture";
    case kTypeStringArray: return "string";
    case kTypeBooleanArray: return "boolean";
    case kType2DArray: return "2d";
    default: return "undefined";
  }
}

}  // namespace plughost
