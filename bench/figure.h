#pragma once

// Every benchmark states its results as figures: what was measured, our value, the peer's or floor's
// value from the same run, their ratio and the goal. Each figure is printed as one line starting with
// "figure | ", so scripts/bench.sh can gather the figures of every benchmark into one table.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// printf into a std::string, for the value columns ("0.37 ms", "vorl 1084 ms").
[[gnu::format(printf, 1, 2)]] inline std::string Format(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

struct Figure {
  std::string what;   // "bridge call round trip, median"
  std::string ours;   // value with its unit
  std::string floor;  // the peer's or floor's value, with its name when that helps
  double ratio = 0;   // ours / floor; 0 when the two cannot be compared
  std::string goal;   // "under 2 ms", "<= 0.8x"; empty when the figure only watches
};

// The middle value of a benchmark's rounds (the mean of the two middle ones for an even count); 0 for
// none.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

inline void PrintFigure(const Figure& figure) {
  const std::string ratio = figure.ratio > 0 ? Format("%.2fx", figure.ratio) : "-";
  std::printf("figure | %s | %s | %s | %s | %s\n", figure.what.c_str(), figure.ours.c_str(), figure.floor.c_str(),
              ratio.c_str(), figure.goal.empty() ? "-" : figure.goal.c_str());
  std::fflush(stdout);
}

}  // namespace bench
