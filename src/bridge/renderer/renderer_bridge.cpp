#include "bridge/renderer/renderer_bridge.h"

#include <gio/gunixfdlist.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "base/callback_boundary.h"
#include "base/scoped_source.h"
#include "bridge/cef_js_bridge.h"
#include "bridge/renderer/page_scripts.h"
#include "bridge/user_message.h"

namespace bridge {
namespace {

constexpr char kInvalidArguments[] = "Invalid arguments.";
constexpr char kCallFailed[] = R"({"message":"Failed to call function."})";
constexpr char kScriptUri[] = "vorl-bridge://instance.js";
constexpr char kFocusScriptUri[] = "vorl-bridge://focus.js";

constexpr auto Log = RendererBridge::Log;

template <typename T>
base::GObjectPtr<T> Share(T* object) {
  return base::GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

std::string ToString(JSCValue* value) {
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const char* data = bytes ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
  std::string text = data ? std::string(data, size) : std::string();
  if (bytes) g_bytes_unref(bytes);
  return text;
}

base::GObjectPtr<JSCValue> NewString(JSCContext* context, const std::string& text) {
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  base::GObjectPtr<JSCValue> value(jsc_value_new_string_from_bytes(context, bytes));
  g_bytes_unref(bytes);
  return value;
}

// Script the bridge runs on a page's behalf must not leave an exception behind for the engine to
// report against whatever runs next; one thrown by the page's own callback ends with that callback.
void ClearException(JSCContext* context) {
  if (jsc_context_get_exception(context)) jsc_context_clear_exception(context);
}

// `name` of the context's JSON object, looked up now, so the page's own replacement is used. Null
// when the page has left no callable there.
base::GObjectPtr<JSCValue> JsonFunction(JSCContext* context, const char* name) {
  base::GObjectPtr<JSCValue> global(jsc_context_get_global_object(context));
  base::GObjectPtr<JSCValue> json(jsc_value_object_get_property(global.get(), "JSON"));
  ClearException(context);
  if (!json || !jsc_value_is_object(json.get())) return nullptr;
  base::GObjectPtr<JSCValue> function(jsc_value_object_get_property(json.get(), name));
  ClearException(context);
  if (!function || !jsc_value_is_function(function.get())) return nullptr;
  return function;
}

// Calls with no receiver. A call that throws gives null.
base::GObjectPtr<JSCValue> CallFunction(JSCValue* function, std::vector<JSCValue*> arguments) {
  base::GObjectPtr<JSCValue> result(
      jsc_value_function_callv(function, static_cast<guint>(arguments.size()), arguments.data()));
  JSCContext* context = jsc_value_get_context(function);
  if (jsc_context_get_exception(context)) {
    jsc_context_clear_exception(context);
    return nullptr;
  }
  return result;
}

// The page's JSON.parse of `text`. Text the page's parser rejects, or a page without a parser, still
// gets its answer: the text itself, as a string.
base::GObjectPtr<JSCValue> ParseJson(JSCContext* context, const std::string& text) {
  base::GObjectPtr<JSCValue> string = NewString(context, text);
  if (base::GObjectPtr<JSCValue> parse = JsonFunction(context, "parse")) {
    if (base::GObjectPtr<JSCValue> parsed = CallFunction(parse.get(), {string.get()})) return parsed;
  }
  return string;
}

// A native taking any number of arguments and returning nothing; `binding` is freed with it. The
// engine calls it from script, through C: nothing thrown in it goes further.
template <auto Native, typename Binding>
base::GObjectPtr<JSCValue> NewNative(JSCContext* context, const char* name, Binding* binding) {
  auto guarded = +[](GPtrArray* arguments, Binding* bound) {
    base::CatchAtBoundary("page call", Log, [&] { Native(arguments, bound); });
  };
  return base::GObjectPtr<JSCValue>(jsc_value_new_function_variadic(
      context, name, G_CALLBACK(guarded), binding,
      [](gpointer data) { delete static_cast<Binding*>(data); }, G_TYPE_NONE));
}

// A call sent as a user message, until the client answers it.
struct CallAsked {
  std::weak_ptr<RendererBridge> bridge;
  int32_t call_id;
};

// A page's request for its channel, until the client answers.
struct ChannelAsk {
  std::weak_ptr<RendererBridge> bridge;
  uint64_t page_id;
};

// The client is trusted: a message of its that fails its check is a fault worth seeing.
void LogDropped(const std::string& why) { g_warning("dropped a message from the client: %s", why.c_str()); }

// Runs `task` once on a later turn of the web process's loop, skipped should the bridge be gone.
void PostLater(std::weak_ptr<RendererBridge> bridge, std::function<void(RendererBridge&)> task) {
  base::ScopedSource::Idle(
      [weak = std::move(bridge), task = std::move(task)] {
        base::CatchAtBoundary("posted task", Log, [&] {
          if (auto alive = weak.lock()) task(*alive);
        });
      },
      {.priority = G_PRIORITY_DEFAULT_IDLE})
      .Detach();
}

}  // namespace

// The web process's log is the engine's standard error, and the client's log is not reachable from
// here; what happens in normal operation (a page's channel closing as it leaves) is for debugging
// only (G_MESSAGES_DEBUG).
void RendererBridge::Log(const std::string& record) { g_debug("%s", record.c_str()); }

std::shared_ptr<RendererBridge> RendererBridge::Attach(WebKitWebExtension* extension) {
  std::shared_ptr<RendererBridge> bridge(new RendererBridge(extension));
  RendererBridge* self = bridge.get();
  self->page_created_handler_ =
      g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), self);
  self->window_cleared_handler_ = g_signal_connect(
      webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared), self);
  self->focus_cleared_handler_ = g_signal_connect(self->focus_world_.get(), "window-object-cleared",
                                                  G_CALLBACK(OnFocusWorldCleared), self);
  return bridge;
}

RendererBridge::RendererBridge(WebKitWebExtension* extension)
    : extension_(extension), focus_world_(webkit_script_world_new_with_name("vorl-focus")) {}

RendererBridge::~RendererBridge() {
  // Goes with the extension, whose own handlers the engine may have dropped already.
  if (g_signal_handler_is_connected(extension_, page_created_handler_)) {
    g_signal_handler_disconnect(extension_, page_created_handler_);
  }
  g_signal_handler_disconnect(webkit_script_world_get_default(), window_cleared_handler_);
  g_signal_handler_disconnect(focus_world_.get(), focus_cleared_handler_);
  for (auto& [id, record] : frames_) g_object_weak_unref(G_OBJECT(record.frame), OnFrameGone, this);
  for (auto& [id, record] : pages_) {
    g_signal_handler_disconnect(record.page, record.message_handler);
    g_object_weak_unref(G_OBJECT(record.page), OnPageGone, this);
  }
}

void RendererBridge::OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer self) {
  base::CatchAtBoundary("page-created", Log, [&] {
    auto* bridge = static_cast<RendererBridge*>(self);
    PageRecord& record = bridge->pages_[webkit_web_page_get_id(page)];
    record.page = page;
    record.message_handler = g_signal_connect(page, "user-message-received", G_CALLBACK(OnUserMessage), self);
    g_object_weak_ref(G_OBJECT(page), OnPageGone, self);
    bridge->AskForChannel(page);
  });
}

void RendererBridge::OnPageGone(gpointer self, GObject* page) {
  auto* bridge = static_cast<RendererBridge*>(self);
  // The page's id cannot be asked of an object being finalised; find its record by address.
  std::erase_if(bridge->pages_, [page](const auto& entry) { return G_OBJECT(entry.second.page) == page; });
}

RendererBridge::FrameRecord& RendererBridge::TrackFrame(WebKitWebPage* page, WebKitFrame* frame) {
  auto [found, added] = frames_.try_emplace(webkit_frame_get_id(frame));
  if (added) {
    found->second.page_id = webkit_web_page_get_id(page);
    found->second.frame = frame;
    found->second.main = webkit_frame_is_main_frame(frame);
    g_object_weak_ref(G_OBJECT(frame), OnFrameGone, this);
  }
  return found->second;
}

void RendererBridge::OnFrameGone(gpointer self, GObject* frame) {
  base::CatchAtBoundary("frame gone", Log, [&] {
    auto* bridge = static_cast<RendererBridge*>(self);
    for (const auto& [id, record] : bridge->frames_) {
      if (G_OBJECT(record.frame) == frame) {
        uint64_t frame_id = id;
        bridge->ForgetFrame(frame_id);
        bridge->frames_.erase(frame_id);
        return;
      }
    }
  });
}

// Everything a frame's document left with the bridge goes with that document: waiting callbacks are
// never run, registered functions are never called, and the focus it held is let go.
void RendererBridge::ForgetFrame(uint64_t frame_id) {
  calls_.DropFrame(frame_id);
  queued_calls_.Drop(frame_id);
  // Answers to the old document's calls are dropped when they come; the new document need not wait
  // for them.
  std::erase_if(in_flight_, [frame_id](const auto& entry) { return entry.second == frame_id; });
  in_flight_count_.erase(frame_id);
  page_functions_.DropFrame(frame_id);
  auto record = frames_.find(frame_id);
  if (record == frames_.end()) return;
  record->second.deliver.reset();
  record->second.focus_probe.reset();
  auto page = pages_.find(record->second.page_id);
  if (page != pages_.end() && page->second.focus_claims.erase(frame_id)) PostFocusCheck(page->first);
}

// The engine clears a frame's window object when a new document comes, before any of its script runs.
void RendererBridge::OnWindowObjectCleared(WebKitScriptWorld*, WebKitWebPage* page, WebKitFrame* frame,
                                           gpointer self) {
  base::CatchAtBoundary("window-object-cleared", Log, [&] {
    auto* bridge = static_cast<RendererBridge*>(self);
    FrameRecord& record = bridge->TrackFrame(page, frame);
    bridge->ForgetFrame(webkit_frame_get_id(frame));
    record.generation = ++bridge->last_generation_;
    bridge->InstallInstance(frame);
  });
}

void RendererBridge::InstallInstance(WebKitFrame* frame) {
  uint64_t frame_id = webkit_frame_get_id(frame);
  const FrameRecord& record = frames_.at(frame_id);
  base::GObjectPtr<JSCContext> context(webkit_frame_get_js_context(frame));
  auto bind = [&] { return new FrameBinding{weak_from_this(), record.page_id, frame_id, record.generation}; };
  base::GObjectPtr<JSCValue> call = NewNative<Call>(context.get(), "call", bind());
  base::GObjectPtr<JSCValue> register_ = NewNative<Register>(context.get(), "register", bind());
  base::GObjectPtr<JSCValue> installer(
      jsc_context_evaluate_with_source_uri(context.get(), kInstanceScript, -1, kScriptUri, 1));
  ClearException(context.get());
  if (!installer || !jsc_value_is_function(installer.get())) return;
  base::GObjectPtr<JSCValue> deliver = CallFunction(installer.get(), {call.get(), register_.get()});
  // Looked up again: script ran since.
  auto current = frames_.find(frame_id);
  if (current != frames_.end() && deliver && jsc_value_is_function(deliver.get())) {
    current->second.deliver = std::move(deliver);
  }
}

const RendererBridge::FrameRecord* RendererBridge::CurrentFrame(const FrameBinding& binding) const {
  auto record = frames_.find(binding.frame_id);
  if (record == frames_.end() || record->second.generation != binding.generation) return nullptr;
  return &record->second;
}

void RendererBridge::Call(GPtrArray* arguments, FrameBinding* binding) {
  JSCContext* context = jsc_context_get_current();
  auto argument = [arguments](guint i) { return static_cast<JSCValue*>(g_ptr_array_index(arguments, i)); };
  if (arguments->len < 2 || !jsc_value_is_string(argument(0))) {
    jsc_context_throw(context, kInvalidArguments);
    return;
  }
  std::string params = "{}";
  JSCValue* callback = nullptr;
  if (jsc_value_is_function(argument(1))) {
    callback = argument(1);
  } else if (jsc_value_is_string(argument(1)) && arguments->len >= 3 && jsc_value_is_function(argument(2))) {
    params = ToString(argument(1));
    callback = argument(2);
  } else {
    jsc_context_throw(context, kInvalidArguments);
    return;
  }
  std::string name = ToString(argument(0));
  auto bridge = binding->bridge.lock();
  if (!bridge || !bridge->CallNativeFunction(*binding, name, params, callback)) {
    jsc_context_throw(context, ("Failed to call function " + name + ".").c_str());
  }
}

void RendererBridge::Register(GPtrArray* arguments, FrameBinding* binding) {
  JSCContext* context = jsc_context_get_current();
  auto argument = [arguments](guint i) { return static_cast<JSCValue*>(g_ptr_array_index(arguments, i)); };
  if (arguments->len < 2 || !jsc_value_is_string(argument(0)) || !jsc_value_is_function(argument(1))) {
    jsc_context_throw(context, kInvalidArguments);
    return;
  }
  auto bridge = binding->bridge.lock();
  if (!bridge || !bridge->RegisterPageFunction(*binding, ToString(argument(0)), argument(1))) {
    jsc_context_throw(context, "Failed to register function.");
  }
}

// A native installed for a document that has since gone (another frame kept hold of it) fails: no
// answer could ever reach that document.
bool RendererBridge::CallNativeFunction(const FrameBinding& binding, const std::string& name,
                                        const std::string& params, JSCValue* callback) {
  const FrameRecord* frame = CurrentFrame(binding);
  if (!frame || !frame->deliver || !pages_.count(binding.page_id)) return false;
  WaitingCall waiting{Share(callback), Share(frame->deliver.get())};
  if (!IsValidFunctionName(name)) {
    // No native function has such a name, and the client refuses it unanswered; the page gets the
    // client's answer for a missing function from here instead, on a later turn like any answer.
    std::optional<int32_t> call_id = calls_.Add(binding.frame_id, std::move(waiting));
    if (!call_id) return false;
    PostLocalAnswer(ExecuteJsCallback{*call_id, true, components::CefJSBridge::kFunctionDoesNotExist});
    return true;
  }
  auto in_flight = in_flight_count_.find(binding.frame_id);
  if ((in_flight == in_flight_count_.end() || in_flight->second < kCallsInFlightPerFrame) &&
      queued_calls_.size(binding.frame_id) == 0) {
    return SendCall(binding.page_id, binding.frame_id, name, params, std::move(waiting));
  }
  // Too large a call would fail when its turn came; it fails now, as it would have gone at once.
  std::string frame_bytes;
  if (!AppendFrame(PageMessage(CallCppFunction{name, params, 0}), frame_bytes)) return false;
  return queued_calls_.Push(binding.frame_id, QueuedCall{binding.page_id, name, params, std::move(waiting)});
}

bool RendererBridge::SendCall(uint64_t page_id, uint64_t frame_id, const std::string& name,
                              const std::string& params, WaitingCall waiting) {
  std::optional<int32_t> call_id = calls_.Add(frame_id, std::move(waiting));
  if (!call_id) return false;
  if (!Send(page_id, CallCppFunction{name, params, *call_id})) {
    calls_.Take(*call_id);
    return false;
  }
  in_flight_.emplace(*call_id, frame_id);
  ++in_flight_count_[frame_id];
  return true;
}

void RendererBridge::CallLanded(int32_t call_id) {
  auto landed = in_flight_.find(call_id);
  if (landed == in_flight_.end()) return;
  auto count = in_flight_count_.find(landed->second);
  if (count != in_flight_count_.end() && --count->second == 0) in_flight_count_.erase(count);
  in_flight_.erase(landed);
  SendQueuedCalls();
}

void RendererBridge::SendQueuedCalls() {
  auto has_room = [this](const uint64_t& frame_id) {
    auto count = in_flight_count_.find(frame_id);
    return count == in_flight_count_.end() || count->second < kCallsInFlightPerFrame;
  };
  while (auto next = queued_calls_.Pop(has_room)) {
    auto& [frame_id, call] = *next;
    std::optional<int32_t> call_id = calls_.Add(frame_id, std::move(call.waiting));
    if (!call_id) {
      // Every identifier is taken by a call still waiting; this one cannot be told apart from them.
      continue;
    }
    if (!Send(call.page_id, CallCppFunction{call.name, call.params, *call_id})) {
      // The page is gone, or the client has left its channel unread: the caller hears so, as a caller
      // whose call failed at once would have.
      PostLocalAnswer(ExecuteJsCallback{*call_id, true, kCallFailed});
      continue;
    }
    in_flight_.emplace(*call_id, frame_id);
    ++in_flight_count_[frame_id];
  }
}

void RendererBridge::PostLocalAnswer(ExecuteJsCallback answer) {
  PostLater(weak_from_this(), [answer = std::move(answer)](RendererBridge& self) { self.DeliverNativeResult(answer); });
}

bool RendererBridge::RegisterPageFunction(const FrameBinding& binding, const std::string& name,
                                          JSCValue* function) {
  return CurrentFrame(binding) && page_functions_.Add(name, binding.frame_id, Share(function));
}

bool RendererBridge::DeliverNativeResult(const ExecuteJsCallback& answer) {
  // Taken before the callback runs: the callback may call again, or navigate its own frame away.
  std::optional<WaitingCall> call = calls_.Take(answer.call_id);
  // The frame's waiting calls go before any the callback makes.
  CallLanded(answer.call_id);
  if (!call) return false;
  JSCContext* context = jsc_value_get_context(call->deliver.get());
  base::GObjectPtr<JSCValue> error(jsc_value_new_boolean(context, answer.has_error));
  base::GObjectPtr<JSCValue> text = NewString(context, answer.result);
  CallFunction(call->deliver.get(), {call->callback.get(), error.get(), text.get()});
  return true;
}

// The client names the frame by the identifier it was given, or a negative number for the main frame.
// False when that frame is not one of the page's (any more).
bool RendererBridge::CallPageFunction(WebKitWebPage* page, const CallJsFunction& call) {
  uint64_t page_id = webkit_web_page_get_id(page);
  auto frame = std::find_if(frames_.begin(), frames_.end(), [&](const auto& entry) {
    return entry.second.page_id == page_id &&
           (call.frame_id < 0 ? entry.second.main : entry.first == static_cast<uint64_t>(call.frame_id));
  });
  if (frame == frames_.end()) return false;
  uint64_t target = frame->first;
  const base::GObjectPtr<JSCValue>* registered = page_functions_.Find(call.function_name, target);
  // Nothing registered under the name: the frame never offered it, which is no fault of the message.
  if (!registered) return true;
  // Held here: the page function may unregister itself by navigating its frame away.
  base::GObjectPtr<JSCValue> function = Share(registered->get());
  JSCContext* context = jsc_value_get_context(function.get());
  base::GObjectPtr<JSCValue> parsed = ParseJson(context, call.params);
  base::GObjectPtr<JSCValue> returned = CallFunction(function.get(), {parsed.get()});
  if (!returned || !jsc_value_is_object(returned.get())) return true;
  base::GObjectPtr<JSCValue> stringify = JsonFunction(context, "stringify");
  if (!stringify) return true;
  base::GObjectPtr<JSCValue> text = CallFunction(stringify.get(), {returned.get()});
  if (!text || !jsc_value_is_string(text.get())) return true;
  Send(page_id, ExecuteCppCallback{ToString(text.get()), call.callback_id});
  return true;
}

// The client answers a call as the reply to the call's own message, which the engine routes to this
// process or nowhere: an identifier from a process that has since died cannot meet a call of its
// successor, whose identifiers start again from zero. An answer sent as a message of its own is
// taken too.
void RendererBridge::OnCallAnswered(GObject* page, GAsyncResult* result, gpointer data) {
  std::unique_ptr<CallAsked> asked(static_cast<CallAsked*>(data));
  GError* error = nullptr;
  base::GObjectPtr<WebKitUserMessage> reply(
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, &error));
  if (!reply) {
    // No answer: the client had nobody to run the call, or it gave up on it. The call keeps waiting
    // until its frame's document goes, as one whose function never reports; its frame may send
    // another in its place.
    g_error_free(error);
    base::CatchAtBoundary("call unanswered", Log, [&] {
      if (auto self = asked->bridge.lock()) self->CallLanded(asked->call_id);
    });
    return;
  }
  // Only the client's offer of a channel hands over a descriptor; any other is closed at once.
  CloseDescriptors(reply.get());
  base::CatchAtBoundary("answer from the client", Log, [&] {
    if (auto self = asked->bridge.lock()) {
      self->Receive(WEBKIT_WEB_PAGE(page),
                    DecodeFromClient(webkit_user_message_get_name(reply.get()),
                                     webkit_user_message_get_parameters(reply.get())),
                    Arrival::kReply);
    }
  });
}

gboolean RendererBridge::OnUserMessage(WebKitWebPage* page, WebKitUserMessage* message, gpointer self) {
  CloseDescriptors(message);
  return base::CatchAtBoundary("message from the client", Log, gboolean{FALSE}, [&]() -> gboolean {
    return static_cast<RendererBridge*>(self)->Receive(
        page, DecodeFromClient(webkit_user_message_get_name(message), webkit_user_message_get_parameters(message)),
        Arrival::kUserMessage);
  });
}

// A message that does not decode, or names a call or a frame this process does not have, is dropped
// with one log line.
bool RendererBridge::Receive(WebKitWebPage* page, const Decoded<ClientMessage>& decoded, Arrival arrival) {
  if (!decoded.message) {
    LogDropped(decoded.refusal);
    return false;
  }
  struct {
    RendererBridge* self;
    WebKitWebPage* page;
    Arrival arrival;
    bool operator()(const ExecuteJsCallback& answer) const {
      if (self->DeliverNativeResult(answer)) return true;
      LogDropped(std::string(answer.kName) + ": call id " + std::to_string(answer.call_id) +
                 " is not waiting (never issued, answered, or its frame is gone)");
      return false;
    }
    bool operator()(const CallJsFunction& call) const {
      if (self->CallPageFunction(page, call)) return true;
      LogDropped(std::string(call.kName) + ": frame " + std::to_string(call.frame_id) + " is not in the page");
      return false;
    }
    bool operator()(const ChannelOffer& offer) const {
      // Taken only as the answer to this process's own request (OnChannelOffer).
      LogDropped(std::string(offer.kName) + ": not asked for");
      return false;
    }
    bool operator()(const ChannelInUse& in_use) const { return self->StartChannelReading(page, in_use, arrival); }
  } dispatch{this, page, arrival};
  return std::visit(dispatch, *decoded.message);
}

// Asked once per page, before any of its documents has script: whatever the page sends meanwhile waits
// for the answer.
void RendererBridge::AskForChannel(WebKitWebPage* page) {
  webkit_web_page_send_message_to_view(page, NewUserMessage(PageMessage(OpenChannel{})), nullptr, OnChannelOffer,
                                       new ChannelAsk{weak_from_this(), webkit_web_page_get_id(page)});
}

void RendererBridge::OnChannelOffer(GObject* page, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ChannelAsk> asked(static_cast<ChannelAsk*>(data));
  GError* error = nullptr;
  base::GObjectPtr<WebKitUserMessage> offer(
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, &error));
  std::string failure = error ? std::string("no answer to the channel request: ") + error->message : "";
  if (error) g_error_free(error);
  base::CatchAtBoundary("channel offer", Log, [&] {
    auto self = asked->bridge.lock();
    if (!self) return;
    if (!offer) return self->UseUserMessages(asked->page_id, failure);
    self->TakeChannel(asked->page_id, offer.get());
  });
}

// The descriptor is taken only from the client's answer to this page's own request, and only when it
// is a local stream socket: anything else is closed with the answer.
void RendererBridge::TakeChannel(uint64_t page_id, WebKitUserMessage* offer) {
  auto page = pages_.find(page_id);
  if (page == pages_.end() || page->second.route != Route::kAsking) return;
  Decoded<ClientMessage> decoded =
      DecodeFromClient(webkit_user_message_get_name(offer), webkit_user_message_get_parameters(offer));
  const auto* offered = decoded.message ? std::get_if<ChannelOffer>(&*decoded.message) : nullptr;
  if (!offered) return UseUserMessages(page_id, "the answer to the channel request is no offer: " + decoded.refusal);
  GUnixFDList* descriptors = webkit_user_message_get_fd_list(offer);
  if (!descriptors || g_unix_fd_list_get_length(descriptors) == 0) {
    return UseUserMessages(page_id, "the client offered no channel");
  }
  base::ScopedFd end(g_unix_fd_list_get_length(descriptors) == 1 ? g_unix_fd_list_get(descriptors, 0, nullptr) : -1);
  if (!PageChannel::IsChannelSocket(end.get())) {
    return UseUserMessages(page_id, "the channel offered is not one local stream socket");
  }
  PageRecord& record = page->second;
  record.channel = std::make_unique<PageChannel>(
      std::move(end),
      PageChannel::Handlers{
          .on_frame =
              [this, page_id](std::string_view payload) {
                auto found = pages_.find(page_id);
                if (found != pages_.end()) Receive(found->second.page, DecodeFromClient(payload), Arrival::kChannel);
              },
          .on_closed = [this, page_id](const std::string& why) { UseUserMessages(page_id, "channel closed: " + why); },
      },
      /*read_now=*/false);
  record.channel_id = offered->channel_id;
  record.route = Route::kChannel;
  record.channel->Send(PageMessage(ChannelReady{offered->channel_id}));
  for (const PageMessage& message : std::exchange(record.held, {})) record.channel->Send(message);
}

// The client's last user message before it speaks on the channel: from here on the channel is read, so
// nothing it sent the other way is overtaken.
bool RendererBridge::StartChannelReading(WebKitWebPage* page, const ChannelInUse& in_use, Arrival arrival) {
  auto record = pages_.find(webkit_web_page_get_id(page));
  if (arrival != Arrival::kUserMessage || record == pages_.end() || record->second.route != Route::kChannel ||
      record->second.channel_id != in_use.channel_id || record->second.channel->is_reading()) {
    LogDropped(std::string(in_use.kName) + ": not for the channel this page is waiting to read");
    return false;
  }
  record->second.channel->StartReading();
  return true;
}

void RendererBridge::UseUserMessages(uint64_t page_id, const std::string& why) {
  auto page = pages_.find(page_id);
  if (page == pages_.end()) return;
  PageRecord& record = page->second;
  Log("page " + std::to_string(page_id) + ": " + why + "; its messages go as user messages");
  record.channel.reset();
  record.route = Route::kUserMessages;
  for (const PageMessage& message : std::exchange(record.held, {})) SendUserMessage(record.page, message);
}

// Focus is followed in a world of the bridge's own, per frame; which frame's document holds the focus
// is settled for the whole page once the engine has finished moving it, so a move between two frames
// reports one change, not a blur and a focus.
void RendererBridge::OnFocusWorldCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                                         gpointer self) {
  base::CatchAtBoundary("focus world cleared", Log, [&] {
    static_cast<RendererBridge*>(self)->InstallFocusProbe(world, page, frame);
  });
}

void RendererBridge::InstallFocusProbe(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame) {
  uint64_t frame_id = webkit_frame_get_id(frame);
  FrameRecord& record = TrackFrame(page, frame);
  record.focus_probe.reset();
  base::GObjectPtr<JSCContext> context(webkit_frame_get_js_context_for_script_world(frame, world));
  base::GObjectPtr<JSCValue> nudge = NewNative<OnFocusNudge>(context.get(), "nudge",
                                   new FrameBinding{weak_from_this(), record.page_id, frame_id, 0});
  base::GObjectPtr<JSCValue> installer(
      jsc_context_evaluate_with_source_uri(context.get(), kFocusProbeScript, -1, kFocusScriptUri, 1));
  ClearException(context.get());
  if (!installer || !jsc_value_is_function(installer.get())) return;
  base::GObjectPtr<JSCValue> probe = CallFunction(installer.get(), {nudge.get()});
  auto current = frames_.find(frame_id);
  if (current != frames_.end() && probe && jsc_value_is_function(probe.get())) {
    current->second.focus_probe = std::move(probe);
  }
}

void RendererBridge::OnFocusNudge(GPtrArray*, FrameBinding* binding) {
  auto bridge = binding->bridge.lock();
  if (!bridge) return;
  auto page = bridge->pages_.find(binding->page_id);
  if (page == bridge->pages_.end()) return;
  page->second.focus_changed_frames.insert(binding->frame_id);
  bridge->PostFocusCheck(binding->page_id);
}

void RendererBridge::PostFocusCheck(uint64_t page_id) {
  auto page = pages_.find(page_id);
  if (page == pages_.end() || page->second.focus_check_posted) return;
  page->second.focus_check_posted = true;
  PostLater(weak_from_this(), [page_id](RendererBridge& self) { self.CheckFocus(page_id); });
}

void RendererBridge::CheckFocus(uint64_t page_id) {
  auto page = pages_.find(page_id);
  if (page == pages_.end()) return;
  page->second.focus_check_posted = false;
  std::set<uint64_t> changed = std::move(page->second.focus_changed_frames);
  page->second.focus_changed_frames.clear();
  for (uint64_t frame_id : changed) {
    auto frame = frames_.find(frame_id);
    if (frame == frames_.end() || !frame->second.focus_probe) continue;
    base::GObjectPtr<JSCValue> probe = Share(frame->second.focus_probe.get());
    base::GObjectPtr<JSCValue> claim = CallFunction(probe.get(), {});
    // The probe runs script; the page may have gone meanwhile.
    page = pages_.find(page_id);
    if (page == pages_.end()) return;
    int value = claim && jsc_value_is_number(claim.get()) ? jsc_value_to_int32(claim.get()) : -1;
    if (value < 0) {
      page->second.focus_claims.erase(frame_id);
    } else {
      page->second.focus_claims[frame_id] = value == 1;
    }
  }
  bool editable = false;
  for (const auto& [frame_id, claim] : page->second.focus_claims) editable = editable || claim;
  if (editable == page->second.editable) return;
  page->second.editable = editable;
  Send(page_id, FocusedNodeChanged{editable});
}

// Every message goes to the client through the page, whichever of its frames it came from.
bool RendererBridge::Send(uint64_t page_id, const PageMessage& message) {
  auto page = pages_.find(page_id);
  if (page == pages_.end()) return false;
  PageRecord& record = page->second;
  if (record.route == Route::kChannel) return record.channel->Send(message);
  // The same limit on every route, so a page's call does not succeed or fail by the way it travels.
  std::string frame;
  if (!AppendFrame(message, frame)) return false;
  if (record.route == Route::kAsking) {
    record.held.push_back(message);
  } else {
    SendUserMessage(record.page, message);
  }
  return true;
}

void RendererBridge::SendUserMessage(WebKitWebPage* page, const PageMessage& message) {
  WebKitUserMessage* user_message = NewUserMessage(message);
  if (const auto* call = std::get_if<CallCppFunction>(&message)) {
    webkit_web_page_send_message_to_view(page, user_message, nullptr, OnCallAnswered,
                                         new CallAsked{weak_from_this(), call->call_id});
  } else {
    webkit_web_page_send_message_to_view(page, user_message, nullptr, nullptr, nullptr);
  }
}

}  // namespace bridge
