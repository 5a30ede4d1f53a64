#pragma once

#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/gobject_ptr.h"
#include "bridge/page_functions.h"
#include "bridge/bridge_messages.h"
#include "bridge/fair_queue.h"
#include "bridge/page_channel.h"
#include "bridge/pending_calls.h"

namespace bridge {

// The page half of the bridge, one per web process, shared by every page and frame in it: installs
// NimCefWebInstance in each frame, keeps the page callbacks that wait for native answers and the
// functions pages registered, and talks to the client: on each page's own channel once the client has
// handed it one, as the engine's user messages before that and should the channel close.
//
// Everything here runs on the web process's main thread, where the engine runs script.
class RendererBridge : public std::enable_shared_from_this<RendererBridge> {
 public:
  // Hooks the bridge into the engine's signals; it unhooks itself when it goes.
  static std::shared_ptr<RendererBridge> Attach(WebKitWebExtension* extension);
  ~RendererBridge();

  // One line in the web process's log.
  static void Log(const std::string& record);

  RendererBridge(const RendererBridge&) = delete;
  RendererBridge& operator=(const RendererBridge&) = delete;

 private:
  // What a native function installed in one frame knows of where it lives. Natives outlive their
  // document when another frame keeps a reference; the generation tells them apart from the current.
  struct FrameBinding {
    std::weak_ptr<RendererBridge> bridge;
    uint64_t page_id;
    uint64_t frame_id;
    uint64_t generation;
  };

  struct FrameRecord {
    uint64_t page_id = 0;
    uint64_t generation = 0;
    WebKitFrame* frame = nullptr;  // not owned; the record goes when the engine drops the frame
    bool main = false;
    base::GObjectPtr<JSCValue> deliver;  // hands a waiting callback its answer, in the frame's current document
    base::GObjectPtr<JSCValue> focus_probe;
  };

  // How a page's messages reach the client. While the web process asks for the page's channel they
  // wait, so that none sent as a user message can be overtaken by one sent on the channel after.
  enum class Route { kAsking, kChannel, kUserMessages };
  // Where a message from the client came from.
  enum class Arrival { kUserMessage, kReply, kChannel };

  struct PageRecord {
    WebKitWebPage* page = nullptr;  // not owned; the record goes with the page
    gulong message_handler = 0;
    Route route = Route::kAsking;
    std::vector<PageMessage> held;  // sent while asking
    std::unique_ptr<PageChannel> channel;  // closes with the page
    uint32_t channel_id = 0;
    bool editable = false;          // last told to the client
    bool focus_check_posted = false;
    std::set<uint64_t> focus_changed_frames;
    std::map<uint64_t, bool> focus_claims;  // frames whose document holds the focus: editable or not
  };

  struct WaitingCall {
    base::GObjectPtr<JSCValue> callback;
    base::GObjectPtr<JSCValue> deliver;
  };

  // A call its frame made while it had kCallsInFlightPerFrame on their way.
  struct QueuedCall {
    uint64_t page_id;
    std::string name;
    std::string params;
    WaitingCall waiting;
  };

  explicit RendererBridge(WebKitWebExtension* extension);

  static void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer self);
  static void OnWindowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame,
                                    gpointer self);
  static void OnFocusWorldCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame,
                                  gpointer self);
  static gboolean OnUserMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer self);
  static void OnFrameGone(gpointer self, GObject* frame);
  static void OnPageGone(gpointer self, GObject* page);

  FrameRecord& TrackFrame(WebKitWebPage* page, WebKitFrame* frame);
  void ForgetFrame(uint64_t frame_id);
  void InstallInstance(WebKitFrame* frame);
  // The frame's record while the binding's document is still the frame's document.
  const FrameRecord* CurrentFrame(const FrameBinding& binding) const;

  // The two natives behind NimCefWebInstance.
  static void Call(GPtrArray* arguments, FrameBinding* binding);
  static void Register(GPtrArray* arguments, FrameBinding* binding);
  bool CallNativeFunction(const FrameBinding& binding, const std::string& name,
                          const std::string& params, JSCValue* callback);
  bool RegisterPageFunction(const FrameBinding& binding, const std::string& name,
                            JSCValue* function);

  // Sends the call, its callback waiting for the answer; false, keeping nothing, when it cannot go.
  bool SendCall(uint64_t page_id, uint64_t frame_id, const std::string& name, const std::string& params,
                WaitingCall waiting);
  // The call `call_id` has its answer, or will never get one: its frame may send another.
  void CallLanded(int32_t call_id);
  // Sends queued calls, frames taking turns, while their frames have room.
  void SendQueuedCalls();
  void PostLocalAnswer(ExecuteJsCallback answer);
  // False when the call is not waiting.
  bool DeliverNativeResult(const ExecuteJsCallback& answer);
  bool CallPageFunction(WebKitWebPage* page, const CallJsFunction& call);

  void InstallFocusProbe(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame);
  static void OnFocusNudge(GPtrArray* arguments, FrameBinding* binding);
  void PostFocusCheck(uint64_t page_id);
  void CheckFocus(uint64_t page_id);

  static void OnCallAnswered(GObject* page, GAsyncResult* result, gpointer bridge);
  bool Receive(WebKitWebPage* page, const Decoded<ClientMessage>& decoded, Arrival arrival);

  void AskForChannel(WebKitWebPage* page);
  static void OnChannelOffer(GObject* page, GAsyncResult* result, gpointer asked);
  void TakeChannel(uint64_t page_id, WebKitUserMessage* offer);
  void UseUserMessages(uint64_t page_id, const std::string& why);
  bool StartChannelReading(WebKitWebPage* page, const ChannelInUse& in_use, Arrival arrival);

  // False, sending nothing, when the message is too large for the bridge or the client has left too
  // much on the page's channel unread.
  bool Send(uint64_t page_id, const PageMessage& message);
  void SendUserMessage(WebKitWebPage* page, const PageMessage& message);

  WebKitWebExtension* extension_;  // lives as long as the process
  base::GObjectPtr<WebKitScriptWorld> focus_world_;
  gulong page_created_handler_ = 0;
  gulong window_cleared_handler_ = 0;
  gulong focus_cleared_handler_ = 0;
  uint64_t last_generation_ = 0;
  std::unordered_map<uint64_t, FrameRecord> frames_;
  std::unordered_map<uint64_t, PageRecord> pages_;
  PendingCalls<WaitingCall> calls_;
  FairQueue<uint64_t, QueuedCall> queued_calls_;        // by frame
  std::unordered_map<int32_t, uint64_t> in_flight_;     // call id -> frame, sent and not answered
  std::unordered_map<uint64_t, size_t> in_flight_count_;  // by frame
  PageFunctions<base::GObjectPtr<JSCValue>> page_functions_;
};

}  // namespace bridge
