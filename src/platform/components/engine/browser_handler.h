#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/gobject_ptr.h"
#include "base/scoped_source.h"
#include "base/weak_callback.h"
#include "bridge/bridge_messages.h"
#include "components/engine/page_link.h"
#include "native/input_events.h"

namespace components {

// The log's record of a failed page load. Neither the address nor the engine's error text (which may
// quote it) keeps a query, a fragment or a user name: the login address carries the launch token.
std::string LoadFailedRecord(const char* address, const char* error_text);

// Why the main frame could not show the page it was asked for.
struct LoadFailure {
  enum class Kind {
    kUnreachable,       // no connection, or it broke before the page came
    kHttpError,         // the server answered with an error status
    kEmptyAnswer,       // the server answered with nothing to show
    kInsecure,          // the secure connection could not be made or trusted
    kTooManyRedirects,  // the server kept sending the browser elsewhere
    kStalled,           // the page did not come within the bound
    kStopped,           // its web process died again at the address it was reloaded at
  };
  Kind kind = Kind::kUnreachable;
  int http_status = 0;  // for kHttpError
};

// A navigation the browser is about to make: a page's own, a redirect, or one in a sub-frame.
struct BrowseRequest {
  std::string url;
  // The document that asked for it, as the request names it (its referrer): empty for the client's own
  // loads, and for a document that withholds its address.
  std::string referrer;
  // What the browser shows as it is asked: its top document's address.
  std::string page;
  // The client's own load, reload or step in the history, or a server redirect of one.
  bool client_initiated = false;
  bool is_redirect = false;
  bool user_gesture = false;
  int64_t browser_id = -1;
};

// A page's request for a new window onto `target` (a web address), and who asked, as for BrowseRequest.
struct NewWindowRequest {
  std::string target;
  std::string referrer;
  std::string page;
};

// One browser: the engine's web view, and everything the engine tells about it turned into the
// delegate's calls. A load asked for before the view exists is held until CreateBrowser.
//
// The engine calls back on the UI thread. Load ends are still posted (base::PostTask to the UI
// thread), so a handler that reacts to one runs after the engine's own work on that turn, as windows
// expect; navigation and new-window questions are answered synchronously, since the engine waits.
class BrowserHandler : public base::SupportWeakCallback {
 public:
  // Answers a page's call the way the call came (PageLink): to the web process that asked, or nowhere
  // should that process have died meanwhile (its successor counts its calls from zero again, so an
  // answer sent as a message of its own could reach the wrong call).
  using PageReply = PageLink::Reply;

  class HandlerDelegate {
   public:
    // Every frame's load end, with the HTTP status (0 when the load failed for want of a response).
    virtual void OnLoadEnd(int /*http_status*/) {}
    // Before every navigation, redirects and sub-frames included. True cancels it.
    virtual bool OnBeforeBrowse(const BrowseRequest& /*request*/) { return false; }
    // A page asked for a new window onto a web address (others are refused before). True loads the
    // target in this browser instead. No window is ever made either way.
    virtual bool OnNewWindow(const NewWindowRequest& /*request*/) { return false; }
    // The main frame's document has come whole; its images and frames may still be on their way.
    virtual void OnMainDocumentLoaded() {}
    // The main frame cannot show what it was asked for, or what came is an error status or nothing.
    // What is there stays until the window puts something in its place (ShowErrorPage).
    virtual void OnLoadFailed(const LoadFailure& /*failure*/) {}
    // The player asked the client's error page to try again.
    virtual void OnErrorPageRetry() {}
    // A key pressed while the page has the keyboard; true keeps it from the page.
    virtual bool OnPageKeyDown(const native::KeyEvent& /*event*/) { return false; }
    // The page's web process stopped answering, or answers again.
    virtual void OnResponsiveChanged(bool /*responsive*/) {}
    // The page's top document asked to close its window (window.close()).
    virtual void OnPageClose() {}
    // An element of the page went to fill the screen (the Fullscreen API), or left it. The engine
    // makes the view's window fullscreen, or not, itself.
    virtual void OnPageFullscreen(bool /*fullscreen*/) {}
    // A page called a native function; `reply` answers it, once.
    virtual void OnExecuteCppFunc(const std::string& /*name*/, const std::string& /*params*/, int32_t /*call_id*/,
                                  int64_t /*browser_id*/, PageReply /*reply*/) {}
    // A page function answered the native side. False when no such answer was awaited.
    virtual bool OnExecuteCppCallback(const std::string& /*result*/, int32_t /*callback_id*/) { return false; }

    virtual ~HandlerDelegate() = default;
  };

  explicit BrowserHandler(HandlerDelegate* delegate);
  ~BrowserHandler() override;
  BrowserHandler(const BrowserHandler&) = delete;
  BrowserHandler& operator=(const BrowserHandler&) = delete;

  // The delegate is not owned; clear it before it goes.
  void SetDelegate(HandlerDelegate* delegate) { delegate_ = delegate; }

  // Makes the view (a GtkWidget for the caller to place) and loads any held address. Null when the
  // engine has not started. Once only.
  GtkWidget* CreateBrowser();
  // A view its window has already destroyed is no browser any more.
  bool HasBrowser() const { return web_view() != nullptr; }
  WebKitWebView* web_view() const { return view_destroyed_ ? nullptr : view_.get(); }
  GtkWidget* widget() const { return HasBrowser() ? GTK_WIDGET(view_.get()) : nullptr; }
  // The engine's page identifier, the bridge's browser identifier; -1 without a browser.
  int64_t browser_id() const;

  // A main-frame document that has not come whole this long after its load started counts as failed.
  static constexpr std::chrono::seconds kStallBound{15};

  void LoadAddress(const std::string& url);
  const std::string& held_address() const { return held_address_; }
  // Puts the client's own page (error_page.h) in the main frame, in place of what it shows or loads.
  void ShowErrorPage(const std::string& html);
  // The address of the document the main frame shows; empty before the first.
  const std::string& committed_address() const { return committed_address_; }
  bool IsShowingErrorPage() const;
  // The bound of every browser's loads from now on; tests that watch a stall shorten it.
  static void SetStallBound(std::chrono::milliseconds bound) { stall_bound_ = bound; }
  bool IsWebProcessResponsive() const;
  void GoBack();
  void GoForward();
  void Reload(bool bypass_cache = false);
  // Ends the page's web process, which a page's script may hold for good, and loads `url` in a new one.
  void LoadInNewWebProcess(const std::string& url);

  // The engine's inspector, in a window of its own.
  void ShowDevTools();
  void CloseDevTools();
  bool IsDevToolsOpen() const { return devtools_open_; }

  void SetAudioMuted(bool muted);
  bool IsAudioMuted() const;

  void SetFocus();
  // Asks the page to leave the fullscreen it asked for, as Escape does.
  void LeavePageFullscreen();

  // To the pages of this browser (the web process's bridge).
  void SendMessageToPage(const bridge::ClientMessage& message);
  // Whether the page's own channel carries the bridge's messages now, rather than the engine's user
  // messages.
  bool IsPageChannelInUse() const { return link_ && link_->channel_in_use(); }

  // What the page last said about its focused node.
  bool is_focus_on_editable_field() const { return focus_on_editable_field_; }

 private:
  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 BrowserHandler* self);
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, BrowserHandler* self);
  static gboolean OnContextMenu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event,
                                WebKitHitTestResult* hit, gpointer);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, BrowserHandler* self);
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent event, const char* uri, GError* error,
                               BrowserHandler* self);
  static gboolean OnLoadFailedWithTlsErrors(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                                            GTlsCertificateFlags errors, BrowserHandler* self);
  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, BrowserHandler* self);
  static void OnResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest* request,
                                    BrowserHandler* self);
  static void OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                     BrowserHandler* self);
  static gboolean OnUserMessage(WebKitWebView* view, WebKitUserMessage* message, BrowserHandler* self);

  void HandleNewWindow(WebKitNavigationAction* action);
  // The client's own addresses (error_page.h): its error page loads only when the client asked for
  // it, and the retry address only ever reaches the window.
  void DecideOwnAddress(const BrowseRequest& request, WebKitPolicyDecision* decision);
  void PostLoadFailed(LoadFailure failure);
  // The main frame's document has come; an error status or an empty answer counts as a failure.
  void OnMainDocumentFinished(WebKitWebResource* resource);
  void OnStalled();
  void OnEmptyAnswer(const std::string& address);
  // A main document 200 whose length was not said beforehand (sent in chunks) is counted once whole:
  // nothing at all is an empty answer as much as a length of 0 is.
  void CountMainDocument(WebKitWebResource* resource, const std::string& address);
  void PostMainDocumentLoaded();
  // The client asks for a navigation of its own: the next one the engine asks about that names no
  // document and is no redirect is it.
  void StartClientNavigation() { client_navigation_pending_ = true; }
  // Whether a navigation that names no document is the client's own (or a redirect of it).
  bool TakeClientNavigation(bool is_redirect);
  std::string PageAddress() const;
  void PostLoadEnd(int http_status);
  void OnFrameDocumentFinished(WebKitWebResource* resource);
  // A checked message from the page (PageLink checks whatever a web process sends). True when it was
  // taken.
  bool Receive(const bridge::PageMessage& message, PageReply reply);

  HandlerDelegate* delegate_;
  base::GObjectPtr<WebKitWebView> view_;
  std::unique_ptr<PageLink> link_;  // goes before the view
  std::string held_address_;
  bool view_destroyed_ = false;  // its window went first and took it along
  bool devtools_open_ = false;
  bool focus_on_editable_field_ = false;

  // The state of the main frame's current load, for telling a load end from a cancelled load.
  bool main_load_cancelled_ = false;
  bool main_load_failed_ = false;
  // Addresses of sub-frame documents whose response has been accepted and whose end is awaited.
  std::vector<std::string> frame_documents_;
  // The client's own navigations: one asked for and not yet decided, and one under way until it
  // commits or ends (its server redirects are the client's too).
  bool client_navigation_pending_ = false;
  bool client_navigation_active_ = false;
  // The address already reloaded after a crash; it is not reloaded a second time.
  std::string recovered_address_;
  std::string committed_address_;
  bool error_page_pending_ = false;  // the client asked for its error page and it has not started
  int main_redirects_ = 0;            // of the current main-frame load
  std::uint64_t main_loads_ = 0;      // main-frame loads started, the current one's number
  // The main frame's document of the current load, until it has come whole; the timer that gives up
  // on it.
  WebKitWebResource* main_document_ = nullptr;
  static inline std::chrono::milliseconds stall_bound_ = kStallBound;
  base::ScopedSource stall_timer_;
};

}  // namespace components
