// Side-by-side speed: the GIF coder against giflib on a 1024 x 768 8-bit
// image, and a blob moved between two host processes over loopback against
// socat moving the same number of bytes between two sockets. Both transfers
// are timed without their set-up: the plug-in's inside the script, from the
// send to the last byte received, on streams already connected; socat's from
// starting the sender (once the receiver listens) until both have ended,
// less the same run with nothing to send (start-up, connecting, ending).
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "WST/codecs/gif.h"
#include "bench/ratio_reporter.h"

extern char** environ;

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
  const size_t n = gif->ImageCount
                       ? size_t(gif->SavedImages[0].ImageDesc.Width) * gif->SavedImages[0].ImageDesc.Height
                       : 0;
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

double gGifEncodeSpeed = 0, gGifDecodeSpeed = 0, gBlobSpeed = 0;  // ours over the peer's

void BM_GifEncode(benchmark::State& state) {
  SideBySide(state, OurEncode, GiflibEncode);
  gGifEncodeSpeed = state.counters["giflib_over_ours"];
}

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
  gGifDecodeSpeed = state.counters["giflib_over_ours"];
}

// ---- blob transfer -----------------------------------------------------------

int FreePort() {
  FILE* p = popen(
      "python3 -c 'import socket; s=socket.socket(); s.bind((\"127.0.0.1\", 0)); print(s.getsockname()[1])'", "r");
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

// Whether a socket listens on the loopback port, read from the kernel's
// table (a test connection would use up the listener's one accept).
bool Listening(int port) {
  std::ifstream in("/proc/net/tcp");
  std::string line;
  std::getline(in, line);
  char want[32];
  std::snprintf(want, sizeof want, ":%04X", port);
  while (std::getline(in, line)) {
    char local[64] = "", remote[64] = "", state[8] = "";
    int slot = 0;
    if (std::sscanf(line.c_str(), "%d: %63s %63s %7s", &slot, local, remote, state) == 4 &&
        std::strstr(local, want) && std::strcmp(state, "0A") == 0)
      return true;
  }
  return false;
}

pid_t Start(const std::string& command) {
  const std::string line = "exec " + command;
  const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
  return pid;
}

bool Ended(pid_t pid) {
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Seconds from starting a socat that sends `source` until it and the socat
// receiving into /dev/null have both ended; -1 on a failure.
double SocatRun(const std::string& source) {
  const int port = FreePort();
  const pid_t sink = Start("timeout 600 socat -u TCP-LISTEN:" + std::to_string(port) +
                           ",bind=127.0.0.1,reuseaddr OPEN:/dev/null");
  for (int i = 0; i < 10000 && !Listening(port); ++i) usleep(1000);
  const auto t0 = Clock::now();
  const pid_t sender = Start("timeout 600 socat -u " + source + " TCP:127.0.0.1:" + std::to_string(port));
  const bool sent = Ended(sender);
  const bool received = Ended(sink);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  return sent && received ? seconds : -1;
}

// Seconds socat takes to move the bytes, less what a run with nothing to
// send takes (the fastest of three).
double SocatTransfer(int mebibytes) {
  double empty = -1;
  for (int i = 0; i < 3; ++i) {
    const double e = SocatRun("OPEN:/dev/null");
    if (e < 0) return -1;
    empty = empty < 0 ? e : std::min(empty, e);
  }
  const double full = SocatRun("OPEN:/dev/zero,readbytes=" + std::to_string(int64_t(mebibytes) * 1048576));
  return full < 0 ? -1 : std::max(full - empty, 1e-6);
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
  gBlobSpeed = socat / plugin;
}

}  // namespace

BENCHMARK(BM_GifEncode)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifDecode)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlobTransfer)->Arg(256)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n");
  // Speed ratios (above 1: ours faster).
  ReportGoal("GIF encode speed / giflib's", gGifEncodeSpeed, ">=", 1.2);
  ReportGoal("GIF decode speed / giflib's", gGifDecodeSpeed, ">=", 1.2);
  ReportGoal("TCP blob speed / socat's", gBlobSpeed, ">=", 0.5);
  benchmark::Shutdown();
  return 0;
}
