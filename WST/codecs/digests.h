// Incremental message digests (SHA-1, MD2, MD5, RIPEMD-160) behind 32-bit
// context ids, as the database holds them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wst {

enum DigestAlgorithm : int32_t {
  kDigestSha1 = 1,
  kDigestMd2 = 2,
  kDigestMd5 = 5,
  kDigestRipemd160 = 10,
};

// Context ids are never 0. An id that does not name an open context of the
// right family is ignored by Add and gives an empty string from Close.
uint32_t Md5Open();
void Md5Add(uint32_t context, std::string_view data);
// Closes and forgets the context (the caller then sets its id to 0).
std::string Md5Close(uint32_t context, int32_t format);

uint32_t DigestOpen(int32_t algorithm);  // 0 for an unknown algorithm
void DigestAdd(uint32_t context, std::string_view data);
// Format 0: raw bytes (SHA-1: five words as upper-case hexadecimal separated
// by spaces); format 1: lower-case hexadecimal of the digest bytes, for every
// algorithm; other formats close the context and give an empty string.
std::string DigestClose(uint32_t context, int32_t format);

// One-shot MD2 (RFC 1319), which the system's libcrypto does not provide.
std::string Md2(std::string_view data);

int32_t OpenDigestContexts();  // for tests that check nothing leaks

}  // namespace wst
