/*
 * Builds both wire forms of every bridge message from its Fields() tuple, so each field list
 * drives encoding and decoding alike. For user messages, EncodeFields turns each field into a
 * GVariant child, and Decode reads them back only after the whole tuple has matched a signature
 * made from the field types. On the channel, AppendBytes writes the variant index as a kind byte
 * and then the fields, and DecodeAt reads them back through ByteReader. Both decoders end in
 * Checked, whose per-type Problem rules are the one place where ranges and names are checked.
 */
#include "bridge/bridge_messages.h"

#include <algorithm>
#include <type_traits>

#include "base/string_convert.h"

namespace bridge {
namespace {

// Names and type strings come from the other process; a log keeps a bounded, plain form of them.
std::string Printable(std::string_view text) {
  // Caps the shown text at 64 bytes and turns everything but ASCII letters, digits, '_' and
  // parentheses into '?'. A 70-byte name shows as 64 characters plus "...", and a type string such
  // as "(sib)" shows unchanged.
  constexpr size_t kMaxShown = 64;
  std::string shown(text.substr(0, kMaxShown));
  for (char& c : shown) {
    if (!g_ascii_isalnum(c) && c != '_' && c != '(' && c != ')') c = '?';
  }
  return text.size() > kMaxShown ? shown + "..." : shown;
}

// What either encoding carries of `text`: the text itself, or with U+FFFD for each sequence that is
// not UTF-8, and for each NUL, which a GVariant string cannot hold.
bool IsCarriedAsIs(std::string_view text) { return g_utf8_validate_len(text.data(), text.size(), nullptr); }

// Going through UTF-16 lossily replaces each invalid sequence with U+FFFD, so only the NUL case is
// left to handle here.
std::string Carried(const std::string& text) {
  // Lossy decoding turns a NUL into U+0000, which a GVariant string cannot hold either.
  std::u16string wide = base::Utf8ToUtf16Lossy(text);
  std::replace(wide.begin(), wide.end(), u'\0', u'\uFFFD');
  return base::Utf16ToUtf8(wide);
}

// The checks both decodings make once the fields are read; why a message is refused, or nothing.
template <typename Message>
std::optional<std::string> Problem(const Message&) {
  // Overload resolution prefers an exact non-template Problem below, so only the messages without
  // rules (focus and channel messages) reach this one and always pass.
  return std::nullopt;
}
std::optional<std::string> Problem(const CallCppFunction& message) {
  if (!IsValidFunctionName(message.function_name)) return "bad function name";
  if (message.call_id < 0) return "negative call id";
  return std::nullopt;
}
std::optional<std::string> Problem(const ExecuteJsCallback& message) {
  if (message.call_id < 0) return "negative call id";
  return std::nullopt;
}
std::optional<std::string> Problem(const CallJsFunction& message) {
  if (!IsValidFunctionName(message.function_name)) return "bad function name";
  if (message.callback_id < 0) return "negative callback id";
  return std::nullopt;
}
std::optional<std::string> Problem(const ExecuteCppCallback& message) {
  if (message.callback_id < 0) return "negative callback id";
  return std::nullopt;
}

template <typename Message>
std::optional<Message> Checked(Message message, std::string* refusal) {
  // The comma expression stores the reason and returns an empty optional in one statement, so
  // `refusal` must point to a string.
  if (auto problem = Problem(message)) return *refusal = *problem, std::nullopt;
  return message;
}

// ---- As user messages: a GVariant tuple, one child a field, typed as below.

template <typename Field>
constexpr char kTypeOf = 0;
// GVariant type letters for each field type: for example, CallCppFunction's fields give the
// signature "(ssi)", and OpenChannel's none give "()".
template <>
constexpr char kTypeOf<std::string> = 's';
template <>
constexpr char kTypeOf<int32_t> = 'i';
template <>
constexpr char kTypeOf<uint32_t> = 'u';
template <>
constexpr char kTypeOf<bool> = 'b';

template <typename Message>
const std::string& SignatureOf() {
  // Built once per message type from a default-constructed message; only the field types matter,
  // not their values.
  static const std::string signature = std::apply(
      [](const auto&... fields) { return std::string("(") + std::string{kTypeOf<std::decay_t<decltype(fields)>>...} + ")"; },
      Message().Fields());
  return signature;
}

GVariant* ToVariant(const std::string& text) {
  // The temporary from Carried lives until the end of the full expression, and
  // g_variant_new_string copies the text before then.
  return g_variant_new_string(IsCarriedAsIs(text) ? text.c_str() : Carried(text).c_str());
}
GVariant* ToVariant(int32_t value) { return g_variant_new_int32(value); }
GVariant* ToVariant(uint32_t value) { return g_variant_new_uint32(value); }
GVariant* ToVariant(bool value) { return g_variant_new_boolean(value); }

template <typename Message>
GVariant* EncodeFields(const Message& message) {
  return std::apply(
      [](const auto&... fields) {
        // The trailing null keeps the array non-empty for a message with no fields; only
        // sizeof...(fields) children are passed, so OpenChannel becomes an empty tuple.
        GVariant* children[] = {ToVariant(fields)..., nullptr};
        return g_variant_new_tuple(children, sizeof...(fields));
      },
      message.Fields());
}

void FromVariant(GVariant* child, std::string& text) {
  gsize length = 0;
  const char* value = g_variant_get_string(child, &length);
  text.assign(value, length);
}
void FromVariant(GVariant* child, int32_t& value) { value = g_variant_get_int32(child); }
void FromVariant(GVariant* child, uint32_t& value) { value = g_variant_get_uint32(child); }
void FromVariant(GVariant* child, bool& value) { value = g_variant_get_boolean(child); }

// Null when the arguments have exactly the types `signature` lists, in order; else why not.
std::optional<std::string> WrongArguments(GVariant* parameters, const std::string& signature) {
  if (!parameters) return std::string("no arguments");
  // An exact type match fixes the number of children and their types, so Decode's indexed reads
  // below never go out of range or read the wrong type.
  if (g_variant_is_of_type(parameters, G_VARIANT_TYPE(signature.c_str()))) return std::nullopt;
  return "arguments " + Printable(g_variant_get_type_string(parameters)) + " instead of " + signature;
}

template <typename Message>
std::optional<Message> Decode(GVariant* parameters, std::string* refusal) {
  if (auto wrong = WrongArguments(parameters, SignatureOf<Message>())) return *refusal = *wrong, std::nullopt;
  Message message;
  gsize next = 0;
  std::apply(
      [&](auto&... fields) {
        // A message without fields reads nothing.
        [[maybe_unused]] auto read = [&](auto& field) {
          // g_variant_get_child_value returns a new reference, which must be dropped once the
          // field is copied out.
          GVariant* child = g_variant_get_child_value(parameters, next++);
          FromVariant(child, field);
          g_variant_unref(child);
        };
        (read(fields), ...);
      },
      message.Fields());
  return Checked(std::move(message), refusal);
}

// Tries the alternatives of `Messages` in order for the one named `name`.
template <typename Messages, size_t Index = 0>
Decoded<Messages> DecodeNamed(std::string_view name, GVariant* parameters) {
  if constexpr (Index == std::variant_size_v<Messages>) {
    return {std::nullopt, "unknown message " + Printable(name)};
  } else {
    using Message = std::variant_alternative_t<Index, Messages>;
    // Compared exactly, byte for byte; an unmatched name walks on to the next alternative until
    // the chain ends in "unknown message".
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

// ---- On the channel: plain bytes.

void Put(std::string& out, uint32_t value) {
  // Little-endian: 0x01020304 is written as the bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}
// A negative value travels as its two's-complement bits; the decoder rebuilds it, and Checked then
// refuses negative ids.
void Put(std::string& out, int32_t value) { Put(out, static_cast<uint32_t>(value)); }
void Put(std::string& out, bool value) { out.push_back(value ? 1 : 0); }
void Put(std::string& out, const std::string& text) {
  // The reference extends the temporary's life. The length written is that of the carried text:
  // one invalid byte becomes the three bytes of U+FFFD.
  const std::string& carried = IsCarriedAsIs(text) ? text : Carried(text);
  Put(out, static_cast<uint32_t>(carried.size()));
  out.append(carried);
}

// Reads fields off the front of an encoded message; the first failure says why, for a log.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : rest_(bytes) {}

  bool Take(uint32_t& value) {
    if (rest_.size() < 4) return Fail("cut short");
    value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(rest_[i])) << (8 * i);
    rest_.remove_prefix(4);
    return true;
  }
  bool Take(int32_t& value) {
    uint32_t bits = 0;
    if (!Take(bits)) return false;
    value = static_cast<int32_t>(bits);
    return true;
  }
  bool Take(bool& value) {
    if (rest_.empty()) return Fail("cut short");
    // Only 0 and 1 are accepted, so each message has exactly one byte form.
    if (rest_[0] != 0 && rest_[0] != 1) return Fail("a flag neither 0 nor 1");
    value = rest_[0] == 1;
    rest_.remove_prefix(1);
    return true;
  }
  bool Take(std::string& text) {
    uint32_t length = 0;
    if (!Take(length)) return false;
    // Checked against the bytes that remain before taking them, so a length such as 0xFFFFFFFF is
    // refused rather than read past the end.
    if (length > rest_.size()) return Fail("a string longer than the message");
    std::string_view bytes = rest_.substr(0, length);
    // This is the same test the encoder uses, so only text an encoder could have written is
    // accepted.
    if (!IsCarriedAsIs(bytes)) return Fail("a string that is not UTF-8 text");
    text.assign(bytes);
    rest_.remove_prefix(length);
    return true;
  }

  bool done() const { return rest_.empty(); }
  const std::string& why() const { return why_; }

 private:
  bool Fail(const char* why) {
    why_ = why;
    return false;
  }

  std::string_view rest_;
  std::string why_;
};

template <typename Messages, size_t Index = 0>
Decoded<Messages> DecodeAt(size_t index, ByteReader& read) {
  if constexpr (Index == std::variant_size_v<Messages>) {
    return {std::nullopt, "unknown message kind " + std::to_string(index)};
  } else {
    if (index != Index) return DecodeAt<Messages, Index + 1>(index, read);
    using Message = std::variant_alternative_t<Index, Messages>;
    Message message;
    // The && fold stops at the first failed Take, whose reason is then in why().
    const bool complete = std::apply([&](auto&... fields) { return (read.Take(fields) && ...); }, message.Fields());
    std::string refusal;
    if (!complete) {
      refusal = read.why();
    } else if (!read.done()) {
      refusal = "bytes after its fields";
    } else if (auto checked = Checked(std::move(message), &refusal)) {
      return {Messages(std::move(*checked)), {}};
    }
    return {std::nullopt, std::string(Message::kName) + ": " + refusal};
  }
}

template <typename Messages>
Decoded<Messages> DecodeBytes(std::string_view encoded) {
  if (encoded.empty()) return {std::nullopt, "an empty message"};
  // Read as unsigned char so that kinds 128 to 255 give large indices, not negative ones.
  ByteReader read(encoded.substr(1));
  return DecodeAt<Messages>(static_cast<unsigned char>(encoded[0]), read);
}

template <typename Messages>
void AppendBytes(const Messages& message, std::string& out) {
  // The kind must fit in the single leading byte.
  static_assert(std::variant_size_v<Messages> < 256);
  out.push_back(static_cast<char>(message.index()));
  std::visit([&](const auto& typed) { std::apply([&](const auto&... fields) { (Put(out, fields), ...); }, typed.Fields()); },
             message);
}

}  // namespace

bool IsValidFunctionName(std::string_view name) {
  // Checks length only, 1 to 256 bytes; any characters are allowed.
  return !name.empty() && name.size() <= kMaxFunctionNameLength;
}

// Each returns a new floating GVariant from EncodeFields.
GVariant* Encode(const CallCppFunction& message) { return EncodeFields(message); }
GVariant* Encode(const ExecuteJsCallback& message) { return EncodeFields(message); }
GVariant* Encode(const CallJsFunction& message) { return EncodeFields(message); }
GVariant* Encode(const ExecuteCppCallback& message) { return EncodeFields(message); }
GVariant* Encode(const FocusedNodeChanged& message) { return EncodeFields(message); }
GVariant* Encode(const OpenChannel& message) { return EncodeFields(message); }
GVariant* Encode(const ChannelOffer& message) { return EncodeFields(message); }
GVariant* Encode(const ChannelReady& message) { return EncodeFields(message); }
GVariant* Encode(const ChannelInUse& message) { return EncodeFields(message); }

Decoded<PageMessage> DecodeFromPage(const char* name, GVariant* parameters) {
  return DecodeAny<PageMessage>(name, parameters);
}

Decoded<ClientMessage> DecodeFromClient(const char* name, GVariant* parameters) {
  return DecodeAny<ClientMessage>(name, parameters);
}

// Both directions share AppendBytes; the kind byte is the message's index in its own set, so the
// same byte means different messages in PageMessage and ClientMessage.
void AppendEncoded(const PageMessage& message, std::string& out) { AppendBytes(message, out); }
void AppendEncoded(const ClientMessage& message, std::string& out) { AppendBytes(message, out); }

Decoded<PageMessage> DecodeFromPage(std::string_view encoded) { return DecodeBytes<PageMessage>(encoded); }

Decoded<ClientMessage> DecodeFromClient(std::string_view encoded) { return DecodeBytes<ClientMessage>(encoded); }

}  // namespace bridge
