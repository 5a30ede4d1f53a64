#pragma once

// Every benchmark here prints its result against a peer or a floor measured in the same run; this is
// the one reporter that does it. Times are per iteration (the median when repetitions are asked for).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Ratio {
  std::string label;  // printed as "<label>: <ratio>x"
  std::string ours;   // benchmark names, e.g. "SkinReader/Large"
  std::string floor;
  std::string counter = {};  // compares this user counter of the two instead of their times
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      times_[run.run_name.str()] = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters) counters_[run.run_name.str() + "/" + name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& ratio : ratios_) {
      const bool by_counter = !ratio.counter.empty();
      double ours = by_counter ? counters_[ratio.ours + "/" + ratio.counter] : times_[ratio.ours];
      double floor = by_counter ? counters_[ratio.floor + "/" + ratio.counter] : times_[ratio.floor];
      const std::string unit = by_counter ? ratio.counter : "in the benchmarks' time unit";
      if (ours > 0 && floor > 0) {
        std::printf("%s: %.3fx (%s %.1f, %s %.1f, %s)\n", ratio.label.c_str(), ours / floor, ratio.ours.c_str(),
                    ours, ratio.floor.c_str(), floor, unit.c_str());
      } else if (by_counter) {
        std::printf("%s: %s %.1f, %s %.1f (%s)\n", ratio.label.c_str(), ratio.ours.c_str(), ours, ratio.floor.c_str(),
                    floor, unit.c_str());
      }
    }
  }

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> times_;
  std::map<std::string, double> counters_;
};

// The body of a benchmark program's main().
inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(ratios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
