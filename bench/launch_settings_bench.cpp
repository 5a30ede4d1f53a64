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
#include "ratio_reporter.h"

namespace {

// Builds the file once per process, named by pid, and the static hands later calls the same path.
// Lines are written until the stream passes 1 << 20 bytes (1048576), so the file ends a little
// past 1 MiB with the token as the last key of [vorl].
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
    // The file's size sets the buffer, so one read can fill it all.
    struct stat info {};
    fstat(fd, &info);
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    // read may return fewer bytes than asked, so it loops; 0 or an error ends it.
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
    // The file holds the value in double quotes, so this passes only if the reader strips them.
    if (value != "the-token-at-the-end") state.SkipWithError("wrong value");
    benchmark::DoNotOptimize(value);
  }
}

BENCHMARK(ReadIntoMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadKeyAtEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  int status = bench::RunWithRatios(argc, argv, {{"reader / read-into-memory floor", "ReadKeyAtEnd", "ReadIntoMemory"}});
  // Calling ConfigPath here returns the same static path, so the file the benchmarks read is
  // removed.
  std::remove(ConfigPath().c_str());
  return status;
}
