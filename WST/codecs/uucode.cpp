#include "WST/codecs/uucode.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "WST/codecs/same_file.h"

namespace wst {
namespace {

YieldProc gYield = nullptr;

inline char UuChar(uint32_t v) { return v == 0 ? '`' : char(32 + v); }

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Decodes one line starting at pos; appends its bytes to out (including up to
// two bytes past the count in the last group) and returns the count, or -1 for
// a malformed line. pos ends past the line's CR.
int DecodeLine(std::string_view s, size_t& pos, std::string& out) {
  const size_t n = s.size();
  if (pos >= n) return -1;
  const uint8_t lc = uint8_t(s[pos]);
  int count;
  if (lc == '\r' || lc == '\n') {
    count = 0;  // not consumed: it is the line's end
  } else {
    if (lc < 32 || lc > 96) return -1;
    count = lc == 96 ? 0 : lc - 32;
    if (count > 60) return -1;
    ++pos;
  }
  int produced = 0;
  bool stopped = false;
  while (produced < count && !stopped) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      uint32_t d = 0;
      if (!stopped) {
        if (pos >= n) return -1;
        const uint8_t c = uint8_t(s[pos]);
        if (c == '\r' || c == '\n') {
          stopped = true;  // a short line: the rest counts as 0
        } else if (c < 32 || c > 96) {
          return -1;
        } else {
          d = (c - 32) & 63;
          ++pos;
        }
      }
      v = (v << 6) | d;
    }
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
    produced += 3;
  }
  if (pos >= n || s[pos] != '\r') return -1;
  ++pos;
  return count;
}

}  // namespace

void SetCodecYield(YieldProc proc) { gYield = proc; }
void CodecYield() {
  if (gYield) gYield();
}

void UuencodeBytes(std::string& out, const uint8_t* data, size_t count) {
  for (size_t start = 0; start < count; start += kUuLineBytes) {
    const size_t len = std::min(kUuLineBytes, count - start);
    out += char(32 + len);
    for (size_t i = 0; i < len; i += 3) {
      const uint8_t* p = data + start + i;
      const size_t have = len - i;
      const uint32_t v = (uint32_t(p[0]) << 16) | (have > 1 ? uint32_t(p[1]) << 8 : 0) | (have > 2 ? p[2] : 0);
      out += UuChar(v >> 18);
      out += UuChar((v >> 12) & 63);
      out += UuChar((v >> 6) & 63);
      out += UuChar(v & 63);
    }
    out += '\r';
  }
}

std::string UuencodeString(std::string_view data) {
  std::string out;
  if (data.size() > kUuStringMax) return out;
  UuencodeBytes(out, reinterpret_cast<const uint8_t*>(data.data()), data.size());
  return out;
}

std::string UudecodeString(std::string_view lines) {
  // The result holds the counted bytes of every line. (Cutting it to the last
  // line's count alone would lose the bytes of all but a single-line input.)
  std::string out;
  std::string line;
  size_t pos = 0;
  while (pos < lines.size()) {
    line.clear();
    const int count = DecodeLine(lines, pos, line);
    if (count < 0) return {};
    out.append(line, 0, size_t(count));
  }
  return out;
}

namespace {

int32_t Errno() { return errno ? errno : -1; }

// Opens a command's source and checks it before the target is touched: a
// folder gives EISDIR, a target that is the source itself EBUSY.
int32_t OpenSource(const std::string& source, const std::string& target, File& in) {
  in.reset(std::fopen(source.c_str(), "rb"));
  if (!in) return Errno();
  struct stat st;
  if (::fstat(fileno(in.get()), &st) != 0) return Errno();
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (SameFile(fileno(in.get()), target)) return EBUSY;
  return 0;
}

// Reads one line without its end, which is LF, CR or CR LF. False at the end
// of the file. Characters past any valid line's length are dropped (the line
// is malformed anyway).
bool ReadLine(FILE* f, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') return true;
    if (c == '\r') {
      if ((c = std::fgetc(f)) != '\n' && c != EOF) std::ungetc(c, f);
      return true;
    }
    if (line.size() < 4096) line += char(c);
  }
  return !line.empty();
}

// Decodes one line read by ReadLine: its count, or -1 when malformed.
int DecodeFileLine(std::string& line, std::string& bytes) {
  line += '\r';
  bytes.clear();
  size_t pos = 0;
  return DecodeLine(line, pos, bytes);
}

}  // namespace

int32_t UuencodeFile(const std::string& source, const std::string& target, std::string_view headerName) {
  File in;
  if (int32_t err = OpenSource(source, target, in)) return err;
  File out(std::fopen(target.c_str(), "wb"));
  if (!out) return Errno();
  std::string text = "\rbegin 700 ";
  text.append(headerName);
  text += '\r';
  if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size()) return Errno();
  uint8_t piece[kUuLineBytes * 64];
  for (;;) {
    const size_t got = std::fread(piece, 1, sizeof piece, in.get());
    if (got == 0) {
      if (std::ferror(in.get())) return Errno();
      break;
    }
    text.clear();
    UuencodeBytes(text, piece, got);
    if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size()) return -1;
    CodecYield();
  }
  static constexpr char kClosing[] = "`\rend\r";
  if (std::fwrite(kClosing, 1, 6, out.get()) != 6) return Errno();
  if (std::fclose(out.release()) != 0) return Errno();
  return 0;
}

int32_t UudecodeFile(const std::string& source, const std::string& target) {
  File in;
  if (int32_t err = OpenSource(source, target, in)) return err;
  FILE* f = in.get();
  // Find "begin ", then the end of that line.
  char last[6] = {};
  int c;
  do {
    if ((c = std::fgetc(f)) == EOF) return std::ferror(f) ? Errno() : EINVAL;
    std::memmove(last, last + 1, 5);
    last[5] = char(c);
  } while (std::memcmp(last, "begin ", 6) != 0);
  // Lines are read whole rather than as fixed-size records, so a short line
  // before the last one does not shift every later line. The first is
  // decoded before the target is created: a source with nothing to decode
  // leaves the target as it was.
  std::string line, bytes;
  ReadLine(f, line);  // the rest of the "begin" line
  if (!ReadLine(f, line)) return std::ferror(f) ? Errno() : EINVAL;
  int count = DecodeFileLine(line, bytes);
  if (count < 0) return EINVAL;
  File out(std::fopen(target.c_str(), "wb"));
  if (!out) return Errno();
  // Decoding stops at the closing line (count 0), at a malformed line (what
  // was written stays) or at the end of the source.
  while (count > 0) {
    if (std::fwrite(bytes.data(), 1, size_t(count), out.get()) != size_t(count)) return Errno();
    CodecYield();
    count = ReadLine(f, line) ? DecodeFileLine(line, bytes) : 0;
  }
  if (std::ferror(f)) return Errno();
  if (std::fclose(out.release()) != 0) return Errno();
  return 0;
}

}  // namespace wst
