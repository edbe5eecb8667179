// The BinHex decoder over arbitrary text, fed whole and in two pieces; both
// must agree. The sink keeps only counts, so claimed fork lengths cost nothing.
#include "WST/codecs/binhex.h"
#include "common.h"

namespace {
struct CountingSink : wst::BinHexSink {
  uint64_t bytes[2] = {0, 0};
  int headers = 0, ends = 0;
  bool Header(const wst::BinHexHeader& h) override {
    FUZZ_CHECK(h.name.size() <= 63);
    ++headers;
    return true;
  }
  bool ForkData(bool resource, const uint8_t*, size_t n) override {
    bytes[resource] += n;
    return true;
  }
  bool ForkEnd(bool) override {
    ++ends;
    return true;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = Input(data, size);
  CountingSink whole, split;
  wst::BinHexDecoder a(whole), b(split);
  const auto sa = a.Feed(in.data(), in.size());
  const size_t half = in.size() / 2;
  auto sb = b.Feed(in.data(), half);
  if (sb == wst::BinHexDecoder::Status::Running) sb = b.Feed(in.data() + half, in.size() - half);
  FUZZ_CHECK(sa == sb);
  FUZZ_CHECK(whole.bytes[0] == split.bytes[0] && whole.bytes[1] == split.bytes[1]);
  FUZZ_CHECK(whole.headers <= 1 && whole.ends <= 2);
  return 0;
}
