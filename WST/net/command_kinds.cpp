#include "WST/net/command_kinds.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

constexpr std::pair<int, const char*> kKinds[] = {
    {2, "S;I;L;L;L;I;L"},   // TcpOpen
    {3, "L;I;I;L;L;L;L"},   // TcpListen
    {4, "L"},               // TcpClose
    {5, "L;L"},             // TcpRelease
    {6, "L;L"},             // TcpState
    {7, "L;T;I;L"},         // TcpSend
    {8, "L;T;I;L;I;S;L"},   // TcpReceive
    {9, "L"},               // TcpBytesAvailable
    {10, "L;L;I;I;L;L"},    // TcpAddresses
    {11, "L;L;L"},          // TcpWait
    {12, "L;T;L;L;L;L"},    // TcpSendFile
    {13, "L;T;L;L;L"},      // TcpReceiveFile
    {14, "L;L;L;L"},        // NetInfo
    {15, "L;L;L"},          // NetAddressToName
    {16, "S;L;L"},          // NetNameToAddress
    {17, "S;S"},            // MacBinaryEncode
    {18, "S;S;S"},          // MacBinaryDecode
    {19, "S;S"},            // BinHexEncode
    {20, "S;S;S"},          // BinHexDecode
    {21, ""},               // Reserved21
    {22, ""},               // Reserved22
    {23, ""},               // Reserved23
    {24, ""},               // Reserved24
    {25, ""},               // Reserved25
    {26, ""},               // Reserved26
    {27, ""},               // Reserved27
    {28, "T;L"},            // HtmlEncode
    {29, "T;L"},            // HtmlDecode
    {30, "T;L"},            // UrlEncode
    {31, "T;L"},            // UrlDecode
    {32, "T;L"},            // MacToIso
    {33, "T;L"},            // IsoToMac
    {34, ""},               // TimerNow
    {35, "L"},              // TimerStop
    {36, "L"},              // QueueCount
    {37, "L;T"},            // QueuePut
    {38, "L;L"},            // QueueGet
    {39, "L"},              // QueueClear
    {40, "L;P;L;L"},        // TcpSendPicture
    {41, "L;L;L"},          // UdpOpen
    {42, "L"},              // UdpClose
    {43, "L;T;L;L;L"},      // UdpSend
    {44, "L;T;L;L;L;L"},    // UdpReceive
    {45, "L"},              // UdpMaxDatagram
    {46, "P;L;L;L;L;L"},    // PictureToGif
    {47, "P;L;L;L;L;L"},    // PictureInfo
    {48, "L;L"},            // SecondsToRfc822
    {49, "D;L;L"},          // DateTimeToSeconds
    {50, "S;L"},            // Rfc822ToSeconds
    {51, "L;D;L;L"},        // SecondsToDateTime
    {52, "L"},              // TcpStreamList
    {53, ""},               // Md5Open
    {54, "L;T"},            // Md5Add
    {55, "L;L"},            // Md5Close
    {56, "T;L"},            // Base64Encode
    {57, "T"},              // Base64Decode
    {58, "T;L"},            // QpEncode
    {59, "T;L"},            // QpDecode
    {60, "T;L"},            // ImageMapHit
    {61, "S;S;L;L"},        // NetCanonicalName
    {62, "B;L;L;L;L"},      // Reserved62
    {63, "L;L"},            // NetStatistic
    {64, "A;A;L"},          // TcpStateArray
    {65, "B"},              // GifToPicture
    {66, "L"},              // TimerElapsed
    {67, "P;T;L;L"},        // PictureToFile
    {68, "T;L;L"},          // FileToPicture
    {69, "L"},              // DigestOpen
    {70, "L;T"},            // DigestAdd
    {71, "L;L"},            // DigestClose
    {72, "L;L;L"},          // NetPing
    {73, "S"},              // UuencodeString
    {74, "S"},              // UudecodeString
    {75, "T;T;T"},          // UuencodeFile
    {76, "T;T"},            // UudecodeFile
    {77, ""},               // Reserved77
    {78, ""},               // Reserved78
    {79, "S"},              // FileCanOpen
    {80, "L;T"},            // TcpPushBack
    {81, "L;B;L;L;L;L"},    // TcpSendBlob
    {82, "L;B;L;L;I;S;L"},  // TcpReceiveBlob
    {83, "B;L"},            // BlobToPicture
    {84, "P;L"},            // PictureToBlob
    {85, "L"},              // ProcessPrioritySet
    {86, ""},               // ProcessPriorityGet
    {87, "L;T"},            // Rot13Text
    {88, "L;B"},            // Rot13Blob
    {89, "L;B"},            // DigestAddBlob
    {90, ""},               // QueueTableSize
    {91, "L"},              // QueueKey
    {92, "L;L"},            // TcpSetTimeout
    {93, "L;L;L;L;L;L"},    // WindowFillRect
    {94, "T;L;L"},          // FileToBlob
    {95, "B;T;L;L;L"},      // BlobToFile
    {96, "B;L;T;T"},        // BlobReplace
};

constexpr int kLast = 96;

constexpr std::array<const char*, kLast + 1> MakeIndex() {
  std::array<const char*, kLast + 1> index{};
  for (const auto& [number, kinds] : kKinds) index[size_t(number)] = kinds;
  return index;
}
constexpr auto kIndex = MakeIndex();

}  // namespace

const char* CommandParameterKinds(int32_t command) {
  return command >= 0 && command <= kLast ? kIndex[size_t(command)] : nullptr;
}
