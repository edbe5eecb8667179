// BinHex 4.0: encoding of a Mac file (name, Finder information, data and
// resource forks, each section with its CRC) as 7-bit text lines.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace wst {

struct BinHexHeader {
  std::string name;  // up to 63 bytes
  uint32_t type = 0, creator = 0;
  uint16_t flags = 0;
  uint32_t dataLength = 0, rsrcLength = 0;
};

// Streaming encoder: call Begin, then Data for the data fork bytes, EndFork,
// Data for the resource fork, EndFork, then Finish. Text accumulates in out;
// the caller may take and clear it between calls.
class BinHexEncoder {
 public:
  std::string out;
  void Begin(const BinHexHeader& h);
  void Data(const uint8_t* p, size_t n);
  void EndFork();
  void Finish();

 private:
  void Raw(uint8_t b);   // through run-length escaping
  void Byte(uint8_t b);  // into the 3-byte groups
  void Char(char c);
  uint32_t group_ = 0;
  int groupBytes_ = 0;
  int column_ = 0;
  uint16_t crc_ = 0;
  uint64_t emitted_ = 0;
  int fork_ = 0;
  bool rsrcEmpty_ = true;
};

// Where decoded sections go. Returning false stops the decoding as failed.
class BinHexSink {
 public:
  virtual ~BinHexSink() = default;
  virtual bool Header(const BinHexHeader& h) = 0;
  virtual bool ForkData(bool resource, const uint8_t* p, size_t n) = 0;
  virtual bool ForkEnd(bool resource) = 0;
};

class BinHexDecoder {
 public:
  enum class Status { Running, Done, Failed };
  explicit BinHexDecoder(BinHexSink& sink) : sink_(sink) {}
  Status Feed(const char* p, size_t n);
  Status status() const { return status_; }

 private:
  void Unpack(uint8_t b);   // run-length expansion, then Decoded
  void Decoded(uint8_t b);  // after run-length expansion
  void Fail() { status_ = Status::Failed; }
  void EndOfStream();
  BinHexSink& sink_;
  Status status_ = Status::Running;
  bool inStream_ = false;
  bool lineStart_ = true;
  uint32_t group_ = 0;
  int groupChars_ = 0;
  bool marker_ = false;
  uint8_t last_ = 0;
  // section parsing
  int stage_ = 0;  // 0 header, 1 data, 2 data CRC, 3 rsrc, 4 rsrc CRC, 5 trailer
  std::string header_;
  size_t headerNeed_ = 1;
  uint32_t forkLeft_ = 0;
  uint16_t crc_ = 0;
  uint16_t crcRead_ = 0;
  int crcBytes_ = 0;
  BinHexHeader h_;
  uint8_t buffer_[4096];
  size_t buffered_ = 0;
  bool FlushFork();
};

// File commands. Results are the platform's error codes; a failed decoding
// (bad CRC, a character outside the table, a truncated stream, a file error)
// gives a non-zero result (ioErr when no file error is known). A target that
// is the source itself (under any name or link) gives fBsyErr, untouched.
int32_t BinHexEncodeFile(const std::string& source, const std::string& target);
int32_t BinHexDecodeFile(const std::string& source, const std::string& target);

}  // namespace wst
