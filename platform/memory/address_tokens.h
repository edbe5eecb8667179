// 32-bit tokens for native addresses.
//
// Byte layouts shared with the host keep 32-bit fields where a raw address
// would stand (call block arguments, the initialisation block, drag records,
// text results). On a 64-bit process those fields hold a token from this
// table instead. A token is never 0; an unknown or released token resolves to
// nullptr.
#pragma once
#include <cstdint>

uint32_t NewAddressToken(void* address);
void* TokenAddress(uint32_t token);
void ReleaseAddressToken(uint32_t token);
