// The socket layer behind the stream commands: connection states, listeners,
// statistics, the send and receive primitives, and the command entry points
// the command table routes to.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "WST/net/net_globals.h"
#include "WST/net/stream_record.h"
#include "host/command_args.h"

// Connection states, numbered as the classic driver numbers them.
enum : int32_t {
  kStateNone = 0,
  kStateListening = 2,
  kStateConnecting = 6,
  kStateEstablished = 8,
  kStateClosing = 12,
  kStatePeerClosed = 14,
  kStateBothClosed = 18,
  kStateClosed = 20,
};

// Socket error numbers as this layer reasons with them.
enum : int {
  kErrWouldBlock = 10035,
  kErrNetDown = 10050,
  kErrNetReset = 10052,
  kErrConnAborted = 10053,
  kErrConnReset = 10054,
  kErrIsConnected = 10056,
};
// Maps an errno value to the numbers above; other errors become 10000 + errno.
int SocketErrorNumber(int posixErrno);

struct NetStatistics {
  uint32_t opens, connects, accepts, closes, releases, bytesReceived, bytesSent;
};
NetStatistics& Statistics();

// The globals of the command running now (the block stays locked for the run).
NetGlobals* CurrentNetGlobals();

StreamRecord* NewTcpRecord(int32_t bufferSize);
int32_t UpdateStreamState(StreamRecord* record, int32_t requested);
int32_t ReleaseStream(NetGlobals* g, int32_t slot, int32_t mode);
int32_t LeaveListener(StreamRecord* record, int32_t mode);
// Finds or opens the listening socket for the record; false when no listener
// can be had (the caller releases the record).
bool JoinListener(StreamRecord* record, uint32_t address, uint16_t port);
// The local address learnt from the first completed connect (0 until then).
uint32_t LearntLocalAddress();
// Host-order address of a name as NetNameToAddress resolves it; 0 when none.
uint32_t ResolveName(std::string name);
// Readable bytes the socket reports (0 on error).
int32_t SocketReadable(int fd);
// Writes all n bytes to fd, going on after partial writes; false (errno set)
// when the file takes no more: a full disk, a size limit, an I/O error.
bool WriteAll(int fd, const char* data, size_t n);

// Bytes TcpPushBack lets wait in a stream; more are refused with -1.
constexpr int32_t kPushBackLimit = 16 << 20;
// The largest blob TcpReceiveBlob builds (2 GiB - 64 KiB, below the host's
// 32-bit blob sizes); reaching it ends the receive as a reached maximum does.
constexpr int64_t kReceivedBlobLimit = (int64_t(1) << 31) - 65536;
// Bytes the next pass of a blob receive may read into a blob holding `held`
// bytes, with the caller's maximum (0: none): at most one pass, 0 when full.
int32_t BlobReadRoom(int64_t held, int32_t maximum, bool filtered);

// Transfer primitives.
int32_t SendText(StreamRecord* record, std::string_view data);
int32_t SendRaw(StreamRecord* record, std::string_view data);
int32_t FlushOutput(StreamRecord* record);
int32_t SendBuffered(StreamRecord* record, std::string_view text, int32_t mode);
int32_t ReceiveText(StreamRecord* record, std::string& text, int32_t limit);
int32_t PushBack(StreamRecord* record, std::string_view text, bool front);

// Var arguments of the host's layouts.
std::string TextVar(const CommandCall& c, int i);
// A text argument given as a file name: shorter than 255 characters, else empty.
std::string FileNameArg(const CommandCall& c, int i);

// Commands.
void TcpOpenCmd(const CommandCall& c);
void TcpListenCmd(const CommandCall& c);
void TcpCloseCmd(const CommandCall& c);
void TcpReleaseCmd(const CommandCall& c);
void TcpStateCmd(const CommandCall& c);
void TcpAddressesCmd(const CommandCall& c);
void TcpWaitCmd(const CommandCall& c);
void TcpStreamListCmd(const CommandCall& c);
void NetStatisticCmd(const CommandCall& c);
void TcpStateArrayCmd(const CommandCall& c);

void TcpSendCmd(const CommandCall& c);
void TcpReceiveCmd(const CommandCall& c);
void TcpBytesAvailableCmd(const CommandCall& c);
void TcpSendFileCmd(const CommandCall& c);
void TcpReceiveFileCmd(const CommandCall& c);
void TcpSendPictureCmd(const CommandCall& c);
void TcpPushBackCmd(const CommandCall& c);
void TcpSendBlobCmd(const CommandCall& c);
void TcpReceiveBlobCmd(const CommandCall& c);
void TcpSetTimeoutCmd(const CommandCall& c);

void UdpOpenCmd(const CommandCall& c);
void UdpCloseCmd(const CommandCall& c);
void UdpSendCmd(const CommandCall& c);
void UdpReceiveCmd(const CommandCall& c);
void UdpMaxDatagramCmd(const CommandCall& c);
void NetInfoCmd(const CommandCall& c);
void NetAddressToNameCmd(const CommandCall& c);
void NetNameToAddressCmd(const CommandCall& c);
void NetCanonicalNameCmd(const CommandCall& c);
void NetPingCmd(const CommandCall& c);

// Picture, blob, file, timer and process commands.
void TimerNowCmd(const CommandCall& c);
void TimerStopCmd(const CommandCall& c);
void TimerElapsedCmd(const CommandCall& c);
void PictureToGifCmd(const CommandCall& c);
void GifToPictureCmd(const CommandCall& c);
void PictureInfoCmd(const CommandCall& c);
void ImageMapHitCmd(const CommandCall& c);
void PictureToFileCmd(const CommandCall& c);
void FileToPictureCmd(const CommandCall& c);
void FileToBlobCmd(const CommandCall& c);
void BlobToFileCmd(const CommandCall& c);
void BlobReplaceCmd(const CommandCall& c);
void BlobToPictureCmd(const CommandCall& c);
void PictureToBlobCmd(const CommandCall& c);
void Rot13TextCmd(const CommandCall& c);
void Rot13BlobCmd(const CommandCall& c);
void ProcessPrioritySetCmd(const CommandCall& c);
void ProcessPriorityGetCmd(const CommandCall& c);
void WindowFillRectCmd(const CommandCall& c);
void FileCanOpenCmd(const CommandCall& c);
