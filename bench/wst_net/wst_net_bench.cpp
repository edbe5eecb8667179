// Side-by-side speed: the GIF coder against giflib on a 1024 x 768 8-bit
// image, and a blob moved between two host processes over loopback against
// socat moving the same number of bytes between two sockets.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "WST/codecs/gif.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024, kHeight = 768;

// A picture-like image: smooth bands with noise, so runs and repeats mix.
const std::vector<uint8_t>& Image() {
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p(size_t(kWidth) * kHeight);
    std::mt19937 rng(5);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        p[size_t(y) * kWidth + size_t(x)] = uint8_t((x / 16 + y / 24) * 5 + (rng() % 8 == 0 ? rng() % 4 : 0));
    return p;
  }();
  return pixels;
}

std::vector<wst::GifRgb> Palette() {
  std::vector<wst::GifRgb> p(256);
  for (int i = 0; i < 256; ++i) p[size_t(i)] = {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)};
  return p;
}

int WriteToString(GifFileType* gif, const GifByteType* bytes, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size_t(n));
  return n;
}

std::string GiflibEncode() {
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteToString, &err);
  const auto palette = Palette();
  ColorMapObject* map = GifMakeMapObject(256, reinterpret_cast<const GifColorType*>(palette.data()));
  EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
  std::vector<GifPixelType> row(kWidth);
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(row.data(), Image().data() + size_t(y) * kWidth, kWidth);
    EGifPutLine(gif, row.data(), kWidth);
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

struct Reader {
  const std::string* data;
  size_t at;
};
int ReadFromString(GifFileType* gif, GifByteType* bytes, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const size_t k = std::min(size_t(n), r->data->size() - r->at);
  std::memcpy(bytes, r->data->data() + r->at, k);
  r->at += k;
  return int(k);
}

size_t GiflibDecode(const std::string& data) {
  Reader r{&data, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&r, ReadFromString, &err);
  DGifSlurp(gif);
  const size_t n = gif->ImageCount ? size_t(gif->SavedImages[0].ImageDesc.Width) * gif->SavedImages[0].ImageDesc.Height : 0;
  DGifCloseFile(gif, &err);
  return n;
}

std::string OurEncode() {
  return wst::GifEncode(kWidth, kHeight, Image().data(), kWidth, Palette().data(), false, -1);
}

template <typename A, typename B>
void SideBySide(benchmark::State& state, A ours, B peer) {
  double oursSeconds = 0, peerSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(ours());
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(peer());
    auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    peerSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = double(state.iterations());
  state.counters["ours_ms"] = 1000 * oursSeconds / n;
  state.counters["giflib_ms"] = 1000 * peerSeconds / n;
  state.counters["giflib_over_ours"] = peerSeconds / oursSeconds;  // above 1: we are faster
}

void BM_GifEncode(benchmark::State& state) { SideBySide(state, OurEncode, GiflibEncode); }

void BM_GifDecode(benchmark::State& state) {
  const std::string data = OurEncode();
  SideBySide(
      state,
      [&] {
        wst::GifImage image;
        wst::GifDecode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), image);
        return image.pixels.size();
      },
      [&] { return GiflibDecode(data); });
}

// ---- blob transfer -----------------------------------------------------------

int FreePort() {
  FILE* p = popen("python3 -c 'import socket; s=socket.socket(); s.bind((\"127.0.0.1\", 0)); print(s.getsockname()[1])'", "r");
  int port = 0;
  if (p) {
    if (std::fscanf(p, "%d", &port) != 1) port = 0;
    pclose(p);
  }
  return port;
}

// Milliseconds the plug-in took for the blob, or -1.
double PluginTransfer(int mebibytes) {
  const std::string cmd = std::string(WST_PLUGHOST) + " --no-default --plugin " + WST_MODULE + " run " +
                          WST_TRANSFER_SCRIPT + " " + std::to_string(FreePort()) + " " + std::to_string(mebibytes);
  FILE* p = popen(("timeout 600 " + cmd).c_str(), "r");
  if (!p) return -1;
  double ms = -1;
  char line[256];
  while (std::fgets(line, sizeof line, p))
    if (std::strncmp(line, "ms=", 3) == 0) ms = std::atof(line + 3);
  pclose(p);
  return ms;
}

// Seconds socat takes to move the bytes from one socket to another.
double SocatTransfer(int mebibytes) {
  const int port = FreePort();
  const std::string sink = "timeout 600 socat -u TCP-LISTEN:" + std::to_string(port) +
                           ",bind=127.0.0.1,reuseaddr OPEN:/dev/null & ";
  const std::string source = "for i in $(seq 100); do socat -u OPEN:/dev/zero,readbytes=" +
                             std::to_string(int64_t(mebibytes) * 1048576) + " TCP:127.0.0.1:" + std::to_string(port) +
                             " 2>/dev/null && break; sleep 0.05; done; wait";
  const auto t0 = Clock::now();
  if (std::system((sink + source).c_str()) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_BlobTransfer(benchmark::State& state) {
  const int mebibytes = int(state.range(0));
  double plugin = 0, socat = 0;
  for (auto _ : state) {
    const double ms = PluginTransfer(mebibytes);
    const double s = SocatTransfer(mebibytes);
    if (ms <= 0 || s <= 0) {
      state.SkipWithError("a transfer failed");
      return;
    }
    plugin += ms / 1000;
    socat += s;
    state.SetIterationTime(ms / 1000);
  }
  const double n = double(state.iterations()), mb = mebibytes * 1.048576;
  state.counters["plugin_MBps"] = mb * n / plugin;
  state.counters["socat_MBps"] = mb * n / socat;
  state.counters["plugin_over_socat"] = socat / plugin;
}

}  // namespace

BENCHMARK(BM_GifEncode)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifDecode)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlobTransfer)->Arg(256)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
