// FourDPack of WST.4DX: initialisation, termination and the command table.
#include <array>
#include <cstring>

#include "WST/codecs/binhex.h"
#include "WST/codecs/charsets.h"
#include "WST/codecs/digests.h"
#include "WST/codecs/macbinary.h"
#include "WST/codecs/mime.h"
#include "WST/codecs/rfc822.h"
#include "WST/codecs/uucode.h"
#include "WST/net/command_kinds.h"
#include "WST/net/net_globals.h"
#include "WST/net/net_layer.h"
#include "WST/net/queues.h"
#include "WST/net/stream_record.h"
#include "host/command_args.h"
#include "host/plugin_abi.h"
#include "platform/events/events.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/resources/resources.h"

namespace {

// Set from the init block's token by Initialise and cleared by Terminate; while it is null,
// HostYield makes no host calls.
HostCallbackProc gHostCallback = nullptr;
// Refreshed from the caller's block on every command before dispatch and by Terminate, so handlers
// read the queues and streams through it.
NetGlobals* gGlobals = nullptr;  // the locked block, from the first command to termination

// ---- conversion tables from the host-side resource file ---------------------

const uint8_t* LookupCharset(wst::Charset dir, int32_t number, bool namedOnly) {
  // One 256-byte table per direction, index 1 for MacToIso. The returned pointer aims into this
  // cache, so the next lookup in the same direction overwrites it.
  static std::array<uint8_t, 256> cache[2];
  const bool toIso = dir == wst::Charset::MacToIso;
  Str255 name = {0};
  // The name comes from string list 15002 (to ISO) or 15001 (from ISO) at the given index;
  // namedOnly, or a number outside 1..0x7FFF, skips the list.
  if (!namedOnly && number >= 1 && number <= 0x7FFF) GetIndString(name, toIso ? 15002 : 15001, int16_t(number));
  // With no name found, the default table name is used: the test's table 2 has no entry and still
  // converts like table 1.
  if (name[0] == 0) {
    const char* def = toIso ? "Mac2ISO" : "ISO2Mac";
    name[0] = uint8_t(std::strlen(def));
    std::memcpy(name + 1, def, name[0]);
  }
  const Handle h = GetNamedResource(FourCC("WSTc"), name);
  // A resource shorter than 256 bytes cannot serve as a full byte map, so the lookup fails.
  if (!h || GetHandleSize(h) < 256) return nullptr;
  const Ptr p = DerefHandle(h);
  if (!p) return nullptr;
  std::memcpy(cache[toIso].data(), p, 256);
  return cache[toIso].data();
}

// ---- helpers -------------------------------------------------------------------

// Names given as texts must be shorter than 255 characters; longer ones count
// as empty.
std::string TextName(const CommandCall& c, int i) {
  std::string s = c.Text(i);
  // A name of 254 characters passes; one of 255 or more becomes empty.
  return s.size() < 255 ? s : std::string();
}

// Ticks of -1 skip every host callback in HostYield, leaving only YieldToOtherTasks.
void CodecYieldToHost() { HostYield(-1); }

using Command = void (*)(const CommandCall&);

void FixedMinusOne(const CommandCall& c) { c.ResultLong(-1); }
void FixedZeroByte(const CommandCall& c) { c.ResultZeroByte(); }
void FixedEmptyText(const CommandCall& c) { c.ResultTextLengthZero(); }
void Reserved62(const CommandCall& c) {
  // Only a valid handle gets a result of 0; otherwise the result cell is left as the host passed
  // it, as the test checks.
  if (IsValidHandle(c.HandleArg(0))) c.ResultLong(0);
}

// ---- codecs ----------------------------------------------------------------------

void MacBinaryEncodeCmd(const CommandCall& c) { c.ResultLong(wst::MacBinaryEncodeFile(c.Str(0), c.Str(1))); }
void MacBinaryDecodeCmd(const CommandCall& c) {
  // The third, var S argument is emptied before decoding starts.
  c.SetStr(2, "");
  c.ResultLong(wst::MacBinaryDecodeFile(c.Str(0), c.Str(1)));
}
void BinHexEncodeCmd(const CommandCall& c) { c.ResultLong(wst::BinHexEncodeFile(c.Str(0), c.Str(1))); }
void BinHexDecodeCmd(const CommandCall& c) {
  c.SetStr(2, "");
  c.ResultLong(wst::BinHexDecodeFile(c.Str(0), c.Str(1)));
}
void HtmlEncodeCmd(const CommandCall& c) { c.ResultText(wst::HtmlEncode(c.Text(0), c.Long(1))); }
void HtmlDecodeCmd(const CommandCall& c) { c.ResultText(wst::HtmlDecode(c.Text(0), c.Long(1))); }
void UrlEncodeCmd(const CommandCall& c) { c.ResultText(wst::UrlEncode(c.Text(0), c.Long(1))); }
void UrlDecodeCmd(const CommandCall& c) { c.ResultText(wst::UrlDecode(c.Text(0), c.Long(1))); }
void MacToIsoCmd(const CommandCall& c) { c.ResultText(wst::MacToIso(c.Text(0), c.Long(1))); }
void IsoToMacCmd(const CommandCall& c) { c.ResultText(wst::IsoToMac(c.Text(0), c.Long(1))); }
void Base64EncodeCmd(const CommandCall& c) { c.ResultText(wst::Base64Encode(c.Text(0), c.Long(1))); }
void Base64DecodeCmd(const CommandCall& c) { c.ResultText(wst::Base64Decode(c.Text(0))); }
void QpEncodeCmd(const CommandCall& c) { c.ResultText(wst::QpEncode(c.Text(0), c.Long(1))); }
void QpDecodeCmd(const CommandCall& c) { c.ResultText(wst::QpDecode(c.Text(0), c.Long(1))); }

// The signed long argument is reinterpreted as unsigned seconds, so negative inputs map to values
// above 2^31.
void SecondsToRfc822Cmd(const CommandCall& c) { c.ResultStr(wst::SecondsToRfc822(uint32_t(c.Long(0)), c.Long(1))); }
void DateTimeToSecondsCmd(const CommandCall& c) {
  int16_t d, m, y;
  c.DateArg(0, d, m, y);
  c.ResultLong(int32_t(wst::DateTimeToSeconds(d, m, y, c.Long(1), c.Long(2))));
}
void Rfc822ToSecondsCmd(const CommandCall& c) { c.ResultLong(int32_t(wst::Rfc822ToSeconds(c.Str(0), c.Long(1)))); }
void SecondsToDateTimeCmd(const CommandCall& c) {
  int16_t d, m, y;
  int32_t t;
  // The fourth argument drives the conversion; the date and time go back through arguments 1 and
  // 2, and the result cell is not written.
  wst::SecondsToDateTime(uint32_t(c.Long(0)), c.Long(3), d, m, y, t);
  c.SetDate(1, d, m, y);
  c.SetLong(2, t);
}

void Md5OpenCmd(const CommandCall& c) { c.ResultLong(int32_t(wst::Md5Open())); }
void Md5AddCmd(const CommandCall& c) { wst::Md5Add(uint32_t(c.Long(0)), c.Text(1)); }
void Md5CloseCmd(const CommandCall& c) {
  c.ResultStr(wst::Md5Close(uint32_t(c.Long(0)), c.Long(1)));
  // The caller's context variable is zeroed after closing, so it no longer holds the closed
  // context's number.
  c.SetLong(0, 0);
}
void DigestOpenCmd(const CommandCall& c) { c.ResultLong(int32_t(wst::DigestOpen(c.Long(0)))); }
void DigestAddCmd(const CommandCall& c) { wst::DigestAdd(uint32_t(c.Long(0)), c.Text(1)); }
void DigestAddBlobCmd(const CommandCall& c) {
  const Handle h = c.HandleArg(1);
  // An invalid handle adds nothing to the digest.
  if (!IsValidHandle(h)) return;
  const Size size = GetHandleSize(h);
  std::string piece;
  // Bytes are fed in pieces of at most 16384: a 40000-byte blob goes in as 16384, 16384 and 7232
  // bytes.
  for (Size at = 0; at < size; at += 16384) {
    const Size n = std::min<Size>(16384, size - at);
    // The handle is dereferenced again for each piece, and the loop stops quietly if that fails.
    const Ptr p = DerefHandle(h);
    if (!p) return;
    piece.assign(p + at, size_t(n));
    wst::DigestAdd(uint32_t(c.Long(0)), piece);
  }
}
void DigestCloseCmd(const CommandCall& c) {
  c.ResultStr(wst::DigestClose(uint32_t(c.Long(0)), c.Long(1)));
  c.SetLong(0, 0);
}

// UuencodeString returns empty for input over 180 bytes; ResultStr also caps any result at 255
// bytes.
void UuencodeStringCmd(const CommandCall& c) { c.ResultStr(wst::UuencodeString(c.Str(0))); }
void UudecodeStringCmd(const CommandCall& c) { c.ResultStr(wst::UudecodeString(c.Str(0))); }
void UuencodeFileCmd(const CommandCall& c) {
  // The source, target and header name pass through TextName, so an overlong name reaches the
  // codec as empty.
  c.ResultLong(wst::UuencodeFile(TextName(c, 0), TextName(c, 1), TextName(c, 2)));
}
void UudecodeFileCmd(const CommandCall& c) { c.ResultLong(wst::UudecodeFile(TextName(c, 0), TextName(c, 1))); }

// ---- queues ----------------------------------------------------------------------

void QueueCountCmd(const CommandCall& c) { c.ResultLong(QueueCount(gGlobals->queues, c.Long(0))); }
void QueuePutCmd(const CommandCall& c) {
  const std::string text = c.Text(1);
  // The text is copied out of the host's handle first, so the queue receives plain bytes and a
  // length.
  QueuePut(gGlobals->queues, c.Long(0), text.data(), int32_t(text.size()));
}
// A nonzero second argument means peek. The queue's handle is handed to the result, which owns it
// from then on.
void QueueGetCmd(const CommandCall& c) { c.ResultTextHandle(QueueGet(gGlobals->queues, c.Long(0), c.Long(1) != 0)); }
void QueueClearCmd(const CommandCall& c) { QueueClear(gGlobals->queues, c.Long(0)); }
void QueueTableSizeCmd(const CommandCall& c) { c.ResultLong(QueueTableSize(gGlobals->queues)); }
void QueueKeyCmd(const CommandCall& c) { c.ResultLong(QueueKey(gGlobals->queues, c.Long(0))); }

// ---- the command table ---------------------------------------------------------

constexpr int kFirstCommand = 2, kLastCommand = 96;

// Built at compile time; any number left unassigned stays null.
constexpr std::array<Command, kLastCommand + 1> MakeTable() {
  std::array<Command, kLastCommand + 1> t{};
  // Streams, transfers, UDP, names and ping.
  t[2] = TcpOpenCmd;
  t[3] = TcpListenCmd;
  t[4] = TcpCloseCmd;
  t[5] = TcpReleaseCmd;
  t[6] = TcpStateCmd;
  t[7] = TcpSendCmd;
  t[8] = TcpReceiveCmd;
  t[9] = TcpBytesAvailableCmd;
  t[10] = TcpAddressesCmd;
  t[11] = TcpWaitCmd;
  t[12] = TcpSendFileCmd;
  t[13] = TcpReceiveFileCmd;
  t[14] = NetInfoCmd;
  t[15] = NetAddressToNameCmd;
  t[16] = NetNameToAddressCmd;
  t[40] = TcpSendPictureCmd;
  t[41] = UdpOpenCmd;
  t[42] = UdpCloseCmd;
  t[43] = UdpSendCmd;
  t[44] = UdpReceiveCmd;
  t[45] = UdpMaxDatagramCmd;
  t[52] = TcpStreamListCmd;
  t[61] = NetCanonicalNameCmd;
  t[63] = NetStatisticCmd;
  t[64] = TcpStateArrayCmd;
  t[72] = NetPingCmd;
  t[80] = TcpPushBackCmd;
  t[81] = TcpSendBlobCmd;
  t[82] = TcpReceiveBlobCmd;
  t[92] = TcpSetTimeoutCmd;
  // Pictures, GIF, blobs, files, timers and processes.
  t[34] = TimerNowCmd;
  t[35] = TimerStopCmd;
  t[46] = PictureToGifCmd;
  t[47] = PictureInfoCmd;
  t[60] = ImageMapHitCmd;
  t[65] = GifToPictureCmd;
  t[66] = TimerElapsedCmd;
  t[67] = PictureToFileCmd;
  t[68] = FileToPictureCmd;
  t[79] = FileCanOpenCmd;
  t[83] = BlobToPictureCmd;
  t[84] = PictureToBlobCmd;
  t[85] = ProcessPrioritySetCmd;
  t[86] = ProcessPriorityGetCmd;
  t[87] = Rot13TextCmd;
  t[88] = Rot13BlobCmd;
  t[93] = WindowFillRectCmd;
  t[94] = FileToBlobCmd;
  t[95] = BlobToFileCmd;
  t[96] = BlobReplaceCmd;
  t[17] = MacBinaryEncodeCmd;
  t[18] = MacBinaryDecodeCmd;
  t[19] = BinHexEncodeCmd;
  t[20] = BinHexDecodeCmd;
  // Reserved numbers get fixed answers: -1, a zeroed first result byte, or an empty text length.
  for (int n : {21, 22, 23, 25, 78}) t[n] = FixedMinusOne;
  for (int n : {24, 26, 27}) t[n] = FixedZeroByte;
  t[77] = FixedEmptyText;
  t[62] = Reserved62;
  t[28] = HtmlEncodeCmd;
  t[29] = HtmlDecodeCmd;
  t[30] = UrlEncodeCmd;
  t[31] = UrlDecodeCmd;
  t[32] = MacToIsoCmd;
  t[33] = IsoToMacCmd;
  t[36] = QueueCountCmd;
  t[37] = QueuePutCmd;
  t[38] = QueueGetCmd;
  t[39] = QueueClearCmd;
  t[48] = SecondsToRfc822Cmd;
  t[49] = DateTimeToSecondsCmd;
  t[50] = Rfc822ToSecondsCmd;
  t[51] = SecondsToDateTimeCmd;
  t[53] = Md5OpenCmd;
  t[54] = Md5AddCmd;
  t[55] = Md5CloseCmd;
  t[56] = Base64EncodeCmd;
  t[57] = Base64DecodeCmd;
  t[58] = QpEncodeCmd;
  t[59] = QpDecodeCmd;
  t[69] = DigestOpenCmd;
  t[70] = DigestAddCmd;
  t[71] = DigestCloseCmd;
  t[73] = UuencodeStringCmd;
  t[74] = UudecodeStringCmd;
  t[75] = UuencodeFileCmd;
  t[76] = UudecodeFileCmd;
  t[89] = DigestAddBlobCmd;
  t[90] = QueueTableSizeCmd;
  t[91] = QueueKeyCmd;
  return t;
}
// A constexpr table, so dispatch is a plain array index with no setup at run time.
constexpr auto kCommands = MakeTable();
// Every command number has its handler: a gap fails the build.
constexpr bool EveryCommandHandled() {
  // Walks every number from 2 to 96; one null entry makes the static_assert below fail.
  for (int n = kFirstCommand; n <= kLastCommand; ++n)
    if (!kCommands[size_t(n)]) return false;
  return true;
}
// GCC does not treat a function's address as a constant under the address
// sanitizer, so the sanitizer build leaves the check to the other builds.
#if !defined(__SANITIZE_ADDRESS__)
static_assert(EveryCommandHandled(), "a WST command without a handler");
#endif

// Allocates a zeroed NetGlobals block, hands it to the host through *data and locks it so its
// address stays fixed.
void Initialise(void* params, Handle* data) {
  const Handle block = NewHandleClear(sizeof(NetGlobals));
  if (data) *data = block;
  if (block) HLock(block);
  auto* g = block ? reinterpret_cast<NetGlobals*>(DerefHandle(block)) : nullptr;
  // The network is started whether or not the block was allocated; the status is recorded only
  // when there is a block.
  const int32_t status = StartNetwork();
  if (g) g->netStartStatus = status;
  if (params)
    gHostCallback = reinterpret_cast<HostCallbackProc>(TokenAddress(GetField<uint32_t>(params, kInitHostCallback)));
  if (g) g->queues = NewQueueTable();
  // Registers the charset lookup and the yield hook with the codec module; Terminate clears both.
  wst::SetCharsetLookup(LookupCharset);
  wst::SetCodecYield(CodecYieldToHost);
}

void Terminate(Handle* data) {
  const Handle block = data ? *data : 0;
  // Teardown of the block runs only for a valid handle of exactly the NetGlobals size, so a 0 or
  // null data is skipped.
  if (block && IsValidHandle(block) && GetHandleSize(block) == Size(sizeof(NetGlobals))) {
    HLock(block);
    gGlobals = reinterpret_cast<NetGlobals*>(DerefHandle(block));
    // Every occupied slot is released, slot 0 included, before the queue table and the block are
    // freed.
    for (int32_t slot = 0; slot < kStreamSlots; ++slot)
      if (gGlobals->streams[slot]) ReleaseStreamSlot(gGlobals, slot);
    DisposeQueueTable(gGlobals->queues);
    gGlobals->queues = 0;
    gGlobals = nullptr;
    DisposeHandle(block);
    *data = 0;
  }
  // Global teardown runs even when no block was found, as TerminateWithoutGlobalsStillRuns
  // exercises.
  StopNetwork();
  wst::SetCharsetLookup(nullptr);
  wst::SetCodecYield(nullptr);
  gHostCallback = nullptr;
}

}  // namespace

NetGlobals* CurrentNetGlobals() { return gGlobals; }

// Valid ids run from 1 to kStreamSlots - 1. A record marked released is hidden even while holds
// keep it alive.
StreamRecord* FindStream(NetGlobals* g, int32_t id) {
  if (!g || id <= 0 || id >= kStreamSlots) return nullptr;
  StreamRecord* r = g->streams[id];
  return r && !r->released ? r : nullptr;
}

// A hold on a missing or released stream holds nothing; otherwise the hold count rises.
StreamHold::StreamHold(NetGlobals* g, int32_t id) : g_(g), id_(id), r_(FindStream(g, id)) {
  if (r_) ++r_->holds;
}

StreamHold::~StreamHold() {
  // The record is deleted only when the last hold ends and it has already been released; the slot
  // is cleared at the same time.
  if (!r_ || --r_->holds > 0 || !r_->released) return;
  delete r_;
  g_->streams[id_] = nullptr;
}

// Takes the first empty slot from 1 upward, so a returned id of 0 means no globals or a full
// table.
int32_t AddStream(NetGlobals* g, StreamRecord* record) {
  if (!g) return 0;
  for (int32_t id = 1; id < kStreamSlots; ++id) {
    if (!g->streams[id]) {
      g->streams[id] = record;
      ++g->openStreams;
      return id;
    }
  }
  return 0;
}

void HostYield(int32_t ticks) {
  // The host calls run only with positive ticks and a known callback. Selector 91's answer stays
  // in arg1, arg2 gets the ticks for the set-delay call, and then the host yields.
  if (ticks > 0 && gHostCallback) {
    alignas(8) uint8_t block[hcb::kSize] = {};
    gHostCallback(kHostParameter91, block);
    const int32_t value = GetField<int32_t>(block, hcb::arg1);
    PutField<int32_t>(block, hcb::arg1, value);
    PutField<int32_t>(block, hcb::arg2, ticks);
    gHostCallback(kHostSetDelay, block);
    gHostCallback(kHostYield, block);
  }
  // Runs on every path, including ticks of 0 or less.
  YieldToOtherTasks();
}

void HostYieldUntilReady(int fd, short events, int32_t ticks) {
  // The wait on fd is registered before yielding and cleared afterwards, so a later yield does not
  // inherit it.
  SetYieldWait(fd, events);
  HostYield(ticks);
  SetYieldWait(-1, 0);  // a host that did not take it
}

extern "C" __attribute__((visibility("default"))) void FourDPack(int32_t selector, void* params, Handle* data,
                                                                 void* result) {
  if (selector == -1) {
    Initialise(params, data);
    return;
  }
  if (selector == -2) {
    Terminate(data);
    return;
  }
  // Unknown selectors, or a missing data pointer, return without touching the result cell.
  if (selector < kFirstCommand || selector > kLastCommand || !data) return;
  const Handle block = *data;
  // Guards against a handle that is not this module's globals block.
  if (!IsValidHandle(block) || GetHandleSize(block) != Size(sizeof(NetGlobals))) return;
  // One block serves every host process for the whole run and stays locked,
  // so its address is simply kept: a command that yields to another process
  // finds it unchanged when it resumes, whatever ran meanwhile.
  gGlobals = reinterpret_cast<NetGlobals*>(DerefHandle(block));
  // Parameters passed otherwise than the command reads them are not read.
  if (!HostPassesKinds(gHostCallback, selector, CommandParameterKinds(selector))) return;
  // Every entry from 2 to 96 is non-null by the compile-time check, so the call needs no null
  // test.
  kCommands[size_t(selector)](CommandCall{static_cast<void**>(params), result});
}
