/*
 * Runs hash computations under numeric handles. Open stores a Context in a shared table under a
 * fresh non-zero id, Add feeds data to it, and Close finishes it, removes it and formats the
 * digest. MD2 is computed by Md2State; the other algorithms use OpenSSL's EVP interface. Each
 * context records the family it was opened under, so an id from Md5Open is refused by the Digest
 * calls and the reverse. Md2 hashes a whole string in one call without using the table.
 */
#include "WST/codecs/digests.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace wst {
namespace {

// MD2, RFC 1319.
constexpr uint8_t kPi[256] = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,   243, 192, 199,
    115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212, 224, 22,  103, 66,  111, 24,
    138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160, 251, 245, 142, 187, 47,  238, 122, 169, 104,
    121, 145, 21,  178, 7,   63,  148, 194, 16,  137, 11,  34,  95,  33,  128, 127, 93,  154, 90,  144, 50,  39,
    53,  62,  204, 231, 191, 247, 151, 3,   255, 25,  48,  179, 72,  165, 181, 209, 215, 94,  146, 42,  172, 86,
    170, 198, 79,  184, 56,  210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,
    100, 113, 135, 32,  134, 91,  207, 101, 230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246, 28,  70,
    97,  105, 52,  64,  126, 15,  85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249, 206, 186, 197, 234, 38,
    44,  83,  13,  110, 133, 40,  132, 9,   211, 223, 205, 244, 65,  129, 77,  82,  106, 220, 55,  200, 108, 193,
    171, 250, 36,  225, 123, 8,   12,  189, 177, 74,  120, 136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254,
    59,  0,   29,  57,  242, 239, 183, 14,  102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,  49,  68,
    80,  180, 143, 237, 31,  26,  219, 153, 141, 51,  159, 17,  131, 20,
};

// A 48-byte working state, a 16-byte running checksum, and a partial input block holding `used`
// bytes.
struct Md2State {
  uint8_t state[48] = {};
  uint8_t checksum[16] = {};
  uint8_t buffer[16] = {};
  size_t used = 0;

  // Each 16-byte block fills state bytes 16 to 47 and runs 18 rounds of kPi substitution over all
  // 48 bytes. The checksum is then updated from the same block.
  void block(const uint8_t* b) {
    for (int i = 0; i < 16; ++i) {
      state[16 + i] = b[i];
      state[32 + i] = uint8_t(state[16 + i] ^ state[i]);
    }
    uint8_t t = 0;
    for (int round = 0; round < 18; ++round) {
      for (uint8_t& s : state) t = s ^= kPi[t];
      t = uint8_t(t + round);
    }
    uint8_t l = checksum[15];
    for (int i = 0; i < 16; ++i) l = checksum[i] ^= kPi[b[i] ^ l];
  }
  void update(const uint8_t* p, size_t n) {
    while (n > 0) {
      const size_t take = std::min(n, 16 - used);
      std::memcpy(buffer + used, p, take);
      used += take;
      p += take;
      n -= take;
      if (used == 16) {
        block(buffer);
        used = 0;
      }
    }
  }
  // Adds pad bytes of value pad (1 to 16), so a whole block is added when used is 0. This exactly
  // completes the buffer. The checksum is copied before its own block, because block rewrites
  // checksum while reading b. finish changes the state, so it is meant to be called once.
  std::array<uint8_t, 16> finish() {
    const uint8_t pad = uint8_t(16 - used);
    uint8_t padding[16];
    std::memset(padding, pad, sizeof padding);
    update(padding, pad);
    uint8_t sum[16];
    std::memcpy(sum, checksum, 16);
    block(sum);
    std::array<uint8_t, 16> out;
    std::memcpy(out.data(), state, 16);
    return out;
  }
};

struct EvpFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

enum class Family { Md5Only, Digest };

struct Context {
  Family family;
  int32_t algorithm;
  // Null for MD2, which uses md2 instead.
  std::unique_ptr<EVP_MD_CTX, EvpFree> evp;
  Md2State md2;
};

std::unordered_map<uint32_t, std::unique_ptr<Context>>& Table() {
  static std::unordered_map<uint32_t, std::unique_ptr<Context>> table;
  return table;
}
// Ids count upward. The loop in Open skips 0 and any id still in use after wrap-around.
uint32_t gNextId = 0;

const EVP_MD* EvpFor(int32_t algorithm) {
  switch (algorithm) {
    case kDigestSha1: return EVP_sha1();
    case kDigestMd5: return EVP_md5();
    case kDigestRipemd160: return EVP_ripemd160();
    default: return nullptr;
  }
}

// Returns 0 for an unknown algorithm or an EVP failure, and leaves the table untouched in that
// case.
uint32_t Open(Family family, int32_t algorithm) {
  auto ctx = std::make_unique<Context>();
  ctx->family = family;
  ctx->algorithm = algorithm;
  if (algorithm != kDigestMd2) {
    const EVP_MD* md = EvpFor(algorithm);
    if (!md) return 0;
    ctx->evp.reset(EVP_MD_CTX_new());
    if (!ctx->evp || EVP_DigestInit_ex(ctx->evp.get(), md, nullptr) != 1) return 0;
  }
  uint32_t id;
  do {
    id = ++gNextId;
  } while (id == 0 || Table().count(id));
  Table()[id] = std::move(ctx);
  return id;
}

Context* Find(uint32_t id, Family family) {
  auto it = Table().find(id);
  if (it == Table().end() || it->second->family != family) return nullptr;
  return it->second.get();
}

void Add(uint32_t id, Family family, std::string_view data) {
  Context* ctx = Find(id, family);
  // Unknown ids, ids from the other family and empty data are ignored.
  if (!ctx || data.empty()) return;
  if (ctx->algorithm == kDigestMd2) {
    ctx->md2.update(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  } else {
    EVP_DigestUpdate(ctx->evp.get(), data.data(), data.size());
  }
}

std::string Hex(const uint8_t* p, size_t n, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

std::string Close(uint32_t id, Family family, int32_t format) {
  Context* ctx = Find(id, family);
  if (!ctx) return {};
  uint8_t digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  if (ctx->algorithm == kDigestMd2) {
    const auto d = ctx->md2.finish();
    std::memcpy(digest, d.data(), 16);
    size = 16;
  } else if (EVP_DigestFinal_ex(ctx->evp.get(), digest, &size) != 1) {
    size = 0;
  }
  const int32_t algorithm = ctx->algorithm;
  // The context is removed whatever the outcome or format, so the id cannot be used after Close.
  Table().erase(id);
  if (size == 0) return {};
  if (format == 0) {
    // Format 0 gives the raw digest bytes, except for SHA-1, which gives five space-separated
    // groups of eight upper-case hex digits.
    if (algorithm == kDigestSha1) {
      std::string words;
      for (int w = 0; w < 5; ++w) {
        if (w) words += ' ';
        words += Hex(digest + 4 * w, 4, true);
      }
      return words;
    }
    return std::string(reinterpret_cast<const char*>(digest), size);
  }
  // Format 1 is the lower-case hexadecimal of the digest bytes for SHA-1 as
  // for the others (not a hexadecimal rendering of the spaced word text).
  if (format == 1) return Hex(digest, size, false);
  // Any other format gives an empty string, although the context is still closed.
  return {};
}

}  // namespace

uint32_t Md5Open() { return Open(Family::Md5Only, kDigestMd5); }
void Md5Add(uint32_t context, std::string_view data) { Add(context, Family::Md5Only, data); }
std::string Md5Close(uint32_t context, int32_t format) { return Close(context, Family::Md5Only, format); }

uint32_t DigestOpen(int32_t algorithm) {
  if (algorithm != kDigestMd2 && !EvpFor(algorithm)) return 0;
  return Open(Family::Digest, algorithm);
}
void DigestAdd(uint32_t context, std::string_view data) { Add(context, Family::Digest, data); }
std::string DigestClose(uint32_t context, int32_t format) { return Close(context, Family::Digest, format); }

std::string Md2(std::string_view data) {
  Md2State s;
  s.update(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  const auto d = s.finish();
  return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

// Counts the open contexts of both families.
int32_t OpenDigestContexts() { return int32_t(Table().size()); }

}  // namespace wst
