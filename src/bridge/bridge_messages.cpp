#include "bridge/bridge_messages.h"

#include <algorithm>
#include <type_traits>

#include "base/string_convert.h"

namespace bridge {
namespace {

// Names and type strings come from the other process; a log keeps a bounded, plain form of them.
std::string Printable(std::string_view text) {
  constexpr size_t kMaxShown = 64;
  std::string shown(text.substr(0, kMaxShown));
  for (char& c : shown) {
    if (!g_ascii_isalnum(c) && c != '_' && c != '(' && c != ')') c = '?';
  }
  return text.size() > kMaxShown ? shown + "..." : shown;
}

GVariant* StringVariant(const std::string& text) {
  const char* end = nullptr;
  if (g_utf8_validate_len(text.data(), text.size(), &end)) return g_variant_new_string(text.c_str());
  // Lossy decoding turns a NUL into U+0000, which a GVariant string cannot hold either.
  std::u16string wide = base::Utf8ToUtf16Lossy(text);
  std::replace(wide.begin(), wide.end(), u'\0', u'\uFFFD');
  return g_variant_new_string(base::Utf16ToUtf8(wide).c_str());
}

// The children of a tuple whose type has been checked, in order.
class TupleReader {
 public:
  explicit TupleReader(GVariant* tuple) : tuple_(tuple) {}

  std::string String() {
    GVariant* child = g_variant_get_child_value(tuple_, next_++);
    gsize length = 0;
    const char* text = g_variant_get_string(child, &length);
    std::string value(text, length);
    g_variant_unref(child);
    return value;
  }
  int32_t Int() {
    GVariant* child = g_variant_get_child_value(tuple_, next_++);
    int32_t value = g_variant_get_int32(child);
    g_variant_unref(child);
    return value;
  }
  bool Bool() {
    GVariant* child = g_variant_get_child_value(tuple_, next_++);
    bool value = g_variant_get_boolean(child);
    g_variant_unref(child);
    return value;
  }

 private:
  GVariant* tuple_;
  gsize next_ = 0;
};

// Null when the arguments have exactly the types `signature` lists, in order; else why not.
std::optional<std::string> WrongArguments(GVariant* parameters, const char* signature) {
  if (!parameters) return std::string("no arguments");
  if (g_variant_is_of_type(parameters, G_VARIANT_TYPE(signature))) return std::nullopt;
  return "arguments " + Printable(g_variant_get_type_string(parameters)) + " instead of " + signature;
}

template <typename Message>
std::optional<Message> Decode(GVariant* parameters, std::string* refusal);

template <>
std::optional<CallCppFunction> Decode(GVariant* parameters, std::string* refusal) {
  if (auto wrong = WrongArguments(parameters, "(ssi)")) return *refusal = *wrong, std::nullopt;
  TupleReader read(parameters);
  CallCppFunction message{read.String(), read.String(), read.Int()};
  if (!IsValidFunctionName(message.function_name)) return *refusal = "bad function name", std::nullopt;
  if (message.call_id < 0) return *refusal = "negative call id", std::nullopt;
  return message;
}

template <>
std::optional<ExecuteJsCallback> Decode(GVariant* parameters, std::string* refusal) {
  if (auto wrong = WrongArguments(parameters, "(ibs)")) return *refusal = *wrong, std::nullopt;
  TupleReader read(parameters);
  ExecuteJsCallback message{read.Int(), read.Bool(), read.String()};
  if (message.call_id < 0) return *refusal = "negative call id", std::nullopt;
  return message;
}

template <>
std::optional<CallJsFunction> Decode(GVariant* parameters, std::string* refusal) {
  if (auto wrong = WrongArguments(parameters, "(ssii)")) return *refusal = *wrong, std::nullopt;
  TupleReader read(parameters);
  CallJsFunction message{read.String(), read.String(), read.Int(), read.Int()};
  if (!IsValidFunctionName(message.function_name)) return *refusal = "bad function name", std::nullopt;
  if (message.callback_id < 0) return *refusal = "negative callback id", std::nullopt;
  return message;
}

template <>
std::optional<ExecuteCppCallback> Decode(GVariant* parameters, std::string* refusal) {
  if (auto wrong = WrongArguments(parameters, "(si)")) return *refusal = *wrong, std::nullopt;
  TupleReader read(parameters);
  ExecuteCppCallback message{read.String(), read.Int()};
  if (message.callback_id < 0) return *refusal = "negative callback id", std::nullopt;
  return message;
}

template <>
std::optional<FocusedNodeChanged> Decode(GVariant* parameters, std::string* refusal) {
  if (auto wrong = WrongArguments(parameters, "(b)")) return *refusal = *wrong, std::nullopt;
  TupleReader read(parameters);
  return FocusedNodeChanged{read.Bool()};
}

// Tries the alternatives of `Messages` in order for the one named `name`.
template <typename Messages, size_t Index = 0>
Decoded<Messages> DecodeNamed(std::string_view name, GVariant* parameters) {
  if constexpr (Index == std::variant_size_v<Messages>) {
    return {std::nullopt, "unknown message " + Printable(name)};
  } else {
    using Message = std::variant_alternative_t<Index, Messages>;
    if (name != Message::kName) return DecodeNamed<Messages, Index + 1>(name, parameters);
    std::string refusal;
    if (auto message = Decode<Message>(parameters, &refusal)) return {Messages(std::move(*message)), {}};
    return {std::nullopt, std::string(Message::kName) + ": " + refusal};
  }
}

template <typename Messages>
Decoded<Messages> DecodeAny(const char* name, GVariant* parameters) {
  if (!name || !*name) return {std::nullopt, "message without a name"};
  return DecodeNamed<Messages>(name, parameters);
}

}  // namespace

bool IsValidFunctionName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxFunctionNameLength;
}

GVariant* Encode(const CallCppFunction& message) {
  return g_variant_new("(@s@si)", StringVariant(message.function_name), StringVariant(message.params),
                       message.call_id);
}

GVariant* Encode(const ExecuteJsCallback& message) {
  return g_variant_new("(ib@s)", message.call_id, static_cast<gboolean>(message.has_error),
                       StringVariant(message.result));
}

GVariant* Encode(const CallJsFunction& message) {
  return g_variant_new("(@s@sii)", StringVariant(message.function_name), StringVariant(message.params),
                       message.callback_id, message.frame_id);
}

GVariant* Encode(const ExecuteCppCallback& message) {
  return g_variant_new("(@si)", StringVariant(message.result), message.callback_id);
}

GVariant* Encode(const FocusedNodeChanged& message) {
  return g_variant_new("(b)", static_cast<gboolean>(message.editable));
}

Decoded<PageMessage> DecodeFromPage(const char* name, GVariant* parameters) {
  return DecodeAny<PageMessage>(name, parameters);
}

Decoded<ClientMessage> DecodeFromClient(const char* name, GVariant* parameters) {
  return DecodeAny<ClientMessage>(name, parameters);
}

}  // namespace bridge
