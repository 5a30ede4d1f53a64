#pragma once

// Every benchmark here prints its result against a peer or a floor measured in the same run; this is
// the one reporter that does it, as figure lines (figure.h). Times are per iteration (the median when
// repetitions are asked for).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "figure.h"

namespace bench {

struct Ratio {
  std::string label;  // what the figure measures
  std::string ours;   // benchmark names, e.g. "SkinReader/Large"
  std::string floor;
  std::string goal = {};     // "under 2000 us"; empty when the figure only watches
  std::string counter = {};  // compares this user counter of the two instead of their times
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      times_[run.run_name.str()] = {run.GetAdjustedRealTime(), benchmark::GetTimeUnitString(run.time_unit)};
      for (const auto& [name, counter] : run.counters) counters_[run.run_name.str() + "/" + name] = {counter.value, name};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& ratio : ratios_) {
      const bool by_counter = !ratio.counter.empty();
      const Value ours = by_counter ? counters_[ratio.ours + "/" + ratio.counter] : times_[ratio.ours];
      const Value floor = by_counter ? counters_[ratio.floor + "/" + ratio.counter] : times_[ratio.floor];
      PrintFigure({.what = ratio.label,
                   .ours = Format("%s %.1f %s", ratio.ours.c_str(), ours.value, ours.unit.c_str()),
                   .floor = Format("%s %.1f %s", ratio.floor.c_str(), floor.value, floor.unit.c_str()),
                   .ratio = ours.value > 0 && floor.value > 0 ? ours.value / floor.value : 0,
                   .goal = ratio.goal});
    }
  }

 private:
  struct Value {
    double value = 0;
    std::string unit;
  };
  std::vector<Ratio> ratios_;
  std::map<std::string, Value> times_;
  std::map<std::string, Value> counters_;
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
