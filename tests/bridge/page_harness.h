#pragma once

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/weak_callback.h"
#include "bridge/cef_js_bridge.h"

namespace bridge::testing {

// Answers a page's call as the reply to the call's own message.
components::CefJSBridge::RendererSender AnswerTo(WebKitUserMessage* call);

// Turns the main loop until `done` holds or the time is up; answers `done()`.
bool RunLoopUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(15));
// Turns the main loop for a while, for checks that something does NOT happen.
void RunLoopFor(std::chrono::milliseconds time);

// Serves the files of one folder from two loopback hosts (127.0.0.1 and 127.0.0.2), so a page and its
// frames can have different origins. In .html files "{{OTHER}}" becomes the other host's base address.
// Files whose names start with "strict" come with a content security policy that allows only the
// site's own script files.
class PageServer {
 public:
  explicit PageServer(std::string folder);
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  // `host` 0 is 127.0.0.1, 1 is 127.0.0.2.
  std::string Url(int host, const std::string& path) const;

 private:
  static void Serve(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);

  std::string folder_;
  SoupServer* server_;
  std::string base_[2];
};

// A context whose web processes load the modules in `extensions_folder`; sandbox as the engine's default.
WebKitWebContext* NewBridgeContext(const std::string& extensions_folder);

// One browser in a window of its own, wired to a bridge as the engine's browser handler wires a
// control: its page's messages reach `bridge()`, and each call's answer goes back as the reply to the
// call's own message.
class BrowserHarness : public base::SupportWeakCallback {
 public:
  explicit BrowserHarness(WebKitWebContext* context);
  ~BrowserHarness() override;
  BrowserHarness(const BrowserHarness&) = delete;
  BrowserHarness& operator=(const BrowserHarness&) = delete;

  components::CefJSBridge& bridge() { return bridge_; }
  int64_t page_id() const;
  WebKitWebView* view() const { return view_; }

  // Loads and waits for the load to finish.
  bool Load(const std::string& url);
  // Runs `body` as an async function in the main frame's page world and answers the JSON text of what
  // it returns (awaited), or nullopt when it threw or timed out. Every frame has waitFor(test), a
  // promise that settles once test() holds.
  std::optional<std::string> Run(const std::string& body);

  // What the page reported about its focus, in order.
  const std::vector<bool>& focus_changes() const { return focus_changes_; }
  // Everything not handled here arrives at this hook, for benchmarks that bring their own messages.
  std::function<bool(WebKitUserMessage*)> other_messages;

  // Sends to this browser's page; safe to keep after this harness is gone.
  components::CefJSBridge::RendererSender Sender();

 private:
  static gboolean OnMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self);

  GtkWidget* window_;
  WebKitWebView* view_;
  components::CefJSBridge bridge_;
  std::vector<bool> focus_changes_;
};

}  // namespace bridge::testing
