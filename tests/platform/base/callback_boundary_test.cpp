/*
 * Checks CatchAtBoundary, which runs a callable and stops any exception from leaving it. The
 * exception becomes one text record, "name: " plus the exception's text or "unknown exception",
 * and that record goes to the report function. The call then answers the given fallback.
 */
#include "base/callback_boundary.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace base {
namespace {

TEST(CallbackBoundary, AnEscapingExceptionIsReportedAndTheCallAnswersTheFallback) {
  std::vector<std::string> reports;
  auto report = [&](const std::string& record) { reports.push_back(record); };

  EXPECT_EQ(CatchAtBoundary("message", report, 0, []() -> int { throw std::bad_alloc(); }), 0);
  EXPECT_EQ(CatchAtBoundary("signal", report, 0, []() -> int { throw 42; }), 0);
  bool ran_on = false;
  // The overload without a fallback serves callables that return nothing. Work done before the
  // throw still happens.
  CatchAtBoundary("void", report, [&] {
    ran_on = true;
    throw std::runtime_error("broken");
  });
  EXPECT_EQ(CatchAtBoundary("fine", report, 0, [] { return 7; }), 7);

  EXPECT_TRUE(ran_on);
  EXPECT_EQ(reports, (std::vector<std::string>{"message: std::bad_alloc", "signal: unknown exception", "void: broken"}));
}

// Even a report that throws does not let anything past the boundary, and the fallback still comes
// back.
TEST(CallbackBoundary, AReportThatThrowsItselfStillEndsAtTheBoundary) {
  auto failing_report = [](const std::string&) { throw std::bad_alloc(); };
  EXPECT_EQ(CatchAtBoundary("out of memory twice", failing_report, -1, []() -> int { throw std::bad_alloc(); }), -1);
}

}  // namespace
}  // namespace base
