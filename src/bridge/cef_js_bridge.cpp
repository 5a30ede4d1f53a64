#include "bridge/cef_js_bridge.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "base/thread_registry.h"

namespace components {
namespace {

// Identifiers stay non-negative: the web process refuses a negative one as out of range.
int32_t NextId(int32_t id) { return id == INT32_MAX ? 0 : id + 1; }

// Made on the UI thread, where the function runs; an answer given from elsewhere goes back there.
CefJSBridge::ResultReporter MakeReporter(int32_t call_id, CefJSBridge::RendererSender send) {
  auto reported = std::make_shared<std::atomic<bool>>(false);
  return [reported, call_id, send = std::move(send), ui_thread = std::this_thread::get_id()](
             bool has_error, const std::string& result) {
    if (reported->exchange(true) || !send) return;
    bridge::ClientMessage reply = bridge::ExecuteJsCallback{call_id, has_error, result};
    if (std::this_thread::get_id() == ui_thread) {
      send(reply);
    } else {
      base::PostTask(base::kThreadUI, [send, reply = std::move(reply)] { send(reply); });
    }
  };
}

}  // namespace

bool CefJSBridge::RegisterNativeFunction(const std::string& name, NativeFunction function,
                                         int64_t browser_id) {
  if (!function) return false;
  std::lock_guard lock(mutex_);
  return native_functions_.try_emplace({name, browser_id}, std::move(function)).second;
}

bool CefJSBridge::RunNativeFunction(const std::string& name, const std::string& params,
                                    int32_t call_id, int64_t browser_id, RendererSender send) {
  NativeFunction function;
  {
    std::lock_guard lock(mutex_);
    auto found = native_functions_.find({name, browser_id});
    if (found == native_functions_.end()) found = native_functions_.find({name, kAllBrowsers});
    if (found != native_functions_.end()) function = found->second;
  }
  if (!function) {
    if (send) send(bridge::ExecuteJsCallback{call_id, true, kFunctionDoesNotExist});
    return false;
  }
  // The function runs on a later turn, as a page's call is never answered from inside the engine's
  // own dispatch; it is skipped should the control and its bridge be gone by then.
  {
    std::lock_guard lock(mutex_);
    if (waiting_calls_.Push(browser_id, {std::move(function), params, call_id, send})) {
      if (run_posted_) return true;
      run_posted_ = base::PostTask(base::kThreadUI, ToWeakCallback([this] { RunWaitingCalls(); }));
      if (run_posted_) return true;
      waiting_calls_.Drop(browser_id);
      return false;
    }
  }
  // Answered, so the page's callback is not left waiting for ever; the page may try again later.
  if (send) send(bridge::ExecuteJsCallback{call_id, true, kTooManyCalls});
  LogRefused(name, browser_id);
  return false;
}

void CefJSBridge::RunWaitingCalls() {
  std::vector<WaitingCall> calls;
  {
    std::lock_guard lock(mutex_);
    while (calls.size() < kCallsPerTurn) {
      auto next = waiting_calls_.Pop();
      if (!next) break;
      calls.push_back(std::move(next->second));
    }
    run_posted_ = false;
  }
  // A function may call again, which posts a run of its own when none is waiting.
  for (WaitingCall& call : calls) call.function(call.params, MakeReporter(call.call_id, std::move(call.send)));
  std::lock_guard lock(mutex_);
  if (waiting_calls_.empty() || run_posted_) return;
  run_posted_ = base::PostBackgroundTask(base::kThreadUI, ToWeakCallback([this] { RunWaitingCalls(); }));
}

void CefJSBridge::LogRefused(const std::string& name, int64_t browser_id) {
  std::string line;
  {
    std::lock_guard lock(mutex_);
    ++refused_unlogged_;
    if (!log_ || !refusal_lines_.TryTake()) return;
    line = "browser " + std::to_string(browser_id) + ": refused " + std::to_string(refused_unlogged_) +
           " page call(s) (the last to " + name + "): " +
           std::to_string(kMaxWaitingPerBrowser) + " of its calls are waiting already";
    refused_unlogged_ = 0;
  }
  log_(line);
}

bool CefJSBridge::CallJsFunction(const std::string& name, const std::string& params,
                                 int32_t frame_id, PageFunctionResult on_result,
                                 const RendererSender& send) {
  // The page would refuse the name, and the entry would wait for an answer that never comes.
  if (!on_result || !send || !bridge::IsValidFunctionName(name)) return false;
  int32_t callback_id;
  {
    std::lock_guard lock(mutex_);
    // Skips identifiers still waiting once the counter has come round.
    while (page_function_results_.count(next_callback_id_)) next_callback_id_ = NextId(next_callback_id_);
    callback_id = next_callback_id_;
    next_callback_id_ = NextId(next_callback_id_);
    page_function_results_.emplace(callback_id, std::move(on_result));
  }
  send(bridge::CallJsFunction{name, params, callback_id, frame_id});
  return true;
}

bool CefJSBridge::ExecuteCppCallback(const std::string& result, int32_t callback_id) {
  PageFunctionResult on_result;
  {
    std::lock_guard lock(mutex_);
    auto found = page_function_results_.find(callback_id);
    if (found == page_function_results_.end()) return false;
    on_result = std::move(found->second);
    page_function_results_.erase(found);
  }
  on_result(result);
  return true;
}

}  // namespace components
