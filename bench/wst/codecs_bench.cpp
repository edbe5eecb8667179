// WST codecs side by side with their peers on the same inputs: a 24000-byte
// text for the text codecs, a 64 MiB file for the file codecs and digests.
// In-process peers (OpenSSL's own calls on the same buffers, digests
// included) run as ordinary benchmarks; tools (python3, macutils) are run on
// the same files and timed by manual time (python times its own loop on the
// bytes already in memory, so neither its start-up nor reading the file is
// counted; macutils is timed whole, as ours is with its file reading and
// writing). At the end a table gives MB/s and the ratio of ours to each peer
// (above 1: ours faster), and the base64 goal.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "WST/codecs/binhex.h"
#include "WST/codecs/digests.h"
#include "WST/codecs/mime.h"
#include "WST/codecs/uucode.h"
#include "bench/ratio_reporter.h"
#include "platform/files/files.h"

namespace {

// The text-codec input size; 24000 is a multiple of 3, so base64 encodes it to exactly 32000
// characters with no padding.
constexpr size_t kTextSize = 24000;
constexpr size_t kFileSize = 64u << 20;

// Builds the text from a fixed seed, so every run and every peer sees the same bytes.
std::string MakeText() {
  // Mail-like text: mostly printable with line breaks and some 8-bit bytes.
  std::mt19937 rng(1);
  std::string s(kTextSize, ' ');
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned r = rng() % 100;
    // Of each 100 draws, 0–1 give a carriage return (about 2%), 2–5 a byte in 0x80–0xFF (about
    // 4%), and the rest a printable byte from 32 to 126.
    s[i] = r < 2 ? '\r' : r < 6 ? char(0x80 + rng() % 128) : char(32 + rng() % 95);
  }
  return s;
}
const std::string& Text() {
  // The text is built on first use only; later calls return the same string.
  static const std::string t = MakeText();
  return t;
}

std::string Dir() {
  static const std::string d = [] {
    // mkdtemp rewrites the X's in place, so the template must be a writable array rather than a
    // string literal.
    char tmpl[] = "/tmp/wst_bench_XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  return d;
}

const std::string& BigFile() {
  // The data is written once per process, on first call. The text file for the python peers is
  // written here too, so text peers call BigFile() before naming Dir()/text.
  static const std::string path = [] {
    const std::string p = Dir() + "/big";
    std::mt19937 rng(2);
    std::string data(kFileSize, '\0');
    // Fills four bytes per draw; 64 MiB is a multiple of 4, so every memcpy stays inside the
    // buffer.
    for (size_t i = 0; i < data.size(); i += 4) {
      const uint32_t v = rng();
      std::memcpy(&data[i], &v, 4);
    }
    // Each stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the path is returned.
    std::ofstream(p, std::ios::binary) << data;
    std::ofstream(Dir() + "/text", std::ios::binary) << Text();
    return p;
  }();
  return path;
}

// Runs a shell command and returns its standard output.
std::string Capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A python3 peer: the snippet reads `data` (the file's bytes) and runs `op`
// reps times; python reports the seconds per run.
void PythonPeer(benchmark::State& state, const std::string& file, const std::string& setup, const std::string& op,
                size_t bytes) {
  const std::string script = Dir() + "/peer.py";
  // The script is rewritten on each call, so each peer runs its own setup and op lines; `op` is
  // indented under the loop, and the timer starts after `setup`.
  std::ofstream(script) << "import sys,time,binascii,hashlib\n"
                        << "data=open(sys.argv[1],'rb').read()\n"
                        << setup << "\n"
                        << "reps=int(sys.argv[2]);t=time.perf_counter()\n"
                        << "for _ in range(reps):\n  " << op << "\n"
                        << "print((time.perf_counter()-t)/reps)\n";
  // Inputs over 1 MiB run once per call; the 24000-byte text runs 200 times, so python's timer
  // sees a span long enough to resolve.
  const int reps = bytes > (1u << 20) ? 1 : 200;
  for (auto _ : state) {
    // -W ignore keeps python warnings out of the output, which must be only the number parsed
    // below.
    const std::string out = Capture("python3 -W ignore " + script + " " + file + " " + std::to_string(reps));
    if (out.empty()) {
      state.SkipWithError("python3 peer failed");
      return;
    }
    // Python's per-run seconds become the iteration's time, so neither interpreter start-up nor
    // the file read counts.
    state.SetIterationTime(std::stod(out));
  }
  // Bytes per iteration equal the input size, because the iteration time is per run, not per call.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// A command-line peer timed whole.
void ToolPeer(benchmark::State& state, const std::string& cmd, size_t bytes) {
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // A nonzero exit status (including a missing tool) skips the benchmark instead of timing a
    // failed run.
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError(("failed: " + cmd).c_str());
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// ---- base64 ----
void Base64Encode_ours(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(wst::Base64Encode(Text(), 1));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(kTextSize));
}
void Base64Encode_openssl(benchmark::State& s) {
  // EVP_EncodeBlock writes 4 characters per 3 bytes and a closing NUL: 24000 / 3 * 4 = 32000, plus
  // 8 spare.
  std::string out(kTextSize / 3 * 4 + 8, '\0');
  for (auto _ : s)
    benchmark::DoNotOptimize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                             reinterpret_cast<const unsigned char*>(Text().data()), int(kTextSize)));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(kTextSize));
}
void Base64Encode_python(benchmark::State& s) {
  BigFile();
  PythonPeer(s, Dir() + "/text", "", "binascii.b2a_base64(data,newline=False)", kTextSize);
}
void Base64Decode_ours(benchmark::State& s) {
  const std::string enc = wst::Base64Encode(Text(), 1);
  for (auto _ : s) benchmark::DoNotOptimize(wst::Base64Decode(enc));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(kTextSize));
}
void Base64Decode_openssl(benchmark::State& s) {
  // The input is encoded by our coder, once, before the timed loop.
  const std::string enc = wst::Base64Encode(Text(), 1);
  // Decoded output is never longer than its encoded input, so enc.size() bytes are enough.
  std::string out(enc.size(), '\0');
  for (auto _ : s)
    benchmark::DoNotOptimize(EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                             reinterpret_cast<const unsigned char*>(enc.data()), int(enc.size())));
  // Throughput counts the decoded size, so the MB/s figures line up with the encode benchmarks.
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(kTextSize));
}
void Base64Decode_python(benchmark::State& s) {
  BigFile();
  PythonPeer(s, Dir() + "/text", "enc=binascii.b2a_base64(data,newline=False)", "binascii.a2b_base64(enc)",
             kTextSize);
}

// ---- quoted-printable ----
void QpEncode_ours(benchmark::State& s) {
  for (auto _ : s) benchmark::DoNotOptimize(wst::QpEncode(Text(), 1));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(kTextSize));
}
void QpEncode_python(benchmark::State& s) {
  BigFile();
  PythonPeer(s, Dir() + "/text", "", "binascii.b2a_qp(data)", kTextSize);
}
void QpDecode_ours(benchmark::State& s) {
  const std::string enc = wst::QpEncode(Text(), 1);
  for (auto _ : s) benchmark::DoNotOptimize(wst::QpDecode(enc, 1));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(kTextSize));
}
void QpDecode_python(benchmark::State& s) {
  BigFile();
  PythonPeer(s, Dir() + "/text", "enc=binascii.b2a_qp(data)", "binascii.a2b_qp(enc)", kTextSize);
}

// ---- file codecs on 64 MiB ----
void BinHexFile_ours(benchmark::State& s) {
  const std::string out = Dir() + "/ours.hqx";
  for (auto _ : s) {
    const auto t0 = std::chrono::steady_clock::now();
    // The timed span includes our own reading of the big file and writing of the .hqx, as the
    // macutils run does.
    if (wst::BinHexEncodeFile(BigFile(), out) != 0) s.SkipWithError("encode failed");
    s.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(kFileSize));
}
void BinHexFile_macutils(benchmark::State& s) {
  ToolPeer(s, "binhex -d " + BigFile() + " > " + Dir() + "/theirs.hqx 2>/dev/null", kFileSize);
}
void UuencodeFile_ours(benchmark::State& s) {
  const std::string out = Dir() + "/ours.uu";
  for (auto _ : s) {
    const auto t0 = std::chrono::steady_clock::now();
    if (wst::UuencodeFile(BigFile(), out, "big") != 0) s.SkipWithError("encode failed");
    s.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(kFileSize));
}
void UuencodeFile_python(benchmark::State& s) {
  // 45-byte slices are the input of one uuencoded line; the join keeps the whole output, as our
  // file encoder does.
  PythonPeer(s, BigFile(), "", "b''.join(binascii.b2a_uu(data[i:i+45]) for i in range(0,len(data),45))", kFileSize);
}

// ---- digests on 64 MiB ----
const std::string& BigBytes() {
  // The big file is read into memory once; every digest benchmark in and out of process hashes
  // this same buffer.
  static const std::string b = [] {
    std::ifstream in(BigFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return b;
}
void Digest(benchmark::State& s, int32_t algorithm, size_t size = kFileSize) {
  // A size past the buffer keeps the whole buffer; Md2 passes 8 MiB, a prefix of the 64 MiB.
  const std::string_view data = std::string_view(BigBytes()).substr(0, size);
  for (auto _ : s) {
    const uint32_t ctx = wst::DigestOpen(algorithm);
    // Feeds 16384 bytes per call: 64 MiB gives 4096 calls; a last piece shorter than 16384 would
    // be passed as it is.
    for (size_t at = 0; at < data.size(); at += 16384) wst::DigestAdd(ctx, data.substr(at, 16384));
    benchmark::DoNotOptimize(wst::DigestClose(ctx, 1));
  }
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(data.size()));
}
void Sha1_ours(benchmark::State& s) { Digest(s, wst::kDigestSha1); }
void Md5_ours(benchmark::State& s) { Digest(s, wst::kDigestMd5); }
void Ripemd160_ours(benchmark::State& s) { Digest(s, wst::kDigestRipemd160); }
void Md2_ours(benchmark::State& s) { Digest(s, wst::kDigestMd2, 8u << 20); }  // no peer offers MD2
// The library's own one-call digest of the same buffer, in this process.
void DigestPeer(benchmark::State& s, const char* name) {
  // A digest the library cannot fetch skips the benchmark with an error, so its ratio shows as
  // unmeasured.
  EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  if (!md) return s.SkipWithError((std::string("OpenSSL offers no ") + name).c_str());
  const std::string& data = BigBytes();
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  for (auto _ : s) {
    EVP_Digest(data.data(), data.size(), out, &n, md, nullptr);
    // Marks the digest output as used so the hashing stays in the timed loop.
    benchmark::DoNotOptimize(out);
  }
  EVP_MD_free(md);
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(data.size()));
}
void Sha1_openssl(benchmark::State& s) { DigestPeer(s, "SHA1"); }
void Md5_openssl(benchmark::State& s) { DigestPeer(s, "MD5"); }
void Ripemd160_openssl(benchmark::State& s) { DigestPeer(s, "RIPEMD160"); }
void Sha1_python(benchmark::State& s) { PythonPeer(s, BigFile(), "", "hashlib.sha1(data).hexdigest()", kFileSize); }
void Md5_python(benchmark::State& s) { PythonPeer(s, BigFile(), "", "hashlib.md5(data).hexdigest()", kFileSize); }

// Text benchmarks run for at least 0.3 s of wall-clock time.
#define TEXT_BENCH(f) BENCHMARK(f)->MinTime(0.3)->UseRealTime()
// Peers and file codecs run exactly three iterations on the times they set themselves.
#define PEER_BENCH(f) BENCHMARK(f)->UseManualTime()->Iterations(3)
TEXT_BENCH(Base64Encode_ours);
TEXT_BENCH(Base64Encode_openssl);
PEER_BENCH(Base64Encode_python);
TEXT_BENCH(Base64Decode_ours);
TEXT_BENCH(Base64Decode_openssl);
PEER_BENCH(Base64Decode_python);
TEXT_BENCH(QpEncode_ours);
PEER_BENCH(QpEncode_python);
TEXT_BENCH(QpDecode_ours);
PEER_BENCH(QpDecode_python);
PEER_BENCH(BinHexFile_ours);
PEER_BENCH(BinHexFile_macutils);
PEER_BENCH(UuencodeFile_ours);
PEER_BENCH(UuencodeFile_python);
// Digests run three fixed iterations on wall-clock time; each one hashes 64 MiB.
BENCHMARK(Sha1_ours)->Iterations(3)->UseRealTime();
BENCHMARK(Sha1_openssl)->Iterations(3)->UseRealTime();
PEER_BENCH(Sha1_python);
BENCHMARK(Md5_ours)->Iterations(3)->UseRealTime();
BENCHMARK(Md5_openssl)->Iterations(3)->UseRealTime();
PEER_BENCH(Md5_python);
BENCHMARK(Ripemd160_ours)->Iterations(3)->UseRealTime();
BENCHMARK(Ripemd160_openssl)->Iterations(3)->UseRealTime();
// One iteration: MD2 on 8 MiB is only timed, with no peer to compare.
BENCHMARK(Md2_ours)->Iterations(1)->UseRealTime();

// Collects MB/s per benchmark for the closing ratio table.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> mbps;
  void ReportRuns(const std::vector<Run>& runs) override {
    // The console output is printed first, so the table below adds to it rather than replacing it.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      auto it = r.counters.find("bytes_per_second");
      // bytes_per_second comes from SetBytesProcessed; dividing by 1e6 gives decimal MB/s. Errored
      // runs leave no entry.
      if (it != r.counters.end()) mbps[r.benchmark_name()] = it->second / 1e6;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::printf("\n%-34s %10s %10s\n", "codec / peer", "MB/s", "ours/peer");
  // The map is keyed by full benchmark name, so rows come out in name order.
  for (const auto& [name, rate] : collector.mbps) {
    const size_t us = name.find('_');
    const std::string codec = name.substr(0, us);
    const std::string who = name.substr(
        us + 1, name.find('/') == std::string::npos ? std::string::npos : name.find('/') - us - 1);
    double ours = 0;
    for (const auto& [n, r] : collector.mbps)
      if (n.rfind(codec + "_ours", 0) == 0) ours = r;
    if (who == "ours") {
      std::printf("%-34s %10.1f %10s\n", name.c_str(), rate, "");
    } else {
      // Ours over the peer; a peer with rate 0 prints 0 rather than dividing by zero.
      std::printf("%-34s %10.1f %10.2f\n", name.c_str(), rate, rate > 0 ? ours / rate : 0.0);
    }
  }
  auto rate = [&](const std::string& prefix) {
    for (const auto& [name, r] : collector.mbps)
      if (name.rfind(prefix, 0) == 0) return r;
    return 0.0;
  };
  // A 0 result, from either side missing, reaches ReportGoal as "not measured".
  auto ratio = [&](const char* ours, const char* peer) { return rate(peer) > 0 ? rate(ours) / rate(peer) : 0; };
  // Speed ratios (above 1: ours faster).
  ReportGoal("base64 encode speed / OpenSSL's", ratio("Base64Encode_ours", "Base64Encode_openssl"), ">=", 1);
  ReportGoal("base64 decode speed / OpenSSL's", ratio("Base64Decode_ours", "Base64Decode_openssl"), ">=", 1);
  // Removes the temporary directory with every file written into it.
  std::system(("rm -rf " + Dir()).c_str());
  return 0;
}
