// The bridge end to end: real pages in real web views, with the web-process module loaded by the engine
// and the client half wired as the browser control wires it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/thread_registry.h"
#include "page_harness.h"
#include "support/main_loop.h"

namespace bridge::testing {
namespace {

using components::CefJSBridge;
using test_support::RunLoopFor;
using test_support::RunLoopUntil;
using namespace std::chrono_literals;

// Each test opens its own BrowserHarness on the one web context and page server that the suite
// shares. It registers native functions on that harness's bridge, drives the page with scripts
// through Run, and turns the GLib loop while it waits for the page or the client.
class BridgePageTest : public ::testing::Test {
 protected:
  // A failed ASSERT here returns at once, so nothing after it is made; GTK must be up before the
  // page server and web context are created.
  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    // GTK's thread is the UI thread, where native functions run.
    ASSERT_TRUE(base::RegisterThread(base::kThreadUI));
    // Serves the fixture pages (main.html, strict.html, builtins.html and frame.html) to every
    // test; Url turns a path into the address that Load takes.
    server_ = new PageServer(VORL_BRIDGE_FIXTURES);
    // One context serves every browser in the suite and is released only in TearDownTestSuite.
    context_ = NewBridgeContext(VORL_ENGINE_FOLDER);
  }
  // Undoes SetUpTestSuite in reverse order, so the thread stays registered as the UI thread until
  // the context and the server are gone.
  static void TearDownTestSuite() {
    g_object_unref(context_);
    delete server_;
    base::UnregisterThread();
  }

  // EXPECT is used instead of ASSERT because gtest's ASSERT macros need a void function; a failure
  // is still recorded, and the browser is returned regardless.
  std::unique_ptr<BrowserHarness> OpenMain() {
    auto browser = std::make_unique<BrowserHarness>(context_);
    // Echo is registered before Load, so it exists for any call the page makes while loading; it
    // answers with its parameter text unchanged.
    Register(*browser, "Echo", [](const std::string& params, CefJSBridge::ResultReporter report) {
      report(false, params);
    });
    EXPECT_TRUE(browser->Load(server_->Url("/main.html")));
    // The wait also covers main.html's two frames, 'child' and 'same', each of which posts a
    // 'ready' report.
    EXPECT_TRUE(RunLoopUntil([&] { return browser->channel_in_use(); })) << "the page's own channel carries it all";
    // Both frames are up once each has said so.
    EXPECT_EQ(browser->Run("await waitFor(() => reports.filter((r) => r.op === 'ready').length === 2); "
                           "return true;"),
              "true");
    return browser;
  }

  // Registers only for this browser's page id, so other browsers cannot reach the function; a
  // refused registration fails the test.
  static void Register(BrowserHarness& browser, const std::string& name, CefJSBridge::NativeFunction function) {
    ASSERT_TRUE(browser.bridge().RegisterNativeFunction(name, std::move(function), browser.page_id()));
  }

  // The placeholder makes a failed script show up as a readable mismatch in the comparison, not as
  // an empty optional.
  static std::string Json(BrowserHarness& browser, const std::string& body) {
    return browser.Run(body).value_or("<script failed>");
  }

  // Both pointers stay null until SetUpTestSuite runs, and every test in the suite shares them.
  static PageServer* server_;
  static WebKitWebContext* context_;
};

PageServer* BridgePageTest::server_ = nullptr;
WebKitWebContext* BridgePageTest::context_ = nullptr;

// `early` was recorded by the page before any of its own scripts ran; the two natives it checks
// are both undefined there.
TEST_F(BridgePageTest, EveryFrameHasTheInstanceBeforeItsScriptsAndNothingElse) {
  auto browser = OpenMain();
  EXPECT_EQ(Json(*browser, "return early;"),
            R"({"instance":"object","keys":"call,register","natives":"undefined,undefined"})");
  // Sorting puts 'child' before 'same', so the result does not depend on which frame finished
  // first.
  EXPECT_EQ(Json(*browser, "return reports.filter((r) => r.op === 'ready').map((r) => [r.from, r.instance, r.natives]).sort();"),
            R"([["child","object","undefined,undefined"],["same","object","undefined,undefined"]])");
}

TEST_F(BridgePageTest, APageUnderAStrictContentPolicyStillHasTheInstance) {
  // Uses a bare harness instead of OpenMain, because strict.html has no frames to wait for; Echo
  // must exist before the page's own call.
  BrowserHarness browser(context_);
  Register(browser, "Echo", [](const std::string& params, CefJSBridge::ResultReporter report) {
    report(false, params);
  });
  ASSERT_TRUE(browser.Load(server_->Url("/strict.html")));
  // The page's call passes "strict", so Echo's answer reaches the callback as [false,"strict"].
  EXPECT_EQ(Json(browser, "await waitFor(() => results.length); return [early, results];"),
            R"(["object",[[false,"strict"]]])");
}

TEST_F(BridgePageTest, TheCallbackGetsTheErrorFlagAndTheResultThroughThePagesParser) {
  auto browser = OpenMain();
  std::vector<std::string> params_seen;
  Register(*browser, "Record", [&](const std::string& params, CefJSBridge::ResultReporter report) {
    params_seen.push_back(params);
    report(false, params);
  });
  Register(*browser, "Fail", [](const std::string&, CefJSBridge::ResultReporter report) {
    report(true, R"({"message":"no"})");
  });
  Register(*browser, "NotJson", [](const std::string&, CefJSBridge::ResultReporter report) {
    report(false, "plain words");
  });
  Register(*browser, "BadUtf8", [](const std::string&, CefJSBridge::ResultReporter report) {
    // The literal is split because a hex escape takes every hex digit after it, so "\xffb" would
    // be read as a single escape.
    report(false, "\"a\xff" "b\"");
  });

  struct Case {
    const char* call;           // script arguments before the callback
    const char* params;         // parameter text the native function receives; null when not called
    const char* callback_args;  // JSON of the callback's arguments
  };
  // With no parameter, the function receives "{}". Names are case-sensitive, so 'record' is
  // missing. Fail's error flag and object pass through unchanged. Text that is not JSON reaches
  // the page as a string. The invalid byte from BadUtf8 reaches the page as U+FFFD.
  const Case cases[] = {
      {"'Record'", "{}", R"([false,{}])"},
      {"'Record', 'abc'", R"("abc")", R"([false,"abc"])"},
      {"'Record', {a: [1, 'x'], b: null}", R"({"a":[1,"x"],"b":null})", R"([false,{"a":[1,"x"],"b":null}])"},
      {"'Record', 'é😀\\ud800'", "\"é😀\\ud800\"", "[false,\"é😀\\ud800\"]"},
      {"'Missing', 1", nullptr, R"([true,{"message":"Function does not exist."}])"},
      {"'record'", nullptr, R"([true,{"message":"Function does not exist."}])"},
      {"'Fail', 1", nullptr, R"([true,{"message":"no"}])"},
      {"'NotJson'", nullptr, R"([false,"plain words"])"},
      {"'BadUtf8'", nullptr, "[false,\"a\uFFFDb\"]"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so a call from one case cannot be counted in the next.
    params_seen.clear();
    // If call returns anything but undefined, the promise settles with ['returned', value] and the
    // comparison fails; a call that neither calls back nor returns would hang instead.
    std::string body = std::string("const args = await new Promise((resolve) => { ") +
                       "const returned = NimCefWebInstance.call(" + c.call + ", (...args) => resolve(args)); " +
                       "if (returned !== undefined) resolve(['returned', returned]); }); return args;";
    EXPECT_EQ(Json(*browser, body), c.callback_args) << c.call;
    // Only cases with params check what Record received.
    if (c.params) {
      EXPECT_EQ(params_seen, std::vector<std::string>{c.params}) << c.call;
    }
  }
}

TEST_F(BridgePageTest, MisusedCallsThrowTheirTextsAndNeverCallBack) {
  auto browser = OpenMain();
  int native_calls = 0;
  Register(*browser, "Count", [&](const std::string&, CefJSBridge::ResultReporter report) {
    ++native_calls;
    report(false, "{}");
  });
  struct Case {
    const char* script;
    const char* thrown;
  };
  // The cases are: a missing callback, undefined parameters, an object without a callback, a
  // non-string name, a callback that is not a function, register without a function, register with
  // a number as its name, and a second register of the same name.
  const Case cases[] = {
      {"NimCefWebInstance.call('Count')", "Invalid arguments."},
      {"NimCefWebInstance.call('Count', undefined, callback)", "Invalid arguments."},
      {"NimCefWebInstance.call('Count', {a: 1})", "Invalid arguments."},
      {"NimCefWebInstance.call(7, callback)", "Invalid arguments."},
      {"NimCefWebInstance.call('Count', 1, 'not a function')", "Invalid arguments."},
      {"NimCefWebInstance.register('g')", "Invalid arguments."},
      {"NimCefWebInstance.register(7, callback)", "Invalid arguments."},
      {"NimCefWebInstance.register('twice', callback); NimCefWebInstance.register('twice', callback)",
       "Failed to register function."},
  };
  for (const auto& c : cases) {
    // calledBack is reset for each case; the `instanceof` test requires a real Error, not just any
    // thrown value.
    std::string body = std::string("window.calledBack = 0; const callback = () => ++calledBack; ") +
                       "try { " + c.script + "; return 'no exception'; } " +
                       "catch (e) { return (e instanceof Error) + ' ' + e.message; }";
    EXPECT_EQ(Json(*browser, body), "\"true " + std::string(c.thrown) + "\"") << c.script;
  }
  // An answered call afterwards: had any refused call gone out, its answer would have come first.
  EXPECT_EQ(Json(*browser, "const r = await roundTrip('Count', 1); return [r, calledBack];"), R"([[false,{}],0])");
  // Only the final roundTrip reached Count.
  EXPECT_EQ(native_calls, 1);
}

TEST_F(BridgePageTest, EachBrowserReachesOnlyTheFunctionsOfItsOwnControl) {
  auto first = OpenMain();
  auto second = OpenMain();
  Register(*first, "Who", [](const std::string&, CefJSBridge::ResultReporter report) { report(false, "\"first\""); });
  // Registered directly because Register always uses the page id, while this entry is for every
  // browser.
  ASSERT_TRUE(second->bridge().RegisterNativeFunction(
      "Who", [](const std::string&, CefJSBridge::ResultReporter report) { report(false, "\"second\""); },
      CefJSBridge::kAllBrowsers));
  Register(*second, "OnlySecond", [](const std::string&, CefJSBridge::ResultReporter report) {
    report(false, "true");
  });
  // The first browser's own entry wins over the second browser's entry for every browser.
  EXPECT_EQ(Json(*first, "return await roundTrip('Who', 0);"), R"([false,"first"])");
  // The second browser has no own Who, so the entry for every browser answers.
  EXPECT_EQ(Json(*second, "return await roundTrip('Who', 0);"), R"([false,"second"])");
  // Functions registered for one page id are invisible to other browsers.
  EXPECT_EQ(Json(*first, "return await roundTrip('OnlySecond', 0);"),
            R"([true,{"message":"Function does not exist."}])");
}

TEST_F(BridgePageTest, AResultReachesOnlyTheFrameThatAsked) {
  auto browser = OpenMain();
  std::vector<std::pair<std::string, CefJSBridge::ResultReporter>> held;
  // Holds each reporter unanswered, together with the parameter text, so the test decides when and
  // in what order each answer goes.
  Register(*browser, "Later", [&](const std::string& params, CefJSBridge::ResultReporter report) {
    held.emplace_back(params, std::move(report));
  });
  // `ask` has the 'child' and 'same' frames make their own calls, so three documents each wait on
  // Later.
  ASSERT_EQ(Json(*browser,
                 "window.mainResult = null; "
                 "NimCefWebInstance.call('Later', 'main', (e, r) => { mainResult = [e, r]; }); "
                 "ask('child', {op: 'call', name: 'Later', value: 'child'}); "
                 "ask('same', {op: 'call', name: 'Later', value: 'same'}); return true;"),
            "true");
  // All three calls must be held before any is answered, or the reverse order would not be tested.
  ASSERT_TRUE(RunLoopUntil([&] { return held.size() == 3; }));
  // Answer in reverse order of asking; each answer echoes what its own caller sent.
  for (auto it = held.rbegin(); it != held.rend(); ++it) it->second(false, it->first);
  // Each caller must see its own value: the main frame through its callback, and the frames
  // through 'result' reports.
  EXPECT_EQ(Json(*browser,
                 "await waitFor(() => mainResult && reports.filter((r) => r.op === 'result').length === 2); "
                 "return [mainResult, ...reports.filter((r) => r.op === 'result').map((r) => [r.from, r.error, r.result])"
                 ".sort()];"),
            R"([[false,"main"],["child",false,"child"],["same",false,"same"]])");
}

TEST_F(BridgePageTest, AFrameThatNavigatesAwayNeverSeesItsLateResult) {
  auto browser = OpenMain();
  std::vector<CefJSBridge::ResultReporter> held;
  Register(*browser, "Hold", [&](const std::string&, CefJSBridge::ResultReporter report) {
    held.push_back(std::move(report));
  });
  // The 'same' frame calls Hold and reports 'held'; the reporter is kept in `held[0]`.
  ASSERT_EQ(Json(*browser, "ask('same', {op: 'hold', value: 'frame'}); "
                           "await waitFor(() => reports.some((r) => r.op === 'held')); return true;"),
            "true");
  ASSERT_TRUE(RunLoopUntil([&] { return held.size() == 1; }));
  // Navigating the iframe replaces its document. `before` limits the search to reports made after
  // this point, so the earlier 'ready' does not count.
  ASSERT_EQ(Json(*browser, "const before = reports.length; "
                           "document.getElementById('same').src = 'frame.html?again'; "
                           "await waitFor(() => reports.slice(before).some((r) => r.op === 'ready')); return true;"),
            "true");
  // Answers the call of a document that no longer exists.
  held[0](false, "{}");
  // The new document's own call is answered; the old document's callback still never ran.
  EXPECT_EQ(Json(*browser, "ask('same', {op: 'call', name: 'Echo', value: 2}); "
                           "await waitFor(() => reports.some((r) => r.op === 'result')); "
                           "return [late, reports.filter((r) => r.op === 'result').map((r) => r.result)];"),
            R"([[],[2]])");

  // A frame taken out of the page mid-call: its document goes with it.
  ASSERT_EQ(Json(*browser, "ask('same', {op: 'hold', value: 'removed'}); "
                           "await waitFor(() => reports.filter((r) => r.op === 'held').length === 2); "
                           "document.getElementById('same').remove(); return true;"),
            "true");
  ASSERT_TRUE(RunLoopUntil([&] { return held.size() == 2; }));
  // Answers a call whose frame has been removed from the page.
  held[1](false, "{}");
  // The round trip first lets anything the late answer produced arrive before `late` is read.
  EXPECT_EQ(Json(*browser, "await roundTrip('Echo', 0); return late;"), "[]");

  // The same for the main frame: the late answer arrives in a page that never asked.
  ASSERT_EQ(Json(*browser, "NimCefWebInstance.call('Hold', 1, () => {}); return true;"), "true");
  ASSERT_TRUE(RunLoopUntil([&] { return held.size() == 3; }));
  // The query string makes this a new document, not the one that made the held call.
  ASSERT_TRUE(browser->Load(server_->Url("/main.html?next")));
  // The old page's answer arrives after the new page has loaded; the Echo call that follows shows
  // the new page's bridge still works.
  held[2](false, "{}");
  EXPECT_EQ(Json(*browser, "return await roundTrip('Echo', 3);"), "[false,3]");
}

TEST_F(BridgePageTest, AnAnswerForAWebProcessThatDiedNeverReachesItsSuccessor) {
  // Only Hold is registered; OpenMain is not used, because its frame wait would add calls of its
  // own.
  BrowserHarness browser(context_);
  std::vector<CefJSBridge::ResultReporter> held;
  Register(browser, "Hold", [&](const std::string&, CefJSBridge::ResultReporter report) {
    held.push_back(std::move(report));
  });
  ASSERT_TRUE(browser.Load(server_->Url("/main.html")));
  ASSERT_TRUE(RunLoopUntil([&] { return browser.channel_in_use(); }));
  ASSERT_EQ(Json(browser, "NimCefWebInstance.call('Hold', 'old', () => {}); return true;"), "true");
  ASSERT_TRUE(RunLoopUntil([&] { return held.size() == 1; }));

  // The new process counts its call identifiers from zero again, like the one that died. The old
  // one's channel went with it; the new one asks for one of its own.
  webkit_web_view_terminate_web_process(browser.view());
  // The channel is dropped as soon as the process is terminated, with exactly one log line naming
  // the browser's page id.
  EXPECT_FALSE(browser.channel_in_use());
  EXPECT_EQ(browser.log(), std::vector<std::string>{"browser " + std::to_string(browser.page_id()) +
                                                    ": channel closed: its web process ended"});
  ASSERT_TRUE(browser.Load(server_->Url("/main.html")));
  EXPECT_TRUE(RunLoopUntil([&] { return browser.channel_in_use(); }));
  ASSERT_EQ(Json(browser, "window.answers = []; "
                          "NimCefWebInstance.call('Hold', 'new', (e, v) => answers.push(v)); return true;"),
            "true");
  ASSERT_TRUE(RunLoopUntil([&] { return held.size() == 2; }));
  // The old answer goes first; if answers were routed by call identifier alone, it would land in
  // the new page's callback.
  held[0](false, R"("for the old page")");
  held[1](false, R"("for the new page")");
  // After the first answer, the script waits 100 ms more, so a second delivery would show up in
  // the array.
  EXPECT_EQ(Json(browser, "await waitFor(() => answers.length); await new Promise((r) => setTimeout(r, 100)); "
                          "return answers;"),
            R"(["for the new page"])");
}

// The engine's user messages carry the bridge while a page has no channel: here the client refuses
// every channel, and calls, answers, page functions and a flood in flight behave as on a channel.
TEST_F(BridgePageTest, WithoutAChannelUserMessagesCarryEverything) {
  BrowserHarness browser(context_, /*offer_channels=*/false);
  Register(browser, "Echo", [](const std::string& params, CefJSBridge::ResultReporter report) {
    report(false, params);
  });
  ASSERT_TRUE(browser.Load(server_->Url("/main.html")));
  // 2000 calls are in flight at once, plus a call to a missing name; one script checks them all,
  // and each answer must match its own index.
  EXPECT_EQ(Json(browser, "await waitFor(() => reports.filter((r) => r.op === 'ready').length === 2); "
                          "const answers = await Promise.all(Array.from({length: 2000}, (_, i) => roundTrip('Echo', i))); "
                          "return [await roundTrip('Missing', 1), answers.every(([e, v], i) => e === false && v === i)];"),
            R"([[true,{"message":"Function does not exist."}],true])");
  // Even after all that traffic, no channel was opened.
  EXPECT_FALSE(browser.channel_in_use());

  std::vector<std::string> answers;
  ASSERT_EQ(Json(browser, "NimCefWebInstance.register('g', (p) => ({got: p})); return true;"), "true");
  // The client calls the page function `g` over user messages; the callback receives the page's
  // result as JSON text.
  ASSERT_TRUE(browser.bridge().CallJsFunction("g", "[1]", -1, [&](const std::string& result) { answers.push_back(result); },
                                              browser.Sender()));
  ASSERT_TRUE(RunLoopUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<std::string>{R"({"got":[1]})"});
  // An empty log shows that nothing was refused and no channel was closed along the way.
  EXPECT_TRUE(browser.log().empty());
}

TEST_F(BridgePageTest, PageFunctionsAreKeptPerFrameAndAnswerWithObjects) {
  auto browser = OpenMain();
  auto& bridge = browser->bridge();
  // The second register throws and leaves the first `g` in place.
  ASSERT_EQ(Json(*browser,
                 "NimCefWebInstance.register('g', (p) => p.kind === 'object' ? {got: p.value} : p.value); "
                 "try { NimCefWebInstance.register('g', () => ({})); return 'replaced'; } catch (e) { return e.message; }"),
            R"("Failed to register function.")");
  // The same name in another frame is that frame's own.
  EXPECT_EQ(Json(*browser, "ask('child', {op: 'register', name: 'g'}); "
                           "await waitFor(() => reports.some((r) => r.op === 'registered')); "
                           "return reports.find((r) => r.op === 'registered').error || 'ok';"),
            R"("ok")");

  std::vector<std::string> answers;
  auto collect = [&](const std::string& result) { answers.push_back(result); };
  // For a number, `g` returns a plain value rather than an object; only the answer to the second
  // call is expected.
  ASSERT_TRUE(bridge.CallJsFunction("g", R"({"kind":"number","value":5})", -1, collect, browser->Sender()));
  ASSERT_TRUE(bridge.CallJsFunction("g", R"({"kind":"object","value":[1,"x"]})", -1, collect, browser->Sender()));
  ASSERT_TRUE(RunLoopUntil([&] { return !answers.empty(); }));
  // Messages keep their order, so an answer to the number would have come first.
  EXPECT_EQ(answers, std::vector<std::string>{R"({"got":[1,"x"]})"});

  // A new document starts with none of the old one's functions.
  ASSERT_TRUE(browser->Load(server_->Url("/main.html?again")));
  answers.clear();
  // Called before the new document registers `g`; if the old function were still there, its answer
  // would carry got: 1.
  ASSERT_TRUE(bridge.CallJsFunction("g", R"({"kind":"object","value":1})", -1, collect, browser->Sender()));
  EXPECT_EQ(Json(*browser, "NimCefWebInstance.register('g', () => ({fresh: true})); return true;"), "true");
  ASSERT_TRUE(bridge.CallJsFunction("g", "{}", -1, collect, browser->Sender()));
  ASSERT_TRUE(RunLoopUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<std::string>{R"({"fresh":true})"});
}

TEST_F(BridgePageTest, APageThatReplacedTheBuiltInsHasItsOwnJsonUsedAndStillGetsAnswers) {
  BrowserHarness browser(context_);
  std::vector<std::string> params_seen;
  Register(browser, "Echo", [&](const std::string& params, CefJSBridge::ResultReporter report) {
    params_seen.push_back(params);
    report(false, params);
  });
  // builtins.html replaces the page's built-ins. The parameter text is the page's own JSON of its
  // value, and the answer is parsed by the page's parser.
  ASSERT_TRUE(browser.Load(server_->Url("/builtins.html")));
  EXPECT_EQ(Json(browser, "await waitFor(() => results.length); return results;"),
            R"([[false,{"parsedByPage":"{\"wrapped\":\"abc\"}"}]])");
  EXPECT_EQ(params_seen, std::vector<std::string>{R"({"wrapped":"abc"})"});
  // With no parser left at all the answer still comes, as its text.
  EXPECT_EQ(Json(browser, "window.JSON = 1; const r = await new Promise((resolve) => "
                          "NimCefWebInstance.call('Echo', (e, v) => resolve(typeof v + ' ' + v))); return r;"),
            R"("string {}")");
}

TEST_F(BridgePageTest, OutsizedOddAndFloodingCallsAreEachAnsweredOrRefused) {
  auto browser = OpenMain();
  size_t biggest = 0;
  Register(*browser, "Size", [&](const std::string& params, CefJSBridge::ResultReporter report) {
    biggest = std::max(biggest, params.size());
    report(false, std::to_string(params.size()));
  });
  // The name is 4 << 20 = 4194304 characters long and is registered nowhere, so the call is
  // answered as missing rather than dropped.
  EXPECT_EQ(Json(*browser, "return await roundTrip('x'.repeat(4 << 20), 1);"),
            R"([true,{"message":"Function does not exist."}])");
  // The parameter arrives as a JSON string, so the two quotes make its size 4194304 + 2 = 4194306.
  EXPECT_EQ(Json(*browser, "return await roundTrip('Size', 'y'.repeat(4 << 20));"),
            "[false," + std::to_string((4 << 20) + 2) + "]");
  // These are a trailing NUL after Size, a lone surrogate, and a bare NUL; none of them matches a
  // registered name.
  for (const char* name : {"'Size\\0'", "'\\ud800'", "'\\u0000'"}) {
    EXPECT_EQ(Json(*browser, std::string("return await roundTrip(") + name + ", 1);"),
              R"([true,{"message":"Function does not exist."}])")
        << name;
  }
  // Thousands in flight at once: every callback gets the answer to its own call.
  EXPECT_EQ(Json(*browser, "const n = 5000; const answers = await Promise.all(Array.from({length: n}, "
                           "(_, i) => roundTrip('Echo', i))); "
                           "return answers.every(([e, v], i) => e === false && v === i);"),
            "true");
}

TEST_F(BridgePageTest, AFloodingFrameKeepsOnlyAFewCallsWithTheClientAndThePagesOwnCallGoesAheadOfTheRest) {
  auto browser = OpenMain();
  std::vector<std::pair<std::string, CefJSBridge::ResultReporter>> held;
  Register(*browser, "Hold", [&](const std::string& params, CefJSBridge::ResultReporter report) {
    held.emplace_back(params, std::move(report));
  });
  constexpr int kFlood = 1000;
  // The child frame starts 1000 calls to Hold and reports 'flooding'.
  ASSERT_EQ(Json(*browser, "ask('child', {op: 'flood', name: 'Hold', count: " + std::to_string(kFlood) +
                               "}); await waitFor(() => reports.some((r) => r.op === 'flooding')); return true;"),
            "true");
  // The client holds exactly the per-frame limit; the child's other calls wait in the web process.
  ASSERT_TRUE(RunLoopUntil([&] { return held.size() == kCallsInFlightPerFrame; }));
  ASSERT_EQ(Json(*browser, "window.own = null; NimCefWebInstance.call('Hold', 'main', (e, r) => { own = r; }); "
                           "return true;"),
            "true");
  // The main page's call reaches the client while the child still has most of its flood waiting.
  ASSERT_TRUE(RunLoopUntil([&] { return held.size() == kCallsInFlightPerFrame + 1; }));
  EXPECT_EQ(held.back().first, R"("main")") << "the page's call waited behind the frame's";
  held.back().second(false, R"("answered")");
  // Removed so that the loop below sees only the child's calls.
  held.pop_back();
  EXPECT_EQ(Json(*browser, "await waitFor(() => own !== null); return own;"), R"("answered")");

  // Each answer lets one more of the frame's calls through, in the order the frame made them.
  size_t most_held = 0;
  std::vector<std::string> order;
  // Each round waits for new calls and answers everything held. std::exchange empties `held`
  // first, so calls that arrive during answering land in the fresh vector, not in the one being
  // walked.
  while (order.size() < kFlood) {
    ASSERT_TRUE(RunLoopUntil([&] { return !held.empty(); })) << order.size() << " answered";
    most_held = std::max(most_held, held.size());
    for (auto& [params, report] : std::exchange(held, {})) {
      order.push_back(params);
      report(false, "{}");
    }
  }
  // At no point were more calls held than the per-frame limit.
  EXPECT_LE(most_held, kCallsInFlightPerFrame);
  // The parameters are the page's JSON text of a string.
  EXPECT_EQ(order.front(), R"("0")");
  // The last call carries "999", so the calls arrived in the order the frame made them.
  EXPECT_EQ(order.back(), "\"" + std::to_string(kFlood - 1) + "\"");
  // The frame itself counted an answer for every call it made.
  EXPECT_EQ(Json(*browser, "await waitFor(() => reports.some((r) => r.op === 'flooded')); "
                           "return reports.find((r) => r.op === 'flooded').answered;"),
            std::to_string(kFlood));
}

TEST_F(BridgePageTest, TheClientHearsWhenTheFocusMovesOntoOrOffAnEditableField) {
  auto browser = OpenMain();
  // Shows the view's top-level window and gives the view focus before the page moves focus between
  // its elements.
  gtk_window_present(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(browser->view()))));
  gtk_widget_grab_focus(GTK_WIDGET(browser->view()));
  struct Step {
    const char* script;
    std::vector<bool> expected;  // every change heard so far
  };
  // The steps are: a text field is editable; a button is not; an editable element is editable;
  // moving to another editable element reports nothing; a read-only field is not editable; a field
  // inside the child frame is editable; the button is not.
  const Step steps[] = {
      {"text.focus()", {true}},
      {"button.focus()", {true, false}},
      {"editable.focus()", {true, false, true}},
      {"other.focus()", {true, false, true}},  // still editable: nothing to say
      {"readonly.focus()", {true, false, true, false}},
      {"ask('child', {op: 'focus'})", {true, false, true, false, true}},
      {"button.focus()", {true, false, true, false, true, false}},
  };
  for (const auto& step : steps) {
    ASSERT_EQ(Json(*browser, std::string(step.script) + "; return true;"), "true") << step.script;
    // When a step expects no new change, there is nothing to wait for, so the loop runs for a
    // fixed time and the check confirms that nothing arrived; otherwise the loop waits until
    // enough changes arrive.
    if (step.expected.size() == browser->focus_changes().size()) {
      RunLoopFor(300ms);  // no further change follows
    } else {
      RunLoopUntil([&] { return browser->focus_changes().size() >= step.expected.size(); });
    }
    EXPECT_EQ(browser->focus_changes(), step.expected) << step.script;
  }
}

}  // namespace
}  // namespace bridge::testing
