/*
 * Creates, resizes, frees and deep-copies host values kept as variable records, whose first byte
 * is the type. An array record holds the element count, a handle to the data block and the
 * selected element; the data block holds elements 0 through count. FreeElements disposes of the
 * handles owned by elements and is shared by ResizeArray and FreeValue. CopyValue duplicates the
 * data block, then every handle the elements own, recursing into the row records of 2D arrays.
 * Addresses from ElementAddress point into handle data, so callers fetch them again after any
 * allocation.
 */
#include "plughost/values.h"

#include <algorithm>
#include <cstring>

#include "host/host_arrays.h"

namespace plughost {

// Accepts the 2D kind and the kinds from real array through boolean array, except kind 20.
bool IsArrayType(uint8_t t) {
  return t == kType2DArray || (t >= kTypeRealArray && t <= kTypeBooleanArray && t != 20);
}

int ElementSize(uint8_t t) { return hostbridge::ElementBytesOfKind(t); }

// Boolean arrays take one bit per element, rounded up to bytes: count 10 gives 11 bits, so 2
// bytes. String arrays add a 2-byte size header: count 3 with size 11 gives 2 + 4 × 11 = 46.
int32_t ArrayDataSize(uint8_t t, int32_t count, int16_t stringSize) {
  if (t == kTypeBooleanArray) return (count + 1 + 7) / 8;
  if (t == kTypeStringArray) return 2 + (count + 1) * stringSize;
  return (count + 1) * ElementSize(t);
}

int32_t ArrayCount(const VarRecord& r) { return GetField<int32_t>(r.b, kVarArrayCount); }
Handle ArrayData(const VarRecord& r) { return GetField<uint32_t>(r.b, kVarArrayHandle); }

// Returns 0 for other kinds, or when the data is too short to hold the header.
int16_t StringElementSize(const VarRecord& r) {
  Handle h = ArrayData(r);
  if (r.type() != kTypeStringArray || GetHandleSize(h) < 2) return 0;
  return GetField<int16_t>(DerefHandle(h), 0);
}

// The record is reset first, so every failure leaves it undefined. NewHandleClear makes every
// element zero or empty. A string element size must be from 2 to 256.
bool NewArray(VarRecord* rec, uint8_t t, int32_t count, int16_t stringSize) {
  *rec = VarRecord{};
  if (!IsArrayType(t) || count < 0 || count > 10000000) return false;
  if (t == kTypeStringArray && (stringSize < 2 || stringSize > 256)) return false;
  Handle h = NewHandleClear(ArrayDataSize(t, count, stringSize));
  if (!h) return false;
  if (t == kTypeStringArray) PutField<int16_t>(DerefHandle(h), 0, stringSize);
  rec->b[0] = t;
  PutField<int32_t>(rec->b, kVarArrayCount, count);
  PutField<uint32_t>(rec->b, kVarArrayHandle, h);
  PutField<int16_t>(rec->b, kVarArraySelected, 0);
  return true;
}

// Disposes of the handles held by elements from..to.
static void FreeElements(const VarRecord& rec, int32_t from, int32_t to) {
  uint8_t t = rec.type();
  // Only these kinds have elements that own handles; other kinds have nothing to free.
  if (t != kTypeTextArray && t != kTypePictureArray && t != kType2DArray) return;
  for (int32_t i = from; i <= to; i++) {
    uint8_t* e = ElementAddress(rec, i);
    // ElementAddress returns null past the count or the data's end, which ends the loop early.
    if (!e) return;
    if (t == kType2DArray) {
      VarRecord inner;
      // The row is copied out so FreeValue can work on a record, and the emptied record is written
      // back so the element no longer names freed handles.
      std::memcpy(inner.b, e, kVarRecordSize);
      FreeValue(&inner);  // does not allocate, so e stays valid
      std::memcpy(e, inner.b, kVarRecordSize);
    } else {
      // A text element keeps its length at 0 and its handle at 2; a picture element holds its
      // handle at 0.
      int off = t == kTypeTextArray ? 2 : 0;
      Handle h = GetField<uint32_t>(e, off);
      if (h) DisposeHandle(h);
      std::memset(e, 0, ElementSize(t));
    }
  }
}

// Removed elements are freed before the data shrinks, because afterwards ElementAddress would
// reject them and their handles would be lost.
bool ResizeArray(VarRecord* rec, int32_t count) {
  uint8_t t = rec->type();
  if (!IsArrayType(t) || count < 0 || count > 10000000) return false;
  int32_t old = ArrayCount(*rec);
  Handle h = ArrayData(*rec);
  // Read before resizing; the size header at the start of a string array's data is kept as it is.
  int16_t ss = StringElementSize(*rec);
  if (count < old) FreeElements(*rec, count + 1, old);
  int32_t oldSize = GetHandleSize(h);
  int32_t newSize = ArrayDataSize(t, count, ss);
  SetHandleSize(h, newSize);
  // On failure, returns before the stored count changes.
  if (MemError() != noErr) return false;
  // Bytes added by growing are zeroed, so new elements start empty or false.
  if (newSize > oldSize) std::memset(DerefHandle(h) + oldSize, 0, newSize - oldSize);
  if (t == kTypeBooleanArray && count < old) {
    // Clear the bits past the new end in the last byte so a later grow starts false.
    uint8_t* d = reinterpret_cast<uint8_t*>(DerefHandle(h));
    // For count 5 the last byte holds elements 0–5, so bits = 6 and the mask is 0x3F. When count +
    // 1 is a multiple of 8, every bit of the last byte is in use and nothing is masked.
    int bits = (count + 1) % 8;
    if (bits) d[newSize - 1] &= static_cast<uint8_t>((1u << bits) - 1);
  }
  PutField<int32_t>(rec->b, kVarArrayCount, count);
  int16_t sel = GetField<int16_t>(rec->b, kVarArraySelected);
  // A selected element past the new end is reset to 0.
  if (sel > count) PutField<int16_t>(rec->b, kVarArraySelected, 0);
  return true;
}

// Boolean elements are bits and have no byte address. String elements start after the 2-byte
// header, at 2 + i × size. The bounds check also guards against a data block shorter than the
// count implies.
uint8_t* ElementAddress(const VarRecord& rec, int32_t i) {
  uint8_t t = rec.type();
  if (!IsArrayType(t) || t == kTypeBooleanArray || i < 0 || i > ArrayCount(rec)) return nullptr;
  Handle h = ArrayData(rec);
  uint8_t* d = reinterpret_cast<uint8_t*>(DerefHandle(h));
  if (!d) return nullptr;
  int32_t size = GetHandleSize(h);
  int32_t off, len;
  if (t == kTypeStringArray) {
    int16_t s = GetField<int16_t>(d, 0);
    off = 2 + i * s;
    len = s;
  } else {
    len = ElementSize(t);
    off = i * len;
  }
  if (off + len > size) return nullptr;
  return d + off;
}

bool GetBoolElement(const VarRecord& rec, int32_t i, bool* v) {
  if (rec.type() != kTypeBooleanArray || i < 0 || i > ArrayCount(rec)) return false;
  Handle h = ArrayData(rec);
  // Byte i / 8 must lie inside the data for bit i to exist.
  if (GetHandleSize(h) <= i / 8) return false;
  *v = hostbridge::BooleanElement(DerefHandle(h), i);
  return true;
}

bool SetBoolElement(const VarRecord& rec, int32_t i, bool v) {
  if (rec.type() != kTypeBooleanArray || i < 0 || i > ArrayCount(rec)) return false;
  Handle h = ArrayData(rec);
  if (GetHandleSize(h) <= i / 8) return false;
  hostbridge::SetBooleanElement(DerefHandle(h), i, v);
  return true;
}

// Arrays free their element handles for 0..count, then the data. A text record keeps its handle at
// 4, while pictures and blobs keep theirs at 2. Other scalar types own nothing.
void FreeValue(VarRecord* rec) {
  uint8_t t = rec->type();
  if (IsArrayType(t)) {
    FreeElements(*rec, 0, ArrayCount(*rec));
    Handle h = ArrayData(*rec);
    if (h) DisposeHandle(h);
  } else if (t == kTypeText) {
    Handle h = GetField<uint32_t>(rec->b, 4);
    if (h) DisposeHandle(h);
  } else if (t == kTypePicture || t == kTypeBlob) {
    Handle h = GetField<uint32_t>(rec->b, 2);
    if (h) DisposeHandle(h);
  }
  *rec = VarRecord{};
}

// Replaces the handle at off with a duplicate. A null handle stays null and counts as success;
// false means duplication failed.
static bool CopyHandleField(uint8_t* base, int off) {
  Handle h = GetField<uint32_t>(base, off);
  if (!h) return true;
  Handle c = DuplicateHandle(h);
  PutField<uint32_t>(base, off, c);
  return c != 0;
}

bool CopyValue(const VarRecord& src, VarRecord* dst) {
  *dst = src;
  uint8_t t = src.type();
  // On failure the comma expression clears dst, so it never shares src's handle, then yields
  // false.
  if (t == kTypeText) return CopyHandleField(dst->b, 4) || (*dst = VarRecord{}, false);
  if (t == kTypePicture || t == kTypeBlob) return CopyHandleField(dst->b, 2) || (*dst = VarRecord{}, false);
  if (!IsArrayType(t)) return true;
  // The duplicated data still holds src's element handles; the loop below replaces each with its
  // own copy.
  Handle c = DuplicateHandle(ArrayData(src));
  if (!c) {
    *dst = VarRecord{};
    return false;
  }
  PutField<uint32_t>(dst->b, kVarArrayHandle, c);
  if (t == kTypeTextArray || t == kTypePictureArray || t == kType2DArray) {
    for (int32_t i = 0; i <= ArrayCount(*dst); i++) {
      if (t == kType2DArray) {
        VarRecord inner, copy;
        std::memcpy(inner.b, ElementAddress(*dst, i), kVarRecordSize);
        bool ok = CopyValue(inner, &copy);  // allocates: address taken again below
        std::memcpy(ElementAddress(*dst, i), copy.b, kVarRecordSize);
        if (!ok) return false;
      } else {
        Handle h = GetField<uint32_t>(ElementAddress(*dst, i), t == kTypeTextArray ? 2 : 0);
        Handle d = h ? DuplicateHandle(h) : 0;
        PutField<uint32_t>(ElementAddress(*dst, i), t == kTypeTextArray ? 2 : 0, d);
        if (h && !d) return false;
      }
    }
  }
  return true;
}

// Returns empty for null or invalid handles, so TextOf can rely on it.
std::string HandleBytes(Handle h) {
  if (!h || !IsValidHandle(h)) return {};
  Size n = GetHandleSize(h);
  const char* p = DerefHandle(h);
  return p ? std::string(p, n) : std::string();
}

// PtrToHand copies the bytes into a new handle.
Handle BytesHandle(std::string_view bytes) {
  if (bytes.empty()) return 0;
  Handle h = 0;
  if (PtrToHand(bytes.data(), &h, static_cast<Size>(bytes.size())) != noErr) return 0;
  return h;
}

// Text is cut to kMaxTextLength. The length goes at 2 and the handle at 4, which is 0 for empty
// text.
void SetTextRecord(VarRecord* rec, const std::string& bytes) {
  std::string b = bytes.substr(0, kMaxTextLength);
  *rec = VarRecord{};
  rec->b[0] = kTypeText;
  PutField<int16_t>(rec->b, 2, static_cast<int16_t>(b.size()));
  PutField<uint32_t>(rec->b, 4, BytesHandle(b));
}

std::string TextOf(const VarRecord& rec) {
  int16_t len = GetField<int16_t>(rec.b, 2);
  std::string s = HandleBytes(GetField<uint32_t>(rec.b, 4));
  // The handle may hold more bytes than the stored length; a negative length leaves them all.
  if (len >= 0 && static_cast<size_t>(len) < s.size()) s.resize(len);
  return s;
}

}  // namespace plughost
