#include "page_harness.h"

#include <filesystem>

#include "bridge/user_message.h"
#include "support/files.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"

namespace bridge::testing {

PageServer::PageServer(const std::string& folder) : LoopbackServer({"127.0.0.1", "127.0.0.2"}) {
  SetFallback([this, folder](const Request& request) -> std::optional<Page> {
    const std::string file = folder + request.path;
    if (request.path.find("..") != std::string::npos || !std::filesystem::is_regular_file(file)) return std::nullopt;
    Page page{.body = test_support::ReadFile(file), .content_type = "application/octet-stream"};
    if (request.path.ends_with(".html")) {
      page.content_type = "text/html; charset=utf-8";
      const std::string other = Url("", request.host == 0 ? 1 : 0);
      for (size_t at; (at = page.body.find("{{OTHER}}")) != std::string::npos;) page.body.replace(at, 9, other);
    }
    if (request.path.starts_with("/strict")) {
      page.headers["Content-Security-Policy"] = "default-src 'self'; script-src 'self'";
    }
    return page;
  });
}

WebKitWebContext* NewBridgeContext(const std::string& extensions_folder) {
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_web_context_set_web_extensions_directory(context, extensions_folder.c_str());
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
  webkit_user_script_unref(script);
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_object_unref(content);
  return view;
}

}  // namespace

BrowserHarness::BrowserHarness(WebKitWebContext* context)
    : window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)), view_(NewView(context)) {
  gtk_window_set_default_size(GTK_WINDOW(window_), 640, 480);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(view_, "user-message-received", G_CALLBACK(OnMessage), this);
  gtk_widget_show_all(window_);
}

BrowserHarness::~BrowserHarness() {
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_destroy(window_);
}

int64_t BrowserHarness::page_id() const { return static_cast<int64_t>(webkit_web_view_get_page_id(view_)); }

components::CefJSBridge::RendererSender BrowserHarness::Sender() {
  return ToWeakCallback([view = view_](const ClientMessage& message) {
    webkit_web_view_send_message_to_page(view, NewUserMessage(message), nullptr, nullptr, nullptr);
  });
}

// The answer goes back as the reply to the call's own message, so it reaches the process that asked
// or, should that process be gone, nobody.
components::CefJSBridge::RendererSender AnswerTo(WebKitUserMessage* call) {
  std::shared_ptr<WebKitUserMessage> held(WEBKIT_USER_MESSAGE(g_object_ref(call)), g_object_unref);
  return [held](const ClientMessage& answer) {
    webkit_user_message_send_reply(held.get(), NewUserMessage(answer));
  };
}

gboolean BrowserHarness::OnMessage(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  auto* harness = static_cast<BrowserHarness*>(self);
  Decoded<PageMessage> decoded =
      DecodeFromPage(webkit_user_message_get_name(message), webkit_user_message_get_parameters(message));
  if (!decoded.message) return harness->other_messages ? harness->other_messages(message) : FALSE;
  struct {
    BrowserHarness* harness;
    WebKitUserMessage* message;
    void operator()(const CallCppFunction& call) const {
      harness->bridge_.RunNativeFunction(call.function_name, call.params, call.call_id, harness->page_id(),
                                         AnswerTo(message));
    }
    void operator()(const ExecuteCppCallback& answer) const {
      harness->bridge_.ExecuteCppCallback(answer.result, answer.callback_id);
    }
    void operator()(const FocusedNodeChanged& focus) const { harness->focus_changes_.push_back(focus.editable); }
  } dispatch{harness, message};
  std::visit(dispatch, *decoded.message);
  return TRUE;
}

bool BrowserHarness::Load(const std::string& url) {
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
  auto outcome = std::make_shared<Outcome>();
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
