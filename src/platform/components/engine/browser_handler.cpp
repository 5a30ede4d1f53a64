#include "components/engine/browser_handler.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/callback_boundary.h"
#include "base/descriptor_limit.h"
#include "base/log.h"
#include "base/thread_registry.h"
#include "base/url_parts.h"
#include "bridge/user_message.h"
#include "components/engine/cef_manager.h"
#include "components/engine/error_page.h"
#include "native/event_translation.h"

namespace components {
namespace {

const char* TerminationText(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "was terminated";
  }
  return "ended";
}

// What starting a web process takes of the client's descriptors, with room to spare: its sockets, and
// the page channel its bridge asks for. The engine aborts the client when it cannot make them.
constexpr size_t kDescriptorsForAWebProcess = 64;

// A load that the engine abandoned on purpose: cancelled by a navigation decision, replaced by
// another load, or turned into a download. Neither an error page nor a load end.
bool IsCancellation(const GError* error) {
  return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
         g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

// The engine gives up on a load after 20 redirects, with an error of no domain of its own.
constexpr int kRedirectsEndingInFailure = 20;

// Why an engine error kept the page from the main frame.
LoadFailure::Kind FailureKind(const GError* error) {
  if (error == nullptr) return LoadFailure::Kind::kUnreachable;
  if (error->domain == G_TLS_ERROR) return LoadFailure::Kind::kInsecure;
  if (g_error_matches(error, SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS)) {
    return LoadFailure::Kind::kTooManyRedirects;
  }
  return LoadFailure::Kind::kUnreachable;
}

// An answer that says it carries nothing: shown, it would be a blank white page.
bool HasEmptyBody(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* length = headers ? soup_message_headers_get_one(headers, "Content-Length") : nullptr;
  return length != nullptr && g_strcmp0(length, "0") == 0;
}

// An answer sent in chunks tells its length only by its end.
bool HasNoLength(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  return headers == nullptr || soup_message_headers_get_one(headers, "Content-Length") == nullptr;
}

// The address of the document that asked for the request, as the engine put it in the request.
std::string ReferrerOf(WebKitURIRequest* request) {
  SoupMessageHeaders* headers = request ? webkit_uri_request_get_http_headers(request) : nullptr;
  const char* referrer = headers ? soup_message_headers_get_one(headers, "Referer") : nullptr;
  return referrer ? referrer : "";
}

// The main document's data, counted once it has come, reaches the handler only while the handler lives
// and only for the load it came with.
struct DocumentCount {
  std::weak_ptr<const void> alive;
  BrowserHandler* handler;
  std::uint64_t load;
  std::string address;
};

// A resource's "finished" reaches the handler only while the handler lives.
struct ResourceWatch {
  std::weak_ptr<const void> alive;
  BrowserHandler* handler;
  void (BrowserHandler::*finished)(WebKitWebResource*);
};

}  // namespace

std::string LoadFailedRecord(const char* address, const char* error_text) {
  return "load failed: " + base::AddressForLog(address ? address : "") + ": " +
         base::TextForLog(error_text ? error_text : "");
}

BrowserHandler::BrowserHandler(HandlerDelegate* delegate) : delegate_(delegate) {}

BrowserHandler::~BrowserHandler() {
  if (!view_) return;
  WebKitWebView* view = view_.get();
  CloseDevTools();
  g_signal_handlers_disconnect_by_data(view, this);
  link_.reset();
  // Destroying the widget takes it from its container and ends its page, and with it the browser.
  if (!view_destroyed_) gtk_widget_destroy(GTK_WIDGET(view));
  view_.reset();
}

GtkWidget* BrowserHandler::CreateBrowser() {
  CefManager* manager = CefManager::GetInstance();
  if (view_ || !manager->IsStarted()) return nullptr;
  // The view is a floating widget; the handler keeps its own reference, so the view lives on when a
  // container lets it go, until the handler ends it.
  view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", manager->web_context(), "settings", manager->web_settings(), nullptr))));
  WebKitWebView* view = view_.get();
  webkit_web_view_set_zoom_level(view, manager->page_zoom());
  link_ = std::make_unique<PageLink>(
      view, [this](const bridge::PageMessage& message, PageReply reply) { return Receive(message, std::move(reply)); },
      [](const std::string& record) { base::LogPageEvent(record); });

  g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(view, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(view, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), this);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(OnLoadFailedWithTlsErrors), this);
  g_signal_connect(view, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(+[](WebKitWebView* changed, GParamSpec*,
                                                                            BrowserHandler* self) {
                     const bool responsive = webkit_web_view_get_is_web_process_responsive(changed);
                     base::LogInfo("web process of browser " + std::to_string(self->browser_id()) +
                                   (responsive ? " answers again" : " stopped answering"));
                     if (self->delegate_) self->delegate_->OnResponsiveChanged(responsive);
                   }),
                   this);
  // The engine passes on only a top document's close(), and (as browsers do for windows no script
  // opened) only while the browser's history holds no more than that one page; a frame's
  // top.close() does nothing.
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, BrowserHandler* self) {
                     base::PostTask(base::kThreadUI, self->ToWeakCallback([self] {
                                      if (self->delegate_) self->delegate_->OnPageClose();
                                    }));
                   }),
                   this);
  auto fullscreen = +[](WebKitWebView*, BrowserHandler* self) -> gboolean {
    if (self->delegate_) self->delegate_->OnPageFullscreen(true);
    return FALSE;
  };
  auto leave_fullscreen = +[](WebKitWebView*, BrowserHandler* self) -> gboolean {
    if (self->delegate_) self->delegate_->OnPageFullscreen(false);
    return FALSE;
  };
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(fullscreen), this);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(leave_fullscreen), this);
  g_signal_connect(view, "resource-load-started", G_CALLBACK(OnResourceLoadStarted), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);
  g_signal_connect(view, "user-message-received", G_CALLBACK(OnUserMessage), this);
  g_signal_connect(view, "destroy", G_CALLBACK(+[](GtkWidget*, BrowserHandler* self) { self->view_destroyed_ = true; }),
                   this);

  manager->BrowserCreated();
  // The browser counts as closed once its view is destroyed: by this handler, or before it by the
  // window the view lives in. Counted at once (views die on the UI thread), so that a view destroyed
  // while the program shuts down, after its loop, is counted before the engine stops.
  g_object_weak_ref(G_OBJECT(view), [](gpointer, GObject*) { CefManager::GetInstance()->BrowserClosed(); }, nullptr);

  if (!held_address_.empty()) {
    StartClientNavigation();
    webkit_web_view_load_uri(view, held_address_.c_str());
  }
  held_address_.clear();
  return GTK_WIDGET(view);
}

int64_t BrowserHandler::browser_id() const {
  return HasBrowser() ? static_cast<int64_t>(webkit_web_view_get_page_id(web_view())) : -1;
}

void BrowserHandler::LoadAddress(const std::string& url) {
  if (!view_) {
    held_address_ = url;
    return;
  }
  if (!HasBrowser()) return;
  StartClientNavigation();
  webkit_web_view_load_uri(web_view(), url.c_str());
}

void BrowserHandler::ShowErrorPage(const std::string& html) {
  if (!HasBrowser()) return;
  stall_timer_.Reset();
  SetErrorPageContent(web_view(), html);
  error_page_pending_ = true;
  webkit_web_view_load_uri(web_view(), kErrorPageAddress);
}

bool BrowserHandler::IsShowingErrorPage() const { return IsErrorPageAddress(committed_address_); }

bool BrowserHandler::IsWebProcessResponsive() const {
  return !HasBrowser() || webkit_web_view_get_is_web_process_responsive(web_view());
}

void BrowserHandler::PostLoadFailed(LoadFailure failure) {
  // The engine is still inside its own work on the load; the window's answer (an error page) is a
  // load of its own.
  base::PostTask(base::kThreadUI, ToWeakCallback([this, failure] {
                   if (delegate_) delegate_->OnLoadFailed(failure);
                 }));
}

void BrowserHandler::OnMainDocumentFinished(WebKitWebResource* resource) {
  main_document_ = nullptr;
  stall_timer_.Reset();
  const char* uri = webkit_web_resource_get_uri(resource);
  const std::string address = uri ? uri : "";
  WebKitURIResponse* response = webkit_web_resource_get_response(resource);
  const int status = response ? static_cast<int>(webkit_uri_response_get_status_code(response)) : 0;
  // The page is shown as it came (a load end like any other); the window puts its own page over an
  // answer that says nothing the player can use.
  if (!IsErrorPageAddress(address) && status >= 400) {
    base::LogPageEvent("page answered HTTP " + std::to_string(status) + ": " + base::AddressForLog(address));
    PostLoadFailed({LoadFailure::Kind::kHttpError, status});
    return;
  }
  if (!IsErrorPageAddress(address) && status == 200 && HasEmptyBody(response)) {
    OnEmptyAnswer(address);
    return;
  }
  if (!IsErrorPageAddress(address) && status == 200 && response != nullptr && HasNoLength(response)) {
    CountMainDocument(resource, address);
    return;
  }
  PostMainDocumentLoaded();
}

void BrowserHandler::OnEmptyAnswer(const std::string& address) {
  base::LogPageEvent("page answered with nothing: " + base::AddressForLog(address));
  PostLoadFailed({LoadFailure::Kind::kEmptyAnswer, 200});
}

void BrowserHandler::CountMainDocument(WebKitWebResource* resource, const std::string& address) {
  webkit_web_resource_get_data(
      resource, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<DocumentCount> count(static_cast<DocumentCount*>(data));
        gsize length = 0;
        GError* error = nullptr;
        guchar* bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &length, &error);
        // The engine hands an empty document over as one NUL byte. Data it could not hand over is no
        // sign of an empty answer.
        const bool empty = error == nullptr && (length == 0 || (length == 1 && bytes != nullptr && bytes[0] == 0));
        g_free(bytes);
        g_clear_error(&error);
        if (count->alive.expired() || count->handler->main_loads_ != count->load) return;
        if (empty) {
          count->handler->OnEmptyAnswer(count->address);
        } else {
          count->handler->PostMainDocumentLoaded();
        }
      },
      new DocumentCount{GetWeakFlag(), this, main_loads_, address});
}

void BrowserHandler::PostMainDocumentLoaded() {
  base::PostTask(base::kThreadUI, ToWeakCallback([this] {
                   if (delegate_) delegate_->OnMainDocumentLoaded();
                 }));
}

void BrowserHandler::OnStalled() {
  const std::string address = PageAddress();
  base::LogInfo("load stalled: " + base::AddressForLog(address) + ": no whole document after " +
                std::to_string(stall_bound_.count()) + " ms");
  main_document_ = nullptr;
  // What did come of the page stays on screen until the window puts its error page there.
  webkit_web_view_stop_loading(web_view());
  PostLoadFailed({LoadFailure::Kind::kStalled, 0});
}

void BrowserHandler::DecideOwnAddress(const BrowseRequest& request, WebKitPolicyDecision* decision) {
  if (request.url == kErrorPageAddress && std::exchange(error_page_pending_, false)) {
    webkit_policy_decision_use(decision);
    return;
  }
  webkit_policy_decision_ignore(decision);
  // Only the player's click on the page the client shows asks for a retry; nothing a page can script.
  if (request.url == kErrorPageRetryAddress && IsShowingErrorPage() && request.user_gesture &&
      request.page == committed_address_) {
    base::PostTask(base::kThreadUI, ToWeakCallback([this] {
                     if (delegate_) delegate_->OnErrorPageRetry();
                   }));
    return;
  }
  base::LogPageEvent("navigation to the client's own page refused: " + base::AddressForLog(request.url));
}

void BrowserHandler::GoBack() {
  if (!HasBrowser() || !webkit_web_view_can_go_back(web_view())) return;
  StartClientNavigation();
  webkit_web_view_go_back(web_view());
}

void BrowserHandler::GoForward() {
  if (!HasBrowser() || !webkit_web_view_can_go_forward(web_view())) return;
  StartClientNavigation();
  webkit_web_view_go_forward(web_view());
}

void BrowserHandler::Reload(bool bypass_cache) {
  if (!HasBrowser()) return;
  StartClientNavigation();
  if (bypass_cache) {
    webkit_web_view_reload_bypass_cache(web_view());
  } else {
    webkit_web_view_reload(web_view());
  }
}

void BrowserHandler::LoadInNewWebProcess(const std::string& url) {
  if (!HasBrowser()) return;
  webkit_web_view_terminate_web_process(web_view());
  LoadAddress(url);
}

bool BrowserHandler::TakeClientNavigation(bool is_redirect) {
  if (is_redirect) return client_navigation_active_;
  // A frame may withhold its address too; what tells the client's own navigation from such a frame's
  // is that the client has just asked for one.
  return std::exchange(client_navigation_pending_, false);
}

std::string BrowserHandler::PageAddress() const {
  const char* uri = HasBrowser() ? webkit_web_view_get_uri(web_view()) : nullptr;
  return uri ? uri : "";
}

void BrowserHandler::ShowDevTools() {
  if (!HasBrowser()) return;
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(web_view());
  g_signal_handlers_disconnect_by_data(inspector, this);
  // Left alone the inspector may dock into the page's window; the browser's rectangle belongs to
  // the page, so it always gets a window of its own.
  g_signal_connect(inspector, "attach", G_CALLBACK(+[](WebKitWebInspector*, gpointer) -> gboolean { return TRUE; }),
                   this);
  g_signal_connect(inspector, "closed", G_CALLBACK(+[](WebKitWebInspector*, BrowserHandler* self) {
                     self->devtools_open_ = false;
                   }),
                   this);
  webkit_web_inspector_show(inspector);
  devtools_open_ = true;
}

void BrowserHandler::CloseDevTools() {
  if (!HasBrowser() || !devtools_open_) return;
  webkit_web_inspector_close(webkit_web_view_get_inspector(web_view()));
  devtools_open_ = false;
}

void BrowserHandler::SetAudioMuted(bool muted) {
  if (HasBrowser()) webkit_web_view_set_is_muted(web_view(), muted);
}

bool BrowserHandler::IsAudioMuted() const { return HasBrowser() && webkit_web_view_get_is_muted(web_view()); }

void BrowserHandler::SetFocus() {
  if (HasBrowser()) gtk_widget_grab_focus(widget());
}

void BrowserHandler::LeavePageFullscreen() {
  if (!HasBrowser()) return;
  // In a script world of the client's own, where the page's script cannot replace the document's
  // method with one that stays.
  webkit_web_view_evaluate_javascript(web_view(), "document.exitFullscreen()", -1, "vorl-client", nullptr, nullptr,
                                      nullptr, nullptr);
}

void BrowserHandler::SendMessageToPage(const bridge::ClientMessage& message) {
  if (HasBrowser()) link_->Send(message);
}

gboolean BrowserHandler::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                        BrowserHandler* self) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // Main frame, sub-frames and server redirects all come this way.
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      WebKitURIRequest* uri_request = webkit_navigation_action_get_request(action);
      BrowseRequest request;
      request.url = webkit_uri_request_get_uri(uri_request);
      request.referrer = ReferrerOf(uri_request);
      request.page = self->PageAddress();
      request.is_redirect = webkit_navigation_action_is_redirect(action);
      request.client_initiated = request.referrer.empty() && self->TakeClientNavigation(request.is_redirect);
      request.user_gesture = webkit_navigation_action_is_user_gesture(action);
      request.browser_id = self->browser_id();
      if (IsErrorPageAddress(request.url)) {
        self->DecideOwnAddress(request, decision);
        return TRUE;
      }
      const bool cancel = self->delegate_ && self->delegate_->OnBeforeBrowse(request);
      if (request.client_initiated) self->client_navigation_active_ = !cancel;
      if (cancel) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      // A link with a target of its own (target=_blank), clicked or scripted. No window is made.
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      self->HandleNewWindow(action);
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
      // The client has no downloads: a response a page cannot show would otherwise be saved to disk
      // unseen. It is refused, and the page that asked for it stays.
      if (!webkit_response_policy_decision_is_mime_type_supported(response_decision)) {
        base::LogPageEvent("download refused: " + base::AddressForLog(webkit_uri_response_get_uri(response)));
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      // A response decision is asked only for frame documents, so one that is not the main frame's is
      // a sub-frame's document: its end is that frame's load end.
      if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
        self->frame_documents_.emplace_back(webkit_uri_response_get_uri(response));
      }
      return FALSE;
    }
  }
  return FALSE;
}

GtkWidget* BrowserHandler::OnCreate(WebKitWebView*, WebKitNavigationAction* action, BrowserHandler* self) {
  // window.open: answered with no view, so the engine makes no window.
  self->HandleNewWindow(action);
  return nullptr;
}

gboolean BrowserHandler::OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                       gpointer) {
  // Developer extras are on for the developer-tools button, which puts "Inspect Element" into every
  // page's menu, the game's included; the inspector opens from that button only.
  for (GList* item = webkit_context_menu_get_items(menu); item;) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    item = item->next;
    if (webkit_context_menu_item_get_stock_action(entry) == WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT) {
      webkit_context_menu_remove(menu, entry);
    }
  }
  return FALSE;
}

void BrowserHandler::HandleNewWindow(WebKitNavigationAction* action) {
  WebKitURIRequest* uri_request = webkit_navigation_action_get_request(action);
  const char* address = uri_request ? webkit_uri_request_get_uri(uri_request) : nullptr;
  if (!address || !*address) return;
  const NewWindowRequest request{address, ReferrerOf(uri_request), PageAddress()};
  const std::string& target = request.target;
  // Whatever frame asked, the target would load in the top page: a javascript: address would run
  // there with its address and cookies, file: would show local files, data: and the rest would put
  // anyone's content under the window's name.
  if (!base::IsWebAddress(target)) {
    base::LogPageEvent("new window refused, not a web address: " + base::AddressForLog(target));
    return;
  }
  if (!delegate_ || !delegate_->OnNewWindow(request)) return;
  // The window has judged who asked; from here the load is the client's own.
  // Loaded on the next turn: the engine is still inside its new-window request.
  base::PostTask(base::kThreadUI, ToWeakCallback([this, target] { LoadAddress(target); }));
}

void BrowserHandler::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, BrowserHandler* self) {
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      ++self->main_loads_;
      self->main_redirects_ = 0;
      self->main_load_cancelled_ = false;
      self->main_load_failed_ = false;
      self->main_document_ = nullptr;
      // A server that takes the connection and never answers, or stops half way, would hold the
      // load for as long as the connection stays open.
      self->stall_timer_ = base::ScopedSource::Timeout(self->stall_bound_, self->ToWeakCallback([self] {
        self->OnStalled();
      }));
      break;
    case WEBKIT_LOAD_COMMITTED: {
      self->client_navigation_active_ = false;
      const char* committed = webkit_web_view_get_uri(view);
      self->committed_address_ = committed ? committed : "";
      // Its "finished" comes with the resources' (OnResourceLoadStarted), once the last byte has.
      self->main_document_ = webkit_web_view_get_main_resource(view);
      // The frames of the page that was there are gone with it, finished or not.
      self->frame_documents_.clear();
      const char* uri = webkit_web_view_get_uri(view);
      if (!uri || self->recovered_address_ != uri) self->recovered_address_.clear();
      break;
    }
    case WEBKIT_LOAD_FINISHED: {
      self->client_navigation_active_ = false;
      self->stall_timer_.Reset();
      if (self->main_load_cancelled_) break;
      if (self->main_document_ != nullptr) self->OnMainDocumentFinished(self->main_document_);
      int status = 0;
      if (!self->main_load_failed_) {
        WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
        WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
        status = response ? static_cast<int>(webkit_uri_response_get_status_code(response)) : 0;
      }
      self->PostLoadEnd(status);
      break;
    }
    case WEBKIT_LOAD_REDIRECTED:
      ++self->main_redirects_;
      break;
  }
}

gboolean BrowserHandler::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error,
                                      BrowserHandler* self) {
  self->client_navigation_active_ = false;
  if (IsCancellation(error)) {
    // The page that was there stays, with no error page over it.
    self->main_load_cancelled_ = true;
    return TRUE;
  }
  self->main_load_failed_ = true;
  self->main_document_ = nullptr;
  self->stall_timer_.Reset();
  base::LogPageEvent(LoadFailedRecord(uri, error ? error->message : nullptr));
  if (IsErrorPageAddress(uri ? uri : "")) return FALSE;
  // The window shows the client's own page in its place, rather than the engine's line of English.
  self->PostLoadFailed({self->main_redirects_ >= kRedirectsEndingInFailure ? LoadFailure::Kind::kTooManyRedirects
                                                                           : FailureKind(error),
                        0});
  return TRUE;
}

gboolean BrowserHandler::OnLoadFailedWithTlsErrors(WebKitWebView*, const char* uri, GTlsCertificate*,
                                                   GTlsCertificateFlags errors, BrowserHandler* self) {
  self->client_navigation_active_ = false;
  self->main_load_failed_ = true;
  self->main_document_ = nullptr;
  self->stall_timer_.Reset();
  base::LogPageEvent("load failed: " + base::AddressForLog(uri ? uri : "") + ": connection not secure (flags " +
                     std::to_string(static_cast<unsigned>(errors)) + ")");
  self->PostLoadFailed({LoadFailure::Kind::kInsecure, 0});
  return TRUE;
}

gboolean BrowserHandler::OnKeyPress(GtkWidget*, GdkEventKey* event, BrowserHandler* self) {
  if (self->delegate_ == nullptr) return FALSE;
  return self->delegate_->OnPageKeyDown(native::KeyEventFromGdk(*event, false)) ? TRUE : FALSE;
}

void BrowserHandler::OnResourceLoadStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                           BrowserHandler* self) {
  // Whether this resource is a frame's document is known only at its response, so every resource is
  // watched; the watch ends with the resource or once this handler is gone.
  g_signal_connect_data(resource, "finished", G_CALLBACK(+[](WebKitWebResource* finished, ResourceWatch* watch) {
                          if (!watch->alive.expired()) (watch->handler->*watch->finished)(finished);
                        }),
                        new ResourceWatch{self->GetWeakFlag(), self, &BrowserHandler::OnFrameDocumentFinished},
                        [](gpointer data, GClosure*) { delete static_cast<ResourceWatch*>(data); },
                        static_cast<GConnectFlags>(0));
}

void BrowserHandler::OnFrameDocumentFinished(WebKitWebResource* resource) {
  if (resource == main_document_) {
    OnMainDocumentFinished(resource);
    return;
  }
  // The sub-frame's document has arrived: that is its load end. Its own images and scripts may still
  // be on their way, as with the main frame's progress; the engine gives no per-frame load event to
  // the client, and waiting for a page script's word would let a page hold the signal back.
  const char* uri = webkit_web_resource_get_uri(resource);
  if (!uri) return;
  auto found = std::find(frame_documents_.begin(), frame_documents_.end(), uri);
  if (found == frame_documents_.end()) return;
  frame_documents_.erase(found);
  WebKitURIResponse* response = webkit_web_resource_get_response(resource);
  PostLoadEnd(response ? static_cast<int>(webkit_uri_response_get_status_code(response)) : 0);
}

void BrowserHandler::PostLoadEnd(int http_status) {
  base::PostTask(base::kThreadUI, ToWeakCallback([this, http_status] {
                   if (delegate_) delegate_->OnLoadEnd(http_status);
                 }));
}

void BrowserHandler::OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                            BrowserHandler* self) {
  const char* current = webkit_web_view_get_uri(view);
  std::string address = current ? current : "";
  std::string record = "web process of browser " + std::to_string(self->browser_id()) + " " +
                       TerminationText(reason) + " at " + (address.empty() ? "(no page)" : base::AddressForLog(address));
  self->frame_documents_.clear();
  self->link_->CloseChannel(std::string("its web process ") + TerminationText(reason));
  // The client ended it itself and has already asked for what comes next.
  if (address.empty() || reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    base::LogPageEvent(record);
    return;
  }
  // Both ways on start a new web process. A client out of descriptors (a process that was made to
  // open thousands) leaves the page dead rather than be aborted by the engine.
  if (!base::HasDescriptorsToSpare(kDescriptorsForAWebProcess)) {
    base::LogPageEvent(record + "; not reloaded: too few descriptors left to start another");
    return;
  }
  if (self->recovered_address_ == address) {
    // Not a reload loop, and not a white window either: the window's error page, whose retry comes
    // later and later.
    base::LogPageEvent(record + "; ended again, not reloaded");
    self->PostLoadFailed({LoadFailure::Kind::kStopped, 0});
    return;
  }
  base::LogPageEvent(record + "; reloading once");
  self->recovered_address_ = address;
  webkit_web_view_reload(view);
}

gboolean BrowserHandler::OnUserMessage(WebKitWebView*, WebKitUserMessage* message, BrowserHandler* self) {
  auto log = [](const std::string& record) { base::LogPageEvent(record); };
  return base::CatchAtBoundary("message from a web process", log, gboolean{FALSE},
                               [&]() -> gboolean { return self->link_->ReceiveUserMessage(message); });
}

bool BrowserHandler::Receive(const bridge::PageMessage& message, PageReply reply) {
  struct {
    BrowserHandler* self;
    PageReply& reply;
    bool operator()(const bridge::FocusedNodeChanged& focus) const {
      self->focus_on_editable_field_ = focus.editable;
      return true;
    }
    bool operator()(const bridge::CallCppFunction& call) const {
      // Without a delegate (its control is gone) the call is dropped with no reply.
      if (!self->delegate_) return true;
      self->delegate_->OnExecuteCppFunc(call.function_name, call.params, call.call_id, self->browser_id(),
                                        std::move(reply));
      return true;
    }
    bool operator()(const bridge::ExecuteCppCallback& answer) const {
      // The native side asks pages nothing in this client, so an answer is one it never asked for.
      if (self->delegate_ && self->delegate_->OnExecuteCppCallback(answer.result, answer.callback_id)) return true;
      base::LogPageEvent("dropped a message from a web process: " + std::string(answer.kName) + ": callback id " +
                         std::to_string(answer.callback_id) + " is not waiting");
      return false;
    }
    // The channel's own messages stay with the link.
    bool operator()(const bridge::OpenChannel&) const { return false; }
    bool operator()(const bridge::ChannelReady&) const { return false; }
  } dispatch{this, reply};
  return std::visit(dispatch, message);
}

}  // namespace components
