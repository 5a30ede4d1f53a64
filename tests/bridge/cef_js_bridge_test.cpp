/*
 * Exercises CefJSBridge by itself, with the test thread registered as the UI thread and a Recorder
 * standing in for the web process. Native functions are registered per browser id or for
 * kAllBrowsers. RunNativeFunction either answers at once with an error or queues the call, and the
 * function runs on a later turn of the GLib loop. Whatever the function reports goes back through
 * the RendererSender as an ExecuteJsCallback carrying the call's id. In the other direction,
 * CallJsFunction sends numbered CallJsFunction messages, and ExecuteCppCallback hands each answer
 * to its caller's callback once. Nothing queued happens until the test turns the loop with
 * RunLoopUntil, RunPending or OneTurn.
 */
#include "bridge/cef_js_bridge.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <thread>
#include <vector>

#include "base/thread_registry.h"
#include "support/main_loop.h"

namespace components {
namespace {

using bridge::ClientMessage;
using test_support::RunLoopUntil;
using test_support::RunPending;

// The test thread plays the UI thread; tasks run when the test turns its loop.
class CefJSBridgeTest : public ::testing::Test {
 protected:
  // Every test needs the UI thread registered, because the bridge posts its work to that thread.
  void SetUp() override { ASSERT_TRUE(base::RegisterThread(base::kThreadUI)); }
  void TearDown() override {
    // Runs any tasks still queued while the thread is registered and the fixture's vectors still
    // exist.
    RunPending();
    base::UnregisterThread();
  }

  // Each call returns a new sender. It records every message together with the thread it was sent
  // on, so tests can check where answers were sent.
  CefJSBridge::RendererSender Recorder() {
    return [this](const ClientMessage& message) {
      sent.push_back(message);
      sent_on.push_back(std::this_thread::get_id());
    };
  }

  // Builds the ExecuteJsCallback that a native answer should produce, for comparison with what was
  // sent.
  static ClientMessage Reply(int32_t call_id, bool has_error, std::string result) {
    return bridge::ExecuteJsCallback{call_id, has_error, std::move(result)};
  }

  std::vector<ClientMessage> sent;
  std::vector<std::thread::id> sent_on;
};

// A function that answers at once with its name and the parameter text it was given.
CefJSBridge::NativeFunction Echo(std::string tag) {
  // For example, Echo("first") given "{}" reports "first:{}" with no error.
  return [tag](const std::string& params, CefJSBridge::ResultReporter report) { report(false, tag + ":" + params); };
}

TEST_F(CefJSBridgeTest, ARegisteredNameKeepsItsFirstFunction) {
  CefJSBridge bridge;
  EXPECT_TRUE(bridge.RegisterNativeFunction("ShowMessageBox", Echo("first"), 7));
  EXPECT_FALSE(bridge.RegisterNativeFunction("ShowMessageBox", Echo("second"), 7));
  // A null function is refused.
  EXPECT_FALSE(bridge.RegisterNativeFunction("Other", nullptr, 7));
  // The entry for every browser is separate from browser 7's, so this name is accepted.
  EXPECT_TRUE(bridge.RegisterNativeFunction("ShowMessageBox", Echo("all"), CefJSBridge::kAllBrowsers));

  // Browser 7's own entry answers, with call id 1.
  EXPECT_TRUE(bridge.RunNativeFunction("ShowMessageBox", "{}", 1, 7, Recorder()));
  ASSERT_TRUE(RunLoopUntil([&] { return !sent.empty(); }));
  EXPECT_EQ(sent[0], Reply(1, false, "first:{}"));
}

TEST_F(CefJSBridgeTest, ABrowsersOwnEntryWinsAndTheEntryForEveryBrowserServesTheRest) {
  CefJSBridge bridge;
  bridge.RegisterNativeFunction("f", Echo("mine"), 7);
  bridge.RegisterNativeFunction("f", Echo("everyone"), CefJSBridge::kAllBrowsers);
  bridge.RegisterNativeFunction("g", Echo("other browser"), 8);

  struct Case {
    const char* name;
    int64_t browser;
    ClientMessage expected;
  };
  const Case cases[] = {
      {"f", 7, Reply(0, false, "mine:1")},
      {"f", 9, Reply(1, false, "everyone:1")},
      {"g", 8, Reply(2, false, "other browser:1")},
  };
  for (const auto& c : cases) {
    sent.clear();
    // The call id is the case's index (0, 1 or 2), which matches the ids in the expected replies.
    int32_t call_id = static_cast<int32_t>(&c - cases);
    EXPECT_TRUE(bridge.RunNativeFunction(c.name, "1", call_id, c.browser, Recorder()));
    ASSERT_TRUE(RunLoopUntil([&] { return !sent.empty(); }));
    EXPECT_EQ(sent[0], c.expected) << c.name << " for " << c.browser;
  }
}

TEST_F(CefJSBridgeTest, ANameWithoutAFunctionForTheBrowserIsAnsweredAtOnce) {
  CefJSBridge bridge;
  bridge.RegisterNativeFunction("g", Echo("other browser"), 8);
  bridge.RegisterNativeFunction("G", Echo("case differs"), 7);
  // "g" exists only for browser 8, "G" differs in case, and the empty name is registered nowhere.
  for (const char* name : {"g", "ShowMessageBox", ""}) {
    sent.clear();
    // The call returns false and sends the error reply before returning.
    EXPECT_FALSE(bridge.RunNativeFunction(name, "{}", 41, 7, Recorder()));
    ASSERT_EQ(sent.size(), 1u) << "no loop turn needed for " << name;
    EXPECT_EQ(sent[0], Reply(41, true, R"({"message":"Function does not exist."})"));
  }
}

TEST_F(CefJSBridgeTest, TheFunctionRunsOnALaterTurnWithTheParameterTextUnchanged) {
  CefJSBridge bridge;
  std::vector<std::string> seen;
  bridge.RegisterNativeFunction(
      "f", [&](const std::string& params, CefJSBridge::ResultReporter report) {
        seen.push_back(params);
        report(false, R"({ "message": "Success." })");
      });
  const std::string params = "\"abc\"";
  ASSERT_TRUE(bridge.RunNativeFunction("f", params, 3, 7, Recorder()));
  // Right after the call returns, the function has not run yet.
  EXPECT_TRUE(seen.empty()) << "ran inside the engine's dispatch";
  ASSERT_TRUE(RunLoopUntil([&] { return !sent.empty(); }));
  EXPECT_EQ(seen, std::vector<std::string>{params});
  EXPECT_EQ(sent[0], Reply(3, false, R"({ "message": "Success." })"));
}

// One turn of the loop: every source ready at the highest priority that has any.
void OneTurn() { g_main_context_iteration(nullptr, FALSE); }

TEST_F(CefJSBridgeTest, AFloodRunsATurnsWorthAtATimeInTurnsWithOtherBrowsersAndEveryCallIsAnsweredOnce) {
  CefJSBridge bridge;
  bridge.RegisterNativeFunction("f", Echo("f"));
  constexpr int kFlood = 200;
  for (int i = 0; i < kFlood; ++i) ASSERT_TRUE(bridge.RunNativeFunction("f", "flood", i, 1, Recorder()));
  ASSERT_TRUE(bridge.RunNativeFunction("f", "own", 1000, 2, Recorder()));

  // One turn answers kCallsPerTurn calls, and browser 2's call is the second of them, so the
  // bridge alternates between browsers instead of draining browser 1's queue first.
  OneTurn();
  ASSERT_EQ(sent.size(), CefJSBridge::kCallsPerTurn);
  EXPECT_EQ(sent[1], Reply(1000, false, "f:own")) << "the other browser's call waited behind the flood";

  // The rest come on later turns, below the window system's input and redraw.
  ASSERT_TRUE(RunLoopUntil([&] { return sent.size() == kFlood + 1; }));
  // Draining what is left must add no extra answers.
  RunPending();
  EXPECT_EQ(sent.size(), size_t{kFlood + 1});
  std::vector<int32_t> answered;
  // std::get throws if any message is not an ExecuteJsCallback.
  for (const ClientMessage& message : sent) answered.push_back(std::get<bridge::ExecuteJsCallback>(message).call_id);
  // After sorting, any call id answered twice sits next to its duplicate.
  std::sort(answered.begin(), answered.end());
  EXPECT_EQ(std::adjacent_find(answered.begin(), answered.end()), answered.end()) << "a call answered twice";
}

TEST_F(CefJSBridgeTest, CallsPastABrowsersLimitAreRefusedAtOnceWithAFewLogLines) {
  std::vector<std::string> log;
  CefJSBridge bridge([&](const std::string& line) { log.push_back(line); });
  int ran = 0;
  bridge.RegisterNativeFunction("f", [&](const std::string&, CefJSBridge::ResultReporter report) {
    ++ran;
    report(false, "{}");
  });
  const int limit = static_cast<int>(CefJSBridge::kMaxWaitingPerBrowser);
  for (int i = 0; i < limit; ++i) ASSERT_TRUE(bridge.RunNativeFunction("f", "{}", i, 1, Recorder()));
  // Each refused call is answered at once with kTooManyCalls. Because the loop has not turned yet,
  // `sent` holds only these 500 refusals.
  for (int i = limit; i < limit + 500; ++i) EXPECT_FALSE(bridge.RunNativeFunction("f", "{}", i, 1, Recorder()));
  ASSERT_EQ(sent.size(), 500u);
  EXPECT_EQ(sent.front(), Reply(limit, true, CefJSBridge::kTooManyCalls));
  EXPECT_TRUE(bridge.RunNativeFunction("f", "{}", 0, 2, Recorder())) << "another browser still has room";
  EXPECT_FALSE(log.empty());
  // 500 refusals produce at most three log lines.
  EXPECT_LE(log.size(), 3u) << "one line per refused call";
  EXPECT_NE(log.front().find("refused 1 page call(s) (the last to f)"), std::string::npos) << log.front();

  // All the limit calls from browser 1 run, plus browser 2's one call; the answers follow the 500
  // refusals.
  ASSERT_TRUE(RunLoopUntil([&] { return ran == limit + 1; }));
  EXPECT_EQ(sent.size(), size_t(limit + 501));
}

TEST_F(CefJSBridgeTest, AReporterAnswersOnceAndAnswersFromOtherThreadsOnTheUiThread) {
  CefJSBridge bridge;
  CefJSBridge::ResultReporter kept;
  bridge.RegisterNativeFunction("later", [&](const std::string&, CefJSBridge::ResultReporter report) {
    kept = std::move(report);
  });
  ASSERT_TRUE(bridge.RunNativeFunction("later", "{}", 5, 7, Recorder()));
  ASSERT_TRUE(RunLoopUntil([&] { return static_cast<bool>(kept); }));
  EXPECT_TRUE(sent.empty()) << "nothing goes back before the function reports";

  // Copies of the reporter share one answer: whichever reports first wins, and the later report is
  // dropped.
  CefJSBridge::ResultReporter copy = kept;
  std::thread worker([&] {
    copy(true, R"({"n":1})");
    kept(false, R"({"n":2})");
  });
  worker.join();
  ASSERT_TRUE(RunLoopUntil([&] { return !sent.empty(); }));
  // Drains the queue, so a second answer would show up in `sent`.
  RunPending();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Reply(5, true, R"({"n":1})"));
  // The worker reported, but the message went out on the test thread, which is the UI thread.
  EXPECT_EQ(sent_on[0], std::this_thread::get_id());
}

TEST_F(CefJSBridgeTest, ACallWaitingForAGoneBridgeNeverRunsItsFunction) {
  bool ran = false;
  auto bridge = std::make_unique<CefJSBridge>();
  bridge->RegisterNativeFunction("f", [&](const std::string&, CefJSBridge::ResultReporter) { ran = true; });
  ASSERT_TRUE(bridge->RunNativeFunction("f", "{}", 1, 7, Recorder()));
  // The bridge is destroyed while its call is still queued.
  bridge.reset();
  RunPending();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(sent.empty());
}

TEST_F(CefJSBridgeTest, APageFunctionsAnswerReachesItsCallerOnce) {
  CefJSBridge bridge;
  std::vector<std::string> first, second;
  ASSERT_TRUE(bridge.CallJsFunction("g", "[1]", -1, [&](const std::string& r) { first.push_back(r); }, Recorder()));
  ASSERT_TRUE(bridge.CallJsFunction("g", "[2]", 4, [&](const std::string& r) { second.push_back(r); }, Recorder()));
  ASSERT_EQ(sent.size(), 2u);
  // Calls are numbered from 0 in the order they are sent, and the fourth argument travels
  // unchanged.
  EXPECT_EQ(sent[0], ClientMessage(bridge::CallJsFunction{"g", "[1]", 0, -1}));
  EXPECT_EQ(sent[1], ClientMessage(bridge::CallJsFunction{"g", "[2]", 1, 4}));

  EXPECT_TRUE(bridge.ExecuteCppCallback("{\"b\":2}", 1));
  // An answer is delivered once; a second answer for id 1 and an answer for an unknown id both
  // return false.
  EXPECT_FALSE(bridge.ExecuteCppCallback("{\"b\":3}", 1));
  EXPECT_FALSE(bridge.ExecuteCppCallback("{}", 99));
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, std::vector<std::string>{"{\"b\":2}"});
}

TEST_F(CefJSBridgeTest, APageFunctionNameThePageWouldRefuseIsNeverSent) {
  CefJSBridge bridge;
  auto ignore = [](const std::string&) {};
  // An empty name, or one longer than kMaxFunctionNameLength, is refused before anything is sent.
  EXPECT_FALSE(bridge.CallJsFunction("", "{}", -1, ignore, Recorder()));
  EXPECT_FALSE(bridge.CallJsFunction(std::string(bridge::kMaxFunctionNameLength + 1, 'g'), "{}", -1, ignore, Recorder()));
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace components
