#pragma once

#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

namespace bridge {

// The messages between a page's web process and the client, one type each, its fields listed once
// (Fields). Each has two encodings, one for each way a message travels: as the engine's user message
// (Encode, a GVariant tuple under the message's name) and on the page's own channel (AppendEncoded,
// plain bytes). Each encoding has one checked decoding (DecodeFromPage and DecodeFromClient), and both
// apply the same checks: a decoded message holds fields of the right types, in range, so a receiver
// takes them as they are. Strings are UTF-8. Names are compared exactly, case and length included.
//
// The web process is not trusted: whatever it sends is checked here before the client acts on it. The
// client is trusted by the web process, but a message reaching a page is checked the same way, as the
// engine would deliver whatever a bug in the client made.

// A function name a page may call or register; longer ones are refused on both sides.
inline constexpr size_t kMaxFunctionNameLength = 256;
bool IsValidFunctionName(std::string_view name);

// A frame's calls on their way to the client at once. The web process keeps the frame's further calls
// and sends them as answers come, in turns with the waiting calls of its other frames: a frame that
// calls in a loop keeps only this many in the client's queue, and the page's own frame never waits
// behind all of them.
inline constexpr size_t kCallsInFlightPerFrame = 4;

// web process -> client: a page calls a native function. `call_id` is the web process's own,
// non-negative, and comes back in the answer.
struct CallCppFunction {
  static constexpr char kName[] = "CallCppFunction";
  std::string function_name;
  std::string params;  // JSON text as the page produced it
  int32_t call_id = 0;
  bool operator==(const CallCppFunction&) const = default;
  auto Fields() { return std::tie(function_name, params, call_id); }
  auto Fields() const { return std::tie(function_name, params, call_id); }
};

// client -> web process: the answer to CallCppFunction.
struct ExecuteJsCallback {
  static constexpr char kName[] = "ExecuteJsCallback";
  int32_t call_id = 0;
  bool has_error = false;
  std::string result;  // JSON text
  bool operator==(const ExecuteJsCallback&) const = default;
  auto Fields() { return std::tie(call_id, has_error, result); }
  auto Fields() const { return std::tie(call_id, has_error, result); }
};

// client -> web process: native code calls a function a page registered.
struct CallJsFunction {
  static constexpr char kName[] = "CallJsFunction";
  std::string function_name;
  std::string params;  // JSON text
  int32_t callback_id = 0;  // the client's own, non-negative
  int32_t frame_id = -1;    // negative for the main frame
  bool operator==(const CallJsFunction&) const = default;
  auto Fields() { return std::tie(function_name, params, callback_id, frame_id); }
  auto Fields() const { return std::tie(function_name, params, callback_id, frame_id); }
};

// web process -> client: what a page function returned for CallJsFunction.
struct ExecuteCppCallback {
  static constexpr char kName[] = "ExecuteCppCallback";
  std::string result;  // JSON text
  int32_t callback_id = 0;
  bool operator==(const ExecuteCppCallback&) const = default;
  auto Fields() { return std::tie(result, callback_id); }
  auto Fields() const { return std::tie(result, callback_id); }
};

// web process -> client: whether the focused node takes typed text.
struct FocusedNodeChanged {
  static constexpr char kName[] = "FocusedNodeChanged";
  bool editable = false;
  bool operator==(const FocusedNodeChanged&) const = default;
  auto Fields() { return std::tie(editable); }
  auto Fields() const { return std::tie(editable); }
};

// The page's own channel (bridge/page_channel.h). A web process asks for it once per page; until both
// ends have said they use it, messages go as the engine's user messages, and they do again should it
// close. The four messages below fix the point where each direction changes over, so that nothing sent
// one way overtakes what was sent the other way before it.

// web process -> client, as a user message: asks for a channel. From here until the offer is answered
// the web process sends nothing more.
struct OpenChannel {
  static constexpr char kName[] = "OpenChannel";
  bool operator==(const OpenChannel&) const = default;
  std::tuple<> Fields() const { return {}; }
};

// client -> web process, the reply to OpenChannel: the web process's end of a new channel in the
// reply's descriptor list, or no descriptor when the client keeps to user messages.
struct ChannelOffer {
  static constexpr char kName[] = "ChannelOffer";
  uint32_t channel_id = 0;
  bool operator==(const ChannelOffer&) const = default;
  auto Fields() { return std::tie(channel_id); }
  auto Fields() const { return std::tie(channel_id); }
};

// web process -> client, the first message on the channel: the web process took its end and sends
// everything else on it from now on.
struct ChannelReady {
  static constexpr char kName[] = "ChannelReady";
  uint32_t channel_id = 0;
  bool operator==(const ChannelReady&) const = default;
  auto Fields() { return std::tie(channel_id); }
  auto Fields() const { return std::tie(channel_id); }
};

// client -> web process, as a user message: the last the client sends that way; what follows comes on
// the channel, which the web process reads from here on.
struct ChannelInUse {
  static constexpr char kName[] = "ChannelInUse";
  uint32_t channel_id = 0;
  bool operator==(const ChannelInUse&) const = default;
  auto Fields() { return std::tie(channel_id); }
  auto Fields() const { return std::tie(channel_id); }
};

using PageMessage = std::variant<CallCppFunction, ExecuteCppCallback, FocusedNodeChanged, OpenChannel, ChannelReady>;
using ClientMessage = std::variant<ExecuteJsCallback, CallJsFunction, ChannelOffer, ChannelInUse>;

// The arguments as a floating GVariant tuple. A string that is not valid UTF-8, or holds a NUL,
// travels with U+FFFD in place of each offending sequence, since a GVariant string cannot carry either.
// A decoder refuses such a string.
GVariant* Encode(const CallCppFunction& message);
GVariant* Encode(const ExecuteJsCallback& message);
GVariant* Encode(const CallJsFunction& message);
GVariant* Encode(const ExecuteCppCallback& message);
GVariant* Encode(const FocusedNodeChanged& message);
GVariant* Encode(const OpenChannel& message);
GVariant* Encode(const ChannelOffer& message);
GVariant* Encode(const ChannelReady& message);
GVariant* Encode(const ChannelInUse& message);

template <typename Message>
const char* NameOf(const Message&) {
  return Message::kName;
}

// A message decoded, or why it was refused. The reason names the message (or says it had no name or
// an unknown one) and what was wrong, never the text of its string arguments, which may carry page
// data; it is fit for a log.
template <typename Messages>
struct Decoded {
  std::optional<Messages> message;
  std::string refusal;
};

// `name` may be null and `parameters` may be null, as the engine hands them over.
Decoded<PageMessage> DecodeFromPage(const char* name, GVariant* parameters);
Decoded<ClientMessage> DecodeFromClient(const char* name, GVariant* parameters);

// The channel's encoding: one byte for the message's place in its set (PageMessage or ClientMessage),
// then its fields in order: integers as 4 bytes, little-endian; a flag as one byte, 0 or 1; a string
// as its 4-byte length and its bytes, with the replacements Encode makes, so a text arrives the same
// whichever way it travels. Appended to `out`.
void AppendEncoded(const PageMessage& message, std::string& out);
void AppendEncoded(const ClientMessage& message, std::string& out);
Decoded<PageMessage> DecodeFromPage(std::string_view encoded);
Decoded<ClientMessage> DecodeFromClient(std::string_view encoded);

}  // namespace bridge
