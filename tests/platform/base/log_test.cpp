/*
 * Checks the logging front end. Each LogInfo, LogPageEvent, LogWarning or LogError call becomes a
 * record with a level and an origin, and the record is handed to the sink set by SetLogSink.
 * Without a sink, only errors are printed to standard error, each with a "vorl: " prefix. A sink
 * may be swapped while other threads are logging.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace base {
namespace {

struct Seen {
  LogLevel level;
  LogOrigin origin;
  std::string text;
  bool operator==(const Seen&) const = default;
};

// Page events keep the info level but carry the page origin, which is how a sink tells them from
// client logging. After SetLogSink(nullptr), nothing more arrives.
TEST(LogTest, RecordsGoToTheInstalledSinkWithTheirLevelAndOrigin) {
  std::vector<Seen> seen;
  SetLogSink([&](const LogRecord& r) { seen.push_back({r.level, r.origin, std::string(r.text)}); });
  LogInfo("info");
  LogPageEvent("page");
  LogError("error");
  SetLogSink(nullptr);
  LogInfo("after the sink went");
  EXPECT_EQ(seen, (std::vector<Seen>{{LogLevel::kInfo, LogOrigin::kClient, "info"},
                                     {LogLevel::kInfo, LogOrigin::kPage, "page"},
                                     {LogLevel::kError, LogOrigin::kClient, "error"}}));
}

TEST(LogTest, WithoutASinkOnlyErrorsReachStandardError) {
  SetLogSink(nullptr);
  testing::internal::CaptureStderr();
  LogInfo("quiet in normal operation");
  LogPageEvent("quiet as well");
  LogWarning("still quiet");
  LogError("the display went away");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vorl: the display went away\n");
}

// Four writers each log 2000 records, 8000 in all. However the swap falls among them, the two
// counters must add up to that total.
TEST(LogTest, ASinkReplacedWhileOtherThreadsLogLosesNothingItWasGiven) {
  std::atomic<int> first{0};
  std::atomic<int> second{0};
  SetLogSink([&](const LogRecord&) { ++first; });
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([] {
      for (int i = 0; i < 2000; ++i) LogInfo("busy");
    });
  }
  SetLogSink([&](const LogRecord&) { ++second; });
  for (std::thread& writer : writers) writer.join();
  SetLogSink(nullptr);
  EXPECT_EQ(first + second, 8000);
}

}  // namespace
}  // namespace base
