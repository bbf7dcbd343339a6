// velmora-trackgen: writes a generated sun-synchronous ground track as a source trajectory file,
// for trying the program and for the end-to-end checks.
//   velmora-trackgen --days N --start YYYY-MM-DD --seed S --out FILE
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/track_generator.h"

namespace velmora {

namespace {

void PrintUsage() {
  std::fprintf(stderr,
               "usage: velmora-trackgen --out FILE [--days N] [--start YYYY-MM-DD] [--seed S]\n"
               "  --days   length of the track in days (default 1, 8640 records a day)\n"
               "  --start  UT date of the first record, at 00h (default 2012-06-15)\n"
               "  --seed   seed of the orbit's phase, node time and altitude noise (default 1)\n");
}

}  // namespace

}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;  // NOLINT(google-build-using-namespace)
  trackgen::TrackPlan plan;
  std::string outPath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) {
      PrintUsage();
      return 2;
    }
    const std::string value = argv[++i];
    long long number = 0;
    bool understood = false;
    if (option == "--days") {
      understood = trackgen::ParseWholeNumber(value, 1, 100000, number);
      plan.days = static_cast<int>(number);
    } else if (option == "--seed") {
      understood = trackgen::ParseWholeNumber(value, 0, 0x7fffffffffffffffLL, number);
      plan.seed = static_cast<std::uint64_t>(number);
    } else if (option == "--start") {
      understood = trackgen::ParseStartDate(value, plan);
    } else if (option == "--out") {
      understood = !value.empty();
      outPath = value;
    }
    if (!understood) {
      std::fprintf(stderr, "velmora-trackgen: bad option %s %s\n", argv[i - 1], value.c_str());
      PrintUsage();
      return 2;
    }
  }
  if (outPath.empty()) {
    PrintUsage();
    return 2;
  }
  try {
    std::uint64_t bytes = 0;
    std::string error;
    if (!trackgen::WriteTrackFile(plan, outPath, bytes, error)) {
      std::fprintf(stderr, "velmora-trackgen: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s: %lld records, %llu bytes\n", outPath.c_str(),
                static_cast<long long>(plan.days) * trackgen::kRecordsPerDay,
                static_cast<unsigned long long>(bytes));
  } catch (const std::invalid_argument& fault) {
    std::fprintf(stderr, "velmora-trackgen: %s\n", fault.what());
    return 2;
  }
  return 0;
}
