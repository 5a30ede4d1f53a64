#pragma once

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>

#include "bridge/bridge_messages.h"
#include "support/files.h"

namespace engine_test {

// The engine tests' stand-in module sends each message straight back to the client, as if the page
// had sent it: a test makes a page say anything, well formed or not. `parameters` is in GVariant's
// text form, null for none.
void SendAsPage(WebKitWebView* view, const bridge::PageMessage& message);
void SendAsPage(WebKitWebView* view, const char* name, const char* parameters);

// The engine, started once for a whole test program with its data in a folder of its own, on a
// thread registered as the UI thread. Register it with ::testing::AddGlobalTestEnvironment.
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  static const std::string& log_file() { return log_file_; }

 private:
  test_support::TempFolder data_;
  static inline std::string log_file_;
};

}  // namespace engine_test
