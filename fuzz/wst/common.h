// Shared set-up of the WST fuzz targets: conversion tables installed, crash on
// a broken property.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "WST/codecs/test_charsets.h"

inline std::string_view Input(const uint8_t* data, size_t size) {
  static const bool installed = (wst::SetCharsetLookup(TestCharsets), true);
  (void)installed;
  return {reinterpret_cast<const char*>(data), size};
}

#define FUZZ_CHECK(cond) \
  do { \
    if (!(cond)) std::abort(); \
  } while (0)
