#include "host/host_arrays.h"

#include <cstring>

#include "host/plugin_abi.h"
#include "platform/memory/handles.h"

namespace hostbridge {

bool DescribeArray(Handle data, int32_t kind, ArrayDescriptor* out) {
  *out = ArrayDescriptor{};
  out->kind = kind;
  Ptr p = DerefHandle(data);
  if (!p) return false;
  Size size = GetHandleSize(data);
  if (kind == kTypeStringArray) {
    if (size < 2) return false;
    int16_t s = GetField<int16_t>(p, 0);
    out->elementSize = s;
    out->data = p + 2;
    out->bytes = size - 2;
  } else {
    out->data = p;
    out->bytes = size;
  }
  return true;
}

int32_t ElementBytes(const ArrayDescriptor& d) {
  if (d.kind == kTypeStringArray) return d.elementSize > 0 ? d.elementSize : 0;
  return ElementBytesOfKind(d.kind);
}

bool HasElement(const ArrayDescriptor& d, int32_t index) {
  if (!d.data || index < 0) return false;
  if (d.kind == kTypeBooleanArray) return int64_t(index / 8) < d.bytes;
  int32_t e = ElementBytes(d);
  return e > 0 && (int64_t(index) + 1) * e <= d.bytes;
}

char* ElementAt(const ArrayDescriptor& d, int32_t index) {
  if (d.kind == kTypeBooleanArray || !HasElement(d, index)) return nullptr;
  return d.data + int64_t(index) * ElementBytes(d);
}

namespace {

// Moves a handle-valued element (text or picture): the target's old handle is
// released and the target gets a copy of the source's, or nothing when the
// copy fails. `at` is the handle's offset inside the element.
void CopyHandleElement(char* s, char* t, int at, bool withLength) {
  Handle sh = GetField<uint32_t>(s, at);
  Handle th = GetField<uint32_t>(t, at);
  Handle copy = sh ? DuplicateHandle(sh) : 0;
  // A target that shares the source's handle must not free it.
  if (th && th != sh) DisposeHandle(th);
  PutField<uint32_t>(t, at, copy);
  if (withLength) PutField<int16_t>(t, 0, copy ? GetField<int16_t>(s, 0) : int16_t(0));
}

}  // namespace

void CopyArrayElement(const ArrayDescriptor& src, int32_t si, const ArrayDescriptor& dst, int32_t ti) {
  if (src.kind != dst.kind || !HasElement(src, si) || !HasElement(dst, ti)) return;
  if (src.kind == kTypeBooleanArray) {
    SetBooleanElement(dst.data, ti, BooleanElement(src.data, si));
    return;
  }
  int32_t se = ElementBytes(src), te = ElementBytes(dst);
  char* s = src.data + int64_t(si) * se;
  char* t = dst.data + int64_t(ti) * te;
  if (s == t) return;  // an element copied onto itself stays as it is
  switch (src.kind) {
    case kTypeTextArray: CopyHandleElement(s, t, 2, true); return;
    case kTypePictureArray: CopyHandleElement(s, t, 0, false); return;
    case kTypeStringArray: {
      // The counted string, cut to what the target element holds.
      int n = uint8_t(s[0]);
      if (n > se - 1) n = se - 1;
      if (n > te - 1) n = te - 1;
      t[0] = char(n);
      std::memmove(t + 1, s + 1, size_t(n));
      return;
    }
    case kTypeRealArray:
    case kKindReal8:
    case kTypeIntegerArray:
    case kTypeLongintArray:
    case kTypeDateArray: std::memmove(t, s, size_t(se)); return;
    default: return;
  }
}

}  // namespace hostbridge
