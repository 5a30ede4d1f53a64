#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/weak_callback.h"
#include "bridge/cef_js_bridge.h"
#include "components/engine/page_link.h"
#include "support/loopback_server.h"

namespace bridge::testing {

// Serves the files of one folder from two loopback hosts (127.0.0.1 and 127.0.0.2), so a page and its
// frames can have different origins. In .html files "{{OTHER}}" becomes the other host's base address.
// Files whose names start with "strict" come with a content security policy that allows only the
// site's own script files.
class PageServer : public test_support::LoopbackServer {
 public:
  explicit PageServer(const std::string& folder);
};

// A context whose web processes load the modules in `extensions_folder`; sandbox as the engine's default.
WebKitWebContext* NewBridgeContext(const std::string& extensions_folder);

// One browser in a window of its own, wired to a bridge as the engine's browser handler wires a
// control: its page's messages reach `bridge()` through the client's link, on the page's own channel
// or, with `offer_channels` false or before the channel is up, as user messages; each call's answer
// goes back the way the call came.
class BrowserHarness : public base::SupportWeakCallback {
 public:
  explicit BrowserHarness(WebKitWebContext* context, bool offer_channels = true);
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
  // What the link logged, in order.
  const std::vector<std::string>& log() const { return log_; }
  bool channel_in_use() const { return link_.channel_in_use(); }
  // Everything not handled here arrives at this hook, for benchmarks that bring their own messages.
  std::function<bool(WebKitUserMessage*)> other_messages;

  // Sends to this browser's page; safe to keep after this harness is gone.
  components::CefJSBridge::RendererSender Sender();

 private:
  static gboolean OnMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self);

  bool Receive(const PageMessage& message, components::PageLink::Reply reply);

  GtkWidget* window_;
  WebKitWebView* view_;
  components::CefJSBridge bridge_;
  std::vector<bool> focus_changes_;
  std::vector<std::string> log_;
  components::PageLink link_;
};

}  // namespace bridge::testing
