#pragma once

#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace bridge {

// The messages between a page's web process and the client, one type each. Every one has one encoding
// (Encode) and one checked decoding (Decode, reached through DecodeFromPage and DecodeFromClient): a
// decoded message holds fields of the right types, in range, so a receiver takes them as they are.
// Strings are UTF-8. Names are compared exactly, case and length included.
//
// The web process is not trusted: whatever it sends is checked here before the client acts on it. The
// client is trusted by the web process, but a message reaching a page is checked the same way, as the
// engine would deliver whatever a bug in the client made.

// A function name a page may call or register; longer ones are refused on both sides.
inline constexpr size_t kMaxFunctionNameLength = 256;
bool IsValidFunctionName(std::string_view name);

// web process -> client: a page calls a native function. `call_id` is the web process's own,
// non-negative, and comes back in the answer.
struct CallCppFunction {
  static constexpr char kName[] = "CallCppFunction";
  std::string function_name;
  std::string params;  // JSON text as the page produced it
  int32_t call_id = 0;
  bool operator==(const CallCppFunction&) const = default;
};

// client -> web process: the answer to CallCppFunction.
struct ExecuteJsCallback {
  static constexpr char kName[] = "ExecuteJsCallback";
  int32_t call_id = 0;
  bool has_error = false;
  std::string result;  // JSON text
  bool operator==(const ExecuteJsCallback&) const = default;
};

// client -> web process: native code calls a function a page registered.
struct CallJsFunction {
  static constexpr char kName[] = "CallJsFunction";
  std::string function_name;
  std::string params;  // JSON text
  int32_t callback_id = 0;  // the client's own, non-negative
  int32_t frame_id = -1;    // negative for the main frame
  bool operator==(const CallJsFunction&) const = default;
};

// web process -> client: what a page function returned for CallJsFunction.
struct ExecuteCppCallback {
  static constexpr char kName[] = "ExecuteCppCallback";
  std::string result;  // JSON text
  int32_t callback_id = 0;
  bool operator==(const ExecuteCppCallback&) const = default;
};

// web process -> client: whether the focused node takes typed text.
struct FocusedNodeChanged {
  static constexpr char kName[] = "FocusedNodeChanged";
  bool editable = false;
  bool operator==(const FocusedNodeChanged&) const = default;
};

using PageMessage = std::variant<CallCppFunction, ExecuteCppCallback, FocusedNodeChanged>;
using ClientMessage = std::variant<ExecuteJsCallback, CallJsFunction>;

// The arguments as a floating GVariant tuple. A string that is not valid UTF-8, or holds a NUL,
// travels with U+FFFD in place of each offending sequence, since a GVariant string cannot carry either.
GVariant* Encode(const CallCppFunction& message);
GVariant* Encode(const ExecuteJsCallback& message);
GVariant* Encode(const CallJsFunction& message);
GVariant* Encode(const ExecuteCppCallback& message);
GVariant* Encode(const FocusedNodeChanged& message);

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

}  // namespace bridge
