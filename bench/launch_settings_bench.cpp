// Reading one key at the end of a 1 MB config.ini, against reading the same file into memory: the
// floor any reader pays. The ratio is printed as a counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/private_profile.h"

namespace {

const std::string& ConfigPath() {
  static const std::string path = [] {
    std::string file = "/tmp/vorl-bench-config-" + std::to_string(getpid()) + ".ini";
    std::ofstream out(file, std::ios::binary);
    out << "[vorl]\n";
    for (int i = 0; out.tellp() < (1 << 20); ++i) out << "key" << i << " = some value number " << i << "\r\n";
    out << "token=\"the-token-at-the-end\"\n";
    return file;
  }();
  return path;
}

void ReadIntoMemory(benchmark::State& state) {
  for (auto _ : state) {
    int fd = open(ConfigPath().c_str(), O_RDONLY);
    struct stat info {};
    fstat(fd, &info);
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
}

void ReadKeyAtEnd(benchmark::State& state) {
  for (auto _ : state) {
    std::string value = base::ReadPrivateProfileString(ConfigPath(), "vorl", "token", 255);
    if (value != "the-token-at-the-end") state.SkipWithError("wrong value");
    benchmark::DoNotOptimize(value);
  }
}

BENCHMARK(ReadIntoMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadKeyAtEnd)->Unit(benchmark::kMicrosecond);

// Prints reader time / floor time after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      double per_iteration = run.GetAdjustedRealTime();
      if (run.benchmark_name() == "ReadIntoMemory") floor_ = per_iteration;
      if (run.benchmark_name() == "ReadKeyAtEnd") reader_ = per_iteration;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (floor_ > 0) std::printf("reader / read-into-memory floor: %.2fx\n", reader_ / floor_);
  }

 private:
  double floor_ = 0, reader_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::remove(ConfigPath().c_str());
}
