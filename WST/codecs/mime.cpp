/*
 * Base64 and quoted-printable encoders and decoders over byte strings. Base64 encoding looks up
 * two output characters per 12 bits in a compile-time table; decoding maps bytes through a
 * 256-entry reverse table, with a fast path for four clean characters and a slow path that skips
 * anything outside the alphabet. Quoted-printable works on CR LF text, can convert between Mac
 * Roman and ISO-8859-1 around the coding, and leaves escape decoding to DecodeHexEscapes.
 */
#include "WST/codecs/mime.h"

#include <array>

#include "WST/codecs/charsets.h"

namespace wst {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Its top two bits are set, while valid values 0..63 never set them; the fast path relies on this
// with one & 0xC0 test.
constexpr uint8_t kInvalid = 0xFF;

// Two output characters for each 12-bit value, so a 3-byte group is encoded
// with two lookups.
struct PairTable {
  // For v in 0..4095, the pair is alphabet[v >> 6] then alphabet[v & 63]. For example, v = 65
  // gives "BB".
  std::array<char, 8192> pairs{};
  constexpr PairTable() {
    for (int v = 0; v < 4096; ++v) {
      pairs[2 * v] = kAlphabet[v >> 6];
      pairs[2 * v + 1] = kAlphabet[v & 63];
    }
  }
};
constexpr PairTable kPairs;

struct DecodeTable {
  std::array<uint8_t, 256> value{};
  constexpr DecodeTable() {
    for (auto& v : value) v = kInvalid;
    for (int i = 0; i < 64; ++i) value[uint8_t(kAlphabet[i])] = uint8_t(i);
  }
};
constexpr DecodeTable kDecode;

constexpr char kHexUpper[] = "0123456789ABCDEF";

}  // namespace

std::string Base64Encode(std::string_view text, int32_t mode) {
  const size_t n = text.size();
  if (n >= kBase64MaxInput || n == 0) return {};
  // Characters that carry bits. For example, n = 4 gives 4 * 4 / 3 + 1 = 6, and padding raises the
  // total to (6 + 3) / 4 * 4 = 8.
  const size_t significant = n % 3 == 0 ? n * 4 / 3 : n * 4 / 3 + 1;
  const size_t total = (mode & 1) ? (significant + 3) / 4 * 4 : significant;
  // The string is prefilled with '=', so the fill positions need no writes; without mode bit 0,
  // total equals significant and no '=' remains.
  std::string out(total, '=');
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  char* o = out.data();
  size_t i = 0;
  for (; i + 3 <= n; i += 3, o += 4) {
    const uint32_t v = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
    const char* hi = &kPairs.pairs[2 * (v >> 12)];
    const char* lo = &kPairs.pairs[2 * (v & 0xFFF)];
    o[0] = hi[0];
    o[1] = hi[1];
    o[2] = lo[0];
    o[3] = lo[1];
  }
  const size_t rest = n - i;
  if (rest > 0) {
    // One leftover byte yields 2 characters and two leftover bytes yield 3; the bits past the data
    // are zero.
    const uint32_t v = (uint32_t(in[i]) << 16) | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
    o[0] = kAlphabet[v >> 18];
    o[1] = kAlphabet[(v >> 12) & 63];
    if (rest == 2) o[2] = kAlphabet[(v >> 6) & 63];
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  // Sized for the worst case, 3 bytes per 4 characters plus 3 for a partial group, then trimmed to
  // what was written.
  out.resize(text.size() / 4 * 3 + 3);
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  char* o = out.data();
  uint32_t acc = 0;
  int have = 0;
  size_t i = 0;
  while (i < n) {
    // Fast path: four alphabet characters in a row while no group is pending.
    if (have == 0 && i + 4 <= n) {
      const uint8_t a = kDecode.value[in[i]], b = kDecode.value[in[i + 1]], c = kDecode.value[in[i + 2]],
                    d = kDecode.value[in[i + 3]];
      if (((a | b | c | d) & 0xC0) == 0) {
        const uint32_t v = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | d;
        o[0] = char(v >> 16);
        o[1] = char(v >> 8);
        o[2] = char(v);
        o += 3;
        i += 4;
        continue;
      }
    }
    // Slow path: characters outside the alphabet, including '=' and line breaks, are skipped, and
    // each valid one shifts 6 bits into acc.
    const uint8_t v = kDecode.value[in[i++]];
    if (v == kInvalid) continue;
    acc = (acc << 6) | v;
    if (++have == 4) {
      o[0] = char(acc >> 16);
      o[1] = char(acc >> 8);
      o[2] = char(acc);
      o += 3;
      have = 0;
      acc = 0;
    }
  }
  // Two leftover characters carry 12 bits, enough for one byte; three carry 18 bits, enough for
  // two. A single leftover character yields nothing.
  if (have == 2) {
    *o++ = char(acc >> 4);
  } else if (have == 3) {
    *o++ = char(acc >> 10);
    *o++ = char(acc >> 2);
  }
  out.resize(size_t(o - out.data()));
  return out;
}

std::string QpEncode(std::string_view text, int32_t mode) {
  std::string src(text);
  if (mode == 0) ConvertInPlace(src, Charset::MacToIso, 1);
  std::string out;
  out.reserve(src.size() + src.size() / 8 + 16);
  const auto* in = reinterpret_cast<const uint8_t*>(src.data());
  const size_t n = src.size();
  int c = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = in[i];
    const bool nextIsCr = i + 1 < n && in[i + 1] == '\r';
    // Printable ASCII except '=' (61) passes unescaped, as do tab, space, CR and LF.
    bool plain = b == '\t' || b == '\n' || b == '\r' || (b >= 32 && b <= 60) || (b >= 62 && b <= 126);
    // A tab or space just before a CR is escaped, so whitespace at the end of a line survives.
    if ((b == '\t' || b == ' ') && nextIsCr) plain = false;
    if (plain) {
      // Column 75 or beyond: a byte written just before a text CR leaves the
      // column past 75, and the next line must still be broken in time. The
      // text's own CR and LF are never preceded by a soft break.
      if (c >= 75 && !nextIsCr && b != '\r' && b != '\n') {
        out += "=\r\n";
        c = 0;
      }
      out += char(b);
      c += 1;
    } else {
      // An escape takes 3 columns. From column 73 on it could not fit before the soft-break '=',
      // so the line breaks first.
      if (c > 72) {
        out += "=\r\n";
        c = 0;
      }
      out += '=';
      out += kHexUpper[b >> 4];
      out += kHexUpper[b & 15];
      c += 3;
    }
  }
  return out;
}

std::string QpDecode(std::string_view text, int32_t mode) {
  // Soft line breaks are removed, including ones followed by a bare CR, before escapes are
  // decoded.
  const std::string joined = ReplaceAll(ReplaceAll(text, "=\r\n", ""), "=\r", "");
  std::string out = DecodeHexEscapes(joined, '=', false);
  if (mode == 0) ConvertInPlace(out, Charset::IsoToMac, 1);
  return out;
}

}  // namespace wst
