// A small plug-in module for the host's tests: one command per parameter kind,
// and a pass-through to every host selector.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/plugin_abi.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/menus/menus.h"

namespace {

// The host callback is taken at initialisation; Call does nothing until it is set.
HostCallbackProc gHost = nullptr;

std::string Bytes(Handle h) {
  if (!h) return {};
  return std::string(DerefHandle(h), GetHandleSize(h));
}

// An empty string gives a null handle rather than an empty one.
Handle NewBytes(const std::string& s) {
  Handle h = 0;
  if (!s.empty()) PtrToHand(s.data(), &h, static_cast<Size>(s.size()));
  return h;
}

// params is an array of pointers, one per parameter, and At reads or writes the parameter itself.
template <class T>
T& At(void* params, int i) {
  return *static_cast<T*>(static_cast<void**>(params)[i]);
}
uint8_t* Ptr8(void* params, int i) { return static_cast<uint8_t*>(static_cast<void**>(params)[i]); }

void Call(int16_t sel, uint8_t* block) {
  if (gHost) gHost(sel, block);
}

// Dispatches a command by number; the comment on each case gives its signature, and result points
// at the cell where a function result goes.
void Command(int32_t sel, void* p, void* result) {
  auto resultCell = static_cast<uint8_t*>(result);
  switch (sel) {
    case 1:  // AddInts(I;L):L
      PutField<int32_t>(resultCell, 0, At<int16_t>(p, 0) + At<int32_t>(p, 1));
      break;
    case 2:  // Half(R):R
      PutField<double>(resultCell, 0, At<double>(p, 0) / 2);
      break;
    case 3: {  // Upper(S):S
      // The result cell holds an address token for the output string buffer; if the token gives no
      // address, nothing is written.
      auto* out = static_cast<uint8_t*>(TokenAddress(GetField<uint32_t>(resultCell, 0)));
      uint8_t* in = Ptr8(p, 0);
      if (!out) break;
      // The length byte is copied, then each character is upper-cased.
      out[0] = in[0];
      for (int i = 1; i <= in[0]; i++) out[i] = static_cast<uint8_t>(std::toupper(in[i]));
      break;
    }
    case 4: {  // Reverse(T):T
      uint8_t* tb = Ptr8(p, 0);
      // A text parameter is a 16-bit length at 0 and a handle at 2; the length trims the handle's
      // bytes.
      std::string s = Bytes(GetField<uint32_t>(tb, 2)).substr(0, GetField<int16_t>(tb, 0));
      std::string r(s.rbegin(), s.rend());
      auto* out = static_cast<uint8_t*>(TokenAddress(GetField<uint32_t>(resultCell, 0)));
      if (!out) break;
      PutField<int16_t>(out, 0, static_cast<int16_t>(r.size()));
      // The reversed text gets a fresh handle, held by the output text.
      PutField<uint32_t>(out, 2, NewBytes(r));
      break;
    }
    case 5: {  // AppendText(T*;S): appends to a var text, replacing its handle
      uint8_t* tb = Ptr8(p, 0);
      uint8_t* s = Ptr8(p, 1);
      Handle old = GetField<uint32_t>(tb, 2);
      std::string t = Bytes(old) + std::string(reinterpret_cast<char*>(s + 1), s[0]);
      // The old handle is disposed before the new one is stored, so the variable never keeps both.
      if (old) DisposeHandle(old);
      PutField<int16_t>(tb, 0, static_cast<int16_t>(t.size()));
      PutField<uint32_t>(tb, 2, NewBytes(t));
      break;
    }
    case 6: {  // BlobReverse(B*): reverses a var blob in place
      Handle h = At<uint32_t>(p, 0);
      std::string s = Bytes(h);
      // The reversed bytes are the same size as before, so they overwrite the handle without
      // resizing it.
      if (h) std::memcpy(DerefHandle(h), std::string(s.rbegin(), s.rend()).data(), s.size());
      break;
    }
    case 7:  // PictureSize(P):L
      PutField<int32_t>(resultCell, 0, At<uint32_t>(p, 0) ? GetHandleSize(At<uint32_t>(p, 0)) : 0);
      break;
    case 8: {  // NextYear(D*)
      uint8_t* d = Ptr8(p, 0);
      // The year is the 16-bit value at offset 4 of the date.
      PutField<int16_t>(d, 4, static_cast<int16_t>(GetField<int16_t>(d, 4) + 1));
      break;
    }
    case 9: {  // SumArray(A):L
      uint8_t* rec = Ptr8(p, 0);
      int32_t n = GetField<int32_t>(rec, kVarArrayCount), sum = 0;
      Handle h = GetField<uint32_t>(rec, kVarArrayHandle);
      // Element i is the longint at offset 4 * i, and element 0 is skipped. The loop also stops at
      // the handle's end, so a count of 3 over a 12-byte handle sums only elements 1 and 2.
      for (int32_t i = 1; i <= n && (i + 1) * 4 <= GetHandleSize(h); i++)
        sum += GetField<int32_t>(DerefHandle(h), 4 * i);
      PutField<int32_t>(resultCell, 0, sum);
      break;
    }
    case 10: {  // Squares(A*;L): resizes the array to n elements holding i*i
      uint8_t* rec = Ptr8(p, 0);
      int32_t n = At<int32_t>(p, 1);
      Handle h = GetField<uint32_t>(rec, kVarArrayHandle);
      // The array needs n + 1 slots because element 0 is kept; n = 3 makes 16 bytes holding 0, 1,
      // 4 and 9.
      SetHandleSize(h, (n + 1) * 4);
      if (MemError()) break;
      for (int32_t i = 0; i <= n; i++) PutField<int32_t>(DerefHandle(h), 4 * i, i * i);
      PutField<int32_t>(rec, kVarArrayCount, n);
      break;
    }
    case 11:  // DivMod(L;L;L>;L>)
      // A zero divisor leaves both outputs unchanged.
      if (At<int32_t>(p, 1) != 0) {
        At<int32_t>(p, 2) = At<int32_t>(p, 0) / At<int32_t>(p, 1);
        At<int32_t>(p, 3) = At<int32_t>(p, 0) % At<int32_t>(p, 1);
      }
      break;
    case 12: {  // VarInfo(V;L>;L>):L — type, count (arrays), selected element
      uint8_t* rec = Ptr8(p, 0);
      // The record's first byte is its type.
      PutField<int32_t>(resultCell, 0, rec[0]);
      At<int32_t>(p, 1) = GetField<int32_t>(rec, kVarArrayCount);
      At<int32_t>(p, 2) = GetField<int16_t>(rec, kVarArraySelected);
      break;
    }
    case 13: {  // Yield(L): the network plug-in's way of waiting
      uint8_t b[hcb::kSize] = {};
      int32_t ticks = At<int32_t>(p, 0);
      // Ticks go in arg2 of a cleared block, which is passed through three host selectors in a
      // fixed order; nothing happens for ticks of 0 or less.
      if (ticks > 0) {
        Call(91, b);
        PutField<int32_t>(b, hcb::arg2, ticks);
        Call(89, b);
        Call(93, b);
      }
      break;
    }
    case 14: {  // Concat(L;S{3}):S — the first n strings
      auto* out = static_cast<uint8_t*>(TokenAddress(GetField<uint32_t>(resultCell, 0)));
      int32_t n = At<int32_t>(p, 0);
      std::string s;
      // Takes up to three strings, fewer when n is smaller; the result is capped at 255 bytes to
      // fit its length byte.
      for (int i = 1; i <= n && i <= 3; i++) s += std::string(reinterpret_cast<char*>(Ptr8(p, i) + 1), Ptr8(p, i)[0]);
      if (!out) break;
      out[0] = static_cast<uint8_t>(std::min<size_t>(s.size(), 255));
      std::memcpy(out + 1, s.data(), out[0]);
      break;
    }
    case 15: {  // HostCall(I;B;B;L):B — calls a host selector with the block given
      int16_t selector = At<int16_t>(p, 0);
      std::string in = Bytes(At<uint32_t>(p, 1));
      // The block is at least hcb::kSize bytes even when the input is shorter, and it is
      // zero-filled past the input.
      std::string block(std::max<size_t>(in.size(), hcb::kSize), '\0');
      std::memcpy(block.data(), in.data(), in.size());
      uint8_t* b = reinterpret_cast<uint8_t*>(block.data());
      Handle extra = NewBytes(Bytes(At<uint32_t>(p, 2)));
      // A copy of the third parameter goes in the block's handle slot and is disposed after the
      // call.
      if (extra) PutField<uint32_t>(b, hcb::handle, extra);
      int32_t recAt = At<int32_t>(p, 3);
      uint8_t rec[kVarRecordSize];
      // The var record at offset 440 is copied out and lent to the host through an address token
      // written at recAt, when that offset fits. It is then copied back, so the block returns
      // holding the record as the host left it.
      std::memcpy(rec, b + 440, kVarRecordSize);
      uint32_t token = 0;
      if (recAt > 0 && recAt + 4 <= hcb::kSize) {
        token = NewAddressToken(rec);
        PutField<uint32_t>(b, recAt, token);
      }
      Call(selector, b);
      if (token) ReleaseAddressToken(token);
      std::memcpy(b + 440, rec, kVarRecordSize);
      if (extra) DisposeHandle(extra);
      // The whole block, as the host left it, is returned as a new blob handle.
      PutField<uint32_t>(resultCell, 0, NewBytes(block));
      break;
    }
    case 16: {  // PopUp(S;S;S):L — a pop-up of item list 1 whose last item opens a
                // submenu of list 2, whose last item opens one of list 3 (empty lists
                // add none); returns (menu id << 16) | item, or 0
      MenuHandle menus[3] = {0, 0, 0};
      // Uses menus 100, 101 and 102. A later list that is empty ends the chain, and each submenu
      // hangs from the previous menu's last item.
      for (int i = 0; i < 3; i++) {
        if (i > 0 && Ptr8(p, i)[0] == 0) break;
        menus[i] = NewMenu(int16_t(100 + i), nullptr);
        AppendMenu(menus[i], Ptr8(p, i));
        InsertMenu(menus[i], i ? hierMenu : 0);
        if (i > 0) SetMenuItemHierarchicalID(menus[i - 1], CountMenuItems(menus[i - 1]), int16_t(100 + i));
      }
      // The pop-up appears at 40, 40 with item 1, and every menu made is disposed afterwards.
      PutField<int32_t>(resultCell, 0, PopUpMenuSelect(menus[0], 40, 40, 1));
      for (MenuHandle m : menus)
        if (m) DisposeMenu(m);
      break;
    }
    default: break;
  }
}

}  // namespace

// Entry point: -1 initialises, -2 terminates and positive selectors run commands; 0 and other
// negatives do nothing. Initialising gives the plug-in a cleared 4-byte handle as its data, which
// -2 disposes again.
extern "C" __attribute__((visibility("default"))) void FourDPack(int32_t selector, void* params, Handle* data,
                                                                 void* result) {
  if (selector == -1) {
    auto* init = static_cast<uint8_t*>(params);
    // Answers 0x600 only to hosts at interface level 20 or above.
    if (GetField<int32_t>(init, kInitInterfaceLevel) >= 20) PutField<int32_t>(init, kInitAnswer, 0x600);
    gHost = reinterpret_cast<HostCallbackProc>(TokenAddress(GetField<uint32_t>(init, kInitHostCallback)));
    *data = NewHandleClear(4);
    std::printf("testplug: initialised\n");
  } else if (selector == -2) {
    if (*data) DisposeHandle(*data);
    *data = 0;
    std::printf("testplug: terminated\n");
    std::fflush(stdout);
  } else if (selector > 0) {
    Command(selector, params, result);
  }
}
