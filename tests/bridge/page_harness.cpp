/*
 * Builds the pieces of a WebKitGTK bridge test: a two-host loopback file server, an ephemeral web
 * context, and a BrowserHarness. The harness puts a web view in its own window and routes the
 * page's messages through a PageLink into a CefJSBridge. Messages come in on the view's
 * user-message-received signal, pass the optional other_messages hook, then reach the link, whose
 * Receive callback dispatches them. Load and Run start asynchronous WebKit work and spin the main
 * loop until a flag set by the completion callback turns true.
 */
#include "page_harness.h"

#include <filesystem>

#include "support/files.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"

namespace bridge::testing {

PageServer::PageServer(const std::string& folder) : LoopbackServer({"127.0.0.1", "127.0.0.2"}) {
  SetFallback([this, folder](const Request& request) -> std::optional<Page> {
    const std::string file = folder + request.path;
    // Any path containing ".." is refused before the disk is touched, and so are directories and
    // missing files.
    if (request.path.find("..") != std::string::npos || !std::filesystem::is_regular_file(file)) return std::nullopt;
    Page page{.body = test_support::ReadFile(file), .content_type = "application/octet-stream"};
    if (request.path.ends_with(".html")) {
      page.content_type = "text/html; charset=utf-8";
      // Host 0 gets host 1's address and every other host gets host 0's, so a page from either
      // host can frame the other.
      const std::string other = Url("", request.host == 0 ? 1 : 0);
      // 9 is the length of "{{OTHER}}"; each search starts again from the beginning until no
      // marker is left.
      for (size_t at; (at = page.body.find("{{OTHER}}")) != std::string::npos;) page.body.replace(at, 9, other);
    }
    // The test is on the request path, so any path beginning with /strict gets a policy under
    // which inline scripts do not run.
    if (request.path.starts_with("/strict")) {
      page.headers["Content-Security-Policy"] = "default-src 'self'; script-src 'self'";
    }
    return page;
  });
}

WebKitWebContext* NewBridgeContext(const std::string& extensions_folder) {
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_web_context_set_web_extensions_directory(context, extensions_folder.c_str());
  // The document-viewer model turns WebKit's caches off, so each load goes to the server.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

namespace {

// Tools for the test scripts, put in every document before the page's own scripts, so the answers
// come out the same whatever the page does to the built-ins afterwards.
constexpr char kHarnessScript[] = R"JS(
window.__harnessStringify = JSON.stringify;
window.waitFor = (test) => new Promise((resolve) => {
  const poll = () => (test() ? resolve(true) : setTimeout(poll, 5));
  poll();
});
)JS";

WebKitWebView* NewView(WebKitWebContext* context) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script =
      webkit_user_script_new(kHarnessScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // The content manager keeps its own reference to the script, so this one can go.
  webkit_user_script_unref(script);
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  // The view references the manager now, so the creation reference is dropped and the manager
  // lives as long as the view.
  g_object_unref(content);
  return view;
}

}  // namespace

// Members are built in declaration order, so bridge_, focus_changes_ and log_ exist before link_
// gets callbacks that reach them.
BrowserHarness::BrowserHarness(WebKitWebContext* context, bool offer_channels)
    : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      view_(NewView(context)),
      link_(
          view_, [this](const PageMessage& message, components::PageLink::Reply reply) { return Receive(message, std::move(reply)); },
          [this](const std::string& record) { log_.push_back(record); }, offer_channels) {
  gtk_window_set_default_size(GTK_WINDOW(window_), 640, 480);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(view_, "user-message-received", G_CALLBACK(OnMessage), this);
  // As the engine's browser handler does: the page's channel goes with its web process.
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason,
                                                                   BrowserHarness* self) {
                     self->link_.CloseChannel("its web process ended");
                   }),
                   this);
  gtk_widget_show_all(window_);
}

BrowserHarness::~BrowserHarness() {
  // The handlers are removed first so that no signal sent while the window and view are torn down
  // reaches a dying harness.
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_destroy(window_);
}

int64_t BrowserHarness::page_id() const { return static_cast<int64_t>(webkit_web_view_get_page_id(view_)); }

// ToWeakCallback comes from the SupportWeakCallback base; the header relies on it to let the
// sender outlive the harness.
components::CefJSBridge::RendererSender BrowserHarness::Sender() {
  return ToWeakCallback([this](const ClientMessage& message) { link_.Send(message); });
}

gboolean BrowserHarness::OnMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  auto* harness = static_cast<BrowserHarness*>(self);
  // The hook sees each message first and keeps it by returning true; otherwise the link's result
  // tells WebKit whether it was handled.
  if (harness->other_messages && harness->other_messages(message)) return TRUE;
  return harness->link_.ReceiveUserMessage(message);
}

bool BrowserHarness::Receive(const PageMessage& message, components::PageLink::Reply reply) {
  // The page id and the reply go with the call, so the answer returns the way the call came. Any
  // other message kind is ignored but still reported as handled.
  if (const auto* call = std::get_if<CallCppFunction>(&message)) {
    bridge_.RunNativeFunction(call->function_name, call->params, call->call_id, page_id(), std::move(reply));
  } else if (const auto* answer = std::get_if<ExecuteCppCallback>(&message)) {
    bridge_.ExecuteCppCallback(answer->result, answer->callback_id);
  } else if (const auto* focus = std::get_if<FocusedNodeChanged>(&message)) {
    focus_changes_.push_back(focus->editable);
  }
  return true;
}

bool BrowserHarness::Load(const std::string& url) {
  // finished lives on this stack frame; the handler is disconnected after the wait, even after a
  // timeout, so the signal never writes to it once Load returns.
  bool finished = false;
  gulong handler = g_signal_connect(view_, "load-changed",
                                    G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer done) {
                                      if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                                    }),
                                    &finished);
  webkit_web_view_load_uri(view_, url.c_str());
  bool ok = test_support::RunLoopUntil([&] { return finished; });
  g_signal_handler_disconnect(view_, handler);
  return ok;
}

std::optional<std::string> BrowserHarness::Run(const std::string& body) {
  struct Outcome {
    bool done = false;
    std::optional<std::string> json;
  };
  // The callback gets a heap copy of the shared pointer and deletes it. So the Outcome outlives a
  // timed-out wait if the script finishes later.
  auto outcome = std::make_shared<Outcome>();
  // The copy of JSON.stringify saved at document start is used, so a page that replaces it does
  // not change the answer.
  std::string wrapped = "return __harnessStringify(await (async () => {\n" + body + "\n})());";
  webkit_web_view_call_async_javascript_function(
      view_, wrapped.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        auto* held = static_cast<std::shared_ptr<Outcome>*>(data);
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (value) {
          if (jsc_value_is_string(value)) {
            char* json = jsc_value_to_string(value);
            (*held)->json = json;
            g_free(json);
          } else {
            (*held)->json = "undefined";
          }
          g_object_unref(value);
        } else {
          // A thrown error or a rejected promise leaves json unset, so Run answers nullopt.
          g_printerr("script failed: %s\n", error->message);
          g_error_free(error);
        }
        (*held)->done = true;
        delete held;
      },
      new std::shared_ptr<Outcome>(outcome));
  test_support::RunLoopUntil([&] { return outcome->done; });
  return outcome->json;
}

}  // namespace bridge::testing
