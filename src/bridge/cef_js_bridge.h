#pragma once

#include <cstdint>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "base/token_bucket.h"
#include "base/weak_callback.h"
#include "bridge/bridge_messages.h"
#include "bridge/fair_queue.h"

namespace components {

// The client's half of the page bridge, one per browser control: the native functions pages may call
// by name, and the page functions native code has asked for. The engine's browser handler feeds it the
// messages that arrive from the control's pages.
//
// Registration and look-up may run on different threads; the tables are guarded. Handlers always run
// on the UI thread (thread registry identifier 0).
class CefJSBridge : public base::SupportWeakCallback {
 public:
  // Answers a page's call. Copies share one answer: the first report is sent, later ones are ignored.
  // Called away from the UI thread it hands the answer to the UI thread first, since the engine may
  // only be spoken to from there.
  using ResultReporter = std::function<void(bool has_error, const std::string& result)>;
  // `params` is the page's JSON text exactly as the page produced it.
  using NativeFunction = std::function<void(const std::string& params, ResultReporter)>;
  // Delivers a message to the renderer of the browser the call came from (its main frame). For a
  // page's call, answer as the reply to the call's own user message (webkit_user_message_send_reply):
  // the engine routes a reply to the process that asked or drops it, so the answer to a call from a web
  // process that has died cannot reach a call of the one that replaced it, whose identifiers start
  // from zero again. The web process takes an answer sent as a message of its own as well.
  using RendererSender = std::function<void(const bridge::ClientMessage&)>;
  // Receives the JSON text a page function returned.
  using PageFunctionResult = std::function<void(const std::string& result)>;

  // Reply text for a call to a name nobody registered.
  static constexpr char kFunctionDoesNotExist[] = R"({"message":"Function does not exist."})";
  // Reply text for a call refused because its page has too many waiting already.
  static constexpr char kTooManyCalls[] = R"({"message":"Too many calls."})";
  // Calls of one browser that may wait for the UI thread; our page module lets each frame have only a
  // few on their way, so only a page of very many frames, or a web process that is not ours, meets it.
  static constexpr size_t kMaxWaitingPerBrowser = 1024;
  // Calls run in one turn of the UI thread's loop; the rest wait for a later turn below input and
  // redraw, so a page's flood costs the window a bounded time between its frames.
  static constexpr size_t kCallsPerTurn = 32;
  static constexpr int64_t kAllBrowsers = -1;

  using Log = std::function<void(const std::string&)>;

  // `log` takes a line on calls refused in a flood; none is written without it.
  explicit CefJSBridge(Log log = nullptr) : log_(std::move(log)) {}
  CefJSBridge(const CefJSBridge&) = delete;
  CefJSBridge& operator=(const CefJSBridge&) = delete;

  // Stores `function` under (name, browser). A key already present keeps its first function and
  // the call fails; so does an empty function.
  bool RegisterNativeFunction(const std::string& name, NativeFunction function,
                              int64_t browser_id = kAllBrowsers);

  // A page's call. An entry for `browser_id` wins over one for every browser. Without either the
  // "does not exist" reply is sent at once and the result is false; so is the "too many calls" reply
  // when the browser has kMaxWaitingPerBrowser calls waiting. Otherwise the function runs on a later
  // turn of the UI thread's loop (skipped should this bridge be gone by then), in turns with the calls
  // of other browsers, and answers through its reporter; the result is true.
  bool RunNativeFunction(const std::string& name, const std::string& params, int32_t call_id,
                         int64_t browser_id, RendererSender send);

  // Asks the page function `name` of a frame of the browser `send` reaches to run with `params`.
  // `frame_id` is negative for the main frame; otherwise it names a frame by its engine identifier,
  // which for WebKit seldom fits 32 bits, so in practice the main frame is the one reachable.
  // `on_result` runs, once, should the page function return an object or array; a page function that
  // returns anything else never answers, and its entry stays until this bridge goes.
  bool CallJsFunction(const std::string& name, const std::string& params, int32_t frame_id,
                      PageFunctionResult on_result, const RendererSender& send);

  // A page function's answer to CallJsFunction. False for an identifier that is not waiting: never
  // issued by this bridge, or answered already.
  bool ExecuteCppCallback(const std::string& result, int32_t callback_id);

 private:
  using FunctionKey = std::pair<std::string, int64_t>;
  struct WaitingCall {
    NativeFunction function;
    std::string params;
    int32_t call_id;
    RendererSender send;
  };

  void RunWaitingCalls();
  // `name` is a registered one, ours, so it may go into the log as it stands.
  void LogRefused(const std::string& name, int64_t browser_id);

  std::mutex mutex_;
  std::map<FunctionKey, NativeFunction> native_functions_;
  // Calls for the UI thread, each browser's in the order they came, browsers taking turns; one posted
  // task runs a turn's worth, so a page's burst costs a few turns of the loop, not one each.
  bridge::FairQueue<int64_t, WaitingCall> waiting_calls_{kMaxWaitingPerBrowser};
  bool run_posted_ = false;
  Log log_;
  // A flood is logged in a few lines, each counting the calls refused since the last.
  base::TokenBucket refusal_lines_{3, std::chrono::seconds(10)};
  size_t refused_unlogged_ = 0;
  std::map<int32_t, PageFunctionResult> page_function_results_;
  int32_t next_callback_id_ = 0;
};

}  // namespace components
