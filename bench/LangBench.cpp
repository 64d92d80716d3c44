// Benchmarks of the text routines on the hot path of reports and index keys: NumToText,
// Transform and StringCompare, each beside what a C++ programmer would use instead (snprintf,
// memcmp). Run with the usual Google Benchmark flags; `--check` only verifies that each
// routine agrees with its counterpart where the two are meant to agree, and exits.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lang/date/Dates.h"
#include "lang/text/NumberText.h"
#include "lang/text/Picture.h"
#include "lang/Runtime.h"
#include "vm/HeapBox.h"
#include "vm/Native.h"
#include "vm/Startup.h"
#include "vm/StringCompare.h"

using namespace xb;

namespace {

std::vector<double> Amounts(size_t n) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> dist(-999999.0, 999999.0);
  std::vector<double> v(n);
  // Cents plus three thousandths: never a tie at two decimals, where the two roundings differ.
  for (double& x : v) {
    const double cents = std::round(dist(gen) * 100) / 100;
    x = cents + (cents < 0 ? -0.003 : 0.003);
  }
  return v;
}

std::vector<std::string> Keys(size_t n) {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::vector<std::string> v(n);
  for (std::string& k : v) {
    k = "CUSTOMER-NAME-";  // keys share a long prefix, as index keys do
    for (int i = 0; i < 10; ++i) k += static_cast<char>(letter(gen));
  }
  return v;
}

const std::vector<double> kAmounts = Amounts(1024);
const std::vector<std::string> kKeys = Keys(1024);

// A "9,999,999.99" text made from snprintf's digits: the counterpart of a thousands picture.
std::string Grouped(double x) {
  char plain[64];
  std::snprintf(plain, sizeof plain, "%.2f", x);
  std::string digits(plain), out;
  const size_t point = digits.find('.');
  const bool minus = digits[0] == '-';
  const std::string integer = digits.substr(minus ? 1 : 0, point - (minus ? 1 : 0));
  for (size_t i = 0; i < integer.size(); ++i) {
    if (i && (integer.size() - i) % 3 == 0) out += ',';
    out += integer[i];
  }
  out = (minus ? "-" : "") + out + digits.substr(point);
  return std::string(out.size() < 12 ? 12 - out.size() : 0, ' ') + out;
}

Item Number(double x) {
  Item it;
  SetDouble(it, x, 0, 2);
  return it;
}

void BM_NumToText(benchmark::State& state) {
  char out[16];
  size_t i = 0;
  for (auto _ : state) {
    NumToText(kAmounts[i++ & 1023], 12, 2, out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Snprintf(benchmark::State& state) {
  char out[32];
  size_t i = 0;
  for (auto _ : state) {
    std::snprintf(out, sizeof out, "%12.2f", kAmounts[i++ & 1023]);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
}

// The picture formatter into a caller's buffer: no allocation at all.
void BM_TransformInto(benchmark::State& state) {
  static const char kPicture[] = "@E 9,999,999.99";
  const Picture picture = ParsePicture(kPicture, sizeof kPicture - 1);
  char out[64];
  size_t i = 0;
  for (auto _ : state) {
    const Item v = Number(kAmounts[i++ & 1023]);
    benchmark::DoNotOptimize(TransformInto(v, picture, out));
  }
  state.SetItemsProcessed(state.iterations());
}

// TRANSFORM as the language calls it: parse, format, and the result string.
void BM_TransformItem(benchmark::State& state, const char* picture, bool text) {
  Item* pic = ItemHold(nullptr);
  NewStringCopy(*pic, picture, static_cast<uint32_t>(std::strlen(picture)));
  Item* source = ItemHold(nullptr);
  NewStringCopy(*source, "5551234567", 10);
  Item result;
  size_t i = 0;
  for (auto _ : state) {
    const Item v = text ? *source : Number(kAmounts[i++ & 1023]);
    Transform(v, *pic, result);
    benchmark::DoNotOptimize(result);
  }
  ItemRelease(source);
  ItemRelease(pic);
  state.SetItemsProcessed(state.iterations());
}

void BM_SnprintfGrouped(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Grouped(kAmounts[i++ & 1023]));
  state.SetItemsProcessed(state.iterations());
}

void BM_StringCompare(benchmark::State& state, unsigned mode) {
  size_t i = 0;
  for (auto _ : state) {
    const std::string& a = kKeys[i & 1023];
    const std::string& b = kKeys[(i + 1) & 1023];
    ++i;
    benchmark::DoNotOptimize(StringCompare(a.data(), a.size(), b.data(), b.size(), mode));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Memcmp(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    const std::string& a = kKeys[i & 1023];
    const std::string& b = kKeys[(i + 1) & 1023];
    ++i;
    benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size()));
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_NumToText);
BENCHMARK(BM_Snprintf);
BENCHMARK(BM_TransformInto);
BENCHMARK_CAPTURE(BM_TransformItem, number_E_thousands, "@E 9,999,999.99", false);
BENCHMARK_CAPTURE(BM_TransformItem, text_R_phone, "@R (999) 999-9999", true);
BENCHMARK(BM_SnprintfGrouped);
BENCHMARK_CAPTURE(BM_StringCompare, collation, unsigned(kCompareLt));
BENCHMARK_CAPTURE(BM_StringCompare, bytes, unsigned(kCompareExactEq));
BENCHMARK(BM_Memcmp);

int Sign(int v) { return (v > 0) - (v < 0); }

// Each routine against its counterpart where they must agree.
int Check() {
  int failures = 0;
  const Picture thousands = ParsePicture("9,999,999.99", 12);
  for (double x : kAmounts) {
    char ours[16], theirs[32], picture[64];
    NumToText(x, 12, 2, ours);
    std::snprintf(theirs, sizeof theirs, "%12.2f", x);
    const size_t n = TransformInto(Number(x), thousands, picture);
    // snprintf shows a negative amount that rounds to zero as -0.00; so does NumToText.
    if (std::strcmp(ours, theirs) != 0 || std::string(picture, n) != Grouped(x)) {
      std::fprintf(stderr, "%.3f: '%s' '%s' '%.*s' '%s'\n", x, ours, theirs, int(n), picture, Grouped(x).c_str());
      ++failures;
    }
  }
  for (size_t i = 0; i + 1 < kKeys.size(); ++i) {
    const std::string &a = kKeys[i], &b = kKeys[i + 1];
    const int bytes = StringCompare(a.data(), a.size(), b.data(), b.size(), kCompareExactEq);
    const int collated = StringCompare(a.data(), a.size(), b.data(), b.size(), kCompareLt);
    // Upper-case letters and "-" keep their byte order under the collation.
    if (bytes != Sign(std::memcmp(a.data(), b.data(), a.size())) || collated != bytes) {
      std::fprintf(stderr, "%s vs %s: %d %d\n", a.c_str(), b.c_str(), bytes, collated);
      ++failures;
    }
  }
  std::printf("%s: %d disagreements\n", failures ? "FAILED" : "agree", failures);
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!VmStartup()) return 1;
  LangStartup();
  int rc = 0;
  if (argc == 2 && std::strcmp(argv[1], "--check") == 0) {
    rc = Check();
  } else {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  LangShutdown();
  VmShutdown();
  return rc;
}
