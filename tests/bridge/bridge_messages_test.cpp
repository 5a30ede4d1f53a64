/*
 * Checks the bridge message codec both ways: each message from a page or from the client is
 * encoded as a GVariant for a user message and as a kind byte plus fields for a page's channel,
 * and must decode back equal. Malformed names, argument tuples and byte streams must decode to no
 * message, with a refusal text giving the reason. Variant owns each GVariant a test makes and
 * releases it at scope end. Parse builds one from GVariant text, and ExpectRoundTrip and
 * ExpectRefused run a message or a case through the decoder they are given.
 */
#include "bridge/bridge_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace bridge {
namespace {

// Takes ownership of a floating (or owned) variant for the test's lifetime.
struct Variant {
  // g_variant_ref_sink takes over a floating reference or adds one to an owned value, so the
  // single unref in the destructor balances either case. A null pointer stays null, which stands
  // for "no parameters".
  explicit Variant(GVariant* v) : value(v ? g_variant_ref_sink(v) : nullptr) {}
  ~Variant() {
    if (value) g_variant_unref(value);
  }
  GVariant* value;
};

Variant Parse(const char* text) {
  // A null text means no parameters and is not parsed. Text that fails to parse fails the test but
  // still yields a null Variant.
  GVariant* parsed = text ? g_variant_parse(nullptr, text, nullptr, nullptr, nullptr) : nullptr;
  EXPECT_TRUE(!text || parsed) << text;
  return Variant(parsed);
}

// Both ways a message travels: as a user message and on a page's channel.
template <typename Messages, typename Message>
void ExpectRoundTrip(const Message& message, Decoded<Messages> (*decode)(const char*, GVariant*),
                     Decoded<Messages> (*decode_bytes)(std::string_view)) {
  Variant encoded(Encode(message));
  // The decoder picks its message type from the name the message would carry as a user message.
  Decoded<Messages> decoded = decode(NameOf(message), encoded.value);
  ASSERT_TRUE(decoded.message) << NameOf(message) << ": " << decoded.refusal;
  EXPECT_EQ(*decoded.message, Messages(message)) << NameOf(message);

  std::string bytes;
  // The message is wrapped in the variant type Messages, and decode_bytes must consume the whole
  // string.
  AppendEncoded(Messages(message), bytes);
  Decoded<Messages> from_bytes = decode_bytes(bytes);
  ASSERT_TRUE(from_bytes.message) << NameOf(message) << ": " << from_bytes.refusal;
  EXPECT_EQ(*from_bytes.message, Messages(message)) << NameOf(message);
}

TEST(BridgeMessages, EveryMessageSurvivesTheRoundTrip) {
  // The overloaded DecodeFromPage and DecodeFromClient resolve to the right function pointer from
  // each parameter type of ExpectRoundTrip.
  const auto from_page = [](const auto& message) { ExpectRoundTrip(message, DecodeFromPage, DecodeFromPage); };
  const auto from_client = [](const auto& message) { ExpectRoundTrip(message, DecodeFromClient, DecodeFromClient); };
  from_page(CallCppFunction{"ShowMessageBox", R"("abc")", 0});
  // This is the boundary case: a name of exactly kMaxFunctionNameLength characters and the largest
  // call id must both pass.
  from_page(CallCppFunction{std::string(kMaxFunctionNameLength, 'f'), "", INT32_MAX});
  from_page(ExecuteCppCallback{"{}", 3});
  from_page(FocusedNodeChanged{true});
  from_page(OpenChannel{});
  from_page(ChannelReady{UINT32_MAX});
  from_client(ExecuteJsCallback{INT32_MAX, true, R"({"message":"Function does not exist."})"});
  // The fourth field is the frame id. Negative frame ids, down to INT32_MIN, are accepted, unlike
  // negative call or callback ids in the refusal tables.
  from_client(CallJsFunction{"g", "[1,2]", 0, -1});
  from_client(CallJsFunction{"g", "[]", 5, INT32_MIN});
  from_client(ChannelOffer{1});
  from_client(ChannelInUse{0});
}

TEST(BridgeMessages, StringsTheFormatCannotCarryArriveWithReplacementCharactersEitherWay) {
  // An invalid byte, a truncated sequence and a NUL: each becomes U+FFFD, nothing else changes.
  const ExecuteCppCallback message{std::string("a\xff" "b\xe2\x82" "c\0d", 8), 1};
  const std::string expected = "a\uFFFD" "b\uFFFD" "c\uFFFD" "d";
  Variant encoded(Encode(message));
  Decoded<PageMessage> decoded = DecodeFromPage(ExecuteCppCallback::kName, encoded.value);
  ASSERT_TRUE(decoded.message);
  EXPECT_EQ(std::get<ExecuteCppCallback>(*decoded.message).result, expected);

  std::string bytes;
  AppendEncoded(PageMessage(message), bytes);
  Decoded<PageMessage> from_bytes = DecodeFromPage(bytes);
  ASSERT_TRUE(from_bytes.message) << from_bytes.refusal;
  EXPECT_EQ(std::get<ExecuteCppCallback>(*from_bytes.message).result, expected);
}

struct HostileCase {
  const char* shows;
  const char* name;       // null for a message without a name
  const char* arguments;  // GVariant text form; null for no parameters
  const char* refusal;    // a part of the log text
};

// What a web process might send the client.
const HostileCase kFromPage[] = {
    {"no name", nullptr, "('f', '{}', 1)", "without a name"},
    {"empty name", "", "('f', '{}', 1)", "without a name"},
    {"unknown name", "callcppfunction", "('f', '{}', 1)", "unknown message callcppfunction"},
    {"a name meant for the page", "ExecuteJsCallback", "(1, true, '{}')", "unknown message ExecuteJsCallback"},
    {"no arguments", "CallCppFunction", nullptr, "CallCppFunction: no arguments"},
    {"a missing argument", "CallCppFunction", "('f', '{}')", "arguments (ss) instead of (ssi)"},
    {"an extra argument", "CallCppFunction", "('f', '{}', 1, 2)", "arguments (ssii) instead of (ssi)"},
    {"a wider integer", "CallCppFunction", "('f', '{}', int64 1)", "instead of (ssi)"},
    {"an integer for the name", "CallCppFunction", "(1, '{}', 1)", "arguments (isi)"},
    {"arguments not in a tuple", "FocusedNodeChanged", "true", "arguments b instead of (b)"},
    {"a string for a flag", "FocusedNodeChanged", "('true',)", "arguments (s)"},
    {"a variant for a flag", "FocusedNodeChanged", "(<true>,)", "arguments (v)"},
    {"a negative call id", "CallCppFunction", "('f', '{}', -1)", "CallCppFunction: negative call id"},
    {"an empty function name", "CallCppFunction", "('', '{}', 1)", "CallCppFunction: bad function name"},
    {"a negative callback id", "ExecuteCppCallback", "('{}', -2147483648)", "negative callback id"},
    {"a callback id of the wrong type", "ExecuteCppCallback", "('{}', uint32 1)", "arguments (su)"},
};

// What a web process might be sent, should the client ever send it.
const HostileCase kFromClient[] = {
    {"no name", nullptr, "(1, true, '{}')", "without a name"},
    {"a name meant for the client", "CallCppFunction", "('f', '{}', 1)", "unknown message CallCppFunction"},
    {"swapped arguments", "ExecuteJsCallback", "(true, 1, '{}')", "arguments (bis) instead of (ibs)"},
    {"a negative call id", "ExecuteJsCallback", "(-5, false, '{}')", "ExecuteJsCallback: negative call id"},
    {"a missing frame id", "CallJsFunction", "('g', '[]', 1)", "arguments (ssi) instead of (ssii)"},
    {"a negative callback id", "CallJsFunction", "('g', '[]', -1, -1)", "negative callback id"},
    {"an empty function name", "CallJsFunction", "('', '[]', 1, -1)", "bad function name"},
};

template <typename Messages>
void ExpectRefused(const HostileCase& c, Decoded<Messages> (*decode)(const char*, GVariant*)) {
  Variant arguments = Parse(c.arguments);
  // A null name and null arguments are passed straight to the decoder, which has to refuse them
  // itself.
  Decoded<Messages> decoded = decode(c.name, arguments.value);
  EXPECT_FALSE(decoded.message) << c.shows;
  EXPECT_NE(decoded.refusal.find(c.refusal), std::string::npos) << c.shows << ": " << decoded.refusal;
}

TEST(BridgeMessages, HostileMessagesAreRefusedWithAReason) {
  for (const auto& c : kFromPage) ExpectRefused(c, DecodeFromPage);
  for (const auto& c : kFromClient) ExpectRefused(c, DecodeFromClient);
}

// The same refusals on a page's channel, where a message is plain bytes: a kind byte, then the fields.
TEST(BridgeMessages, HostileBytesOnAChannelAreRefusedWithAReason) {
  // The value is written least significant byte first, so 1 gives the bytes 01 00 00 00.
  auto u32 = [](uint32_t value) {
    return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 24)};
  };
  // A string field is its byte length as a u32, then its bytes.
  auto text = [&](std::string_view value) { return u32(static_cast<uint32_t>(value.size())) + std::string(value); };
  // This is built with std::string(1, '\0') because the literal "\0" would convert to an empty
  // string.
  const std::string call = std::string(1, '\0');     // CallCppFunction from a page
  const std::string focus = std::string(1, '\2');    // FocusedNodeChanged
  struct Case {
    const char* shows;
    std::string bytes;
    const char* refusal;
  };
  const Case cases[] = {
      {"nothing", "", "an empty message"},
      {"an unknown kind", "\x05", "unknown message kind 5"},
      {"a kind meant for the page", std::string(1, '\x7f'), "unknown message kind 127"},
      {"fields cut short", call + text("f") + text("{}") + "\x01\x00", "CallCppFunction: cut short"},
      {"a string longer than the message", call + u32(1000) + "f", "CallCppFunction: a string longer than the message"},
      {"a string that is not UTF-8", call + text("f\xff") + text("{}") + u32(1), "CallCppFunction: a string that is not UTF-8"},
      {"a NUL in a string", call + text(std::string("f\0", 2)) + text("{}") + u32(1), "not UTF-8"},
      {"bytes after the fields", call + text("f") + text("{}") + u32(1) + "x", "CallCppFunction: bytes after its fields"},
      {"a negative call id", call + text("f") + text("{}") + u32(0xffffffff), "CallCppFunction: negative call id"},
      {"an empty function name", call + text("") + text("{}") + u32(1), "CallCppFunction: bad function name"},
      {"a flag that is not 0 or 1", focus + "\x02", "FocusedNodeChanged: a flag neither 0 nor 1"},
  };
  for (const auto& c : cases) {
    Decoded<PageMessage> decoded = DecodeFromPage(c.bytes);
    EXPECT_FALSE(decoded.message) << c.shows;
    EXPECT_NE(decoded.refusal.find(c.refusal), std::string::npos) << c.shows << ": " << decoded.refusal;
  }
  std::string from_client;
  AppendEncoded(ClientMessage(ExecuteJsCallback{1, false, "{}"}), from_client);
  // The first five bytes are the kind byte and the four-byte call id, so the flag and the string
  // are missing.
  EXPECT_EQ(DecodeFromClient(from_client.substr(0, 5)).refusal, "ExecuteJsCallback: cut short");
}

TEST(BridgeMessages, FunctionNamesAreBoundedOnBothSides) {
  const std::string longest(kMaxFunctionNameLength, 'f');
  const std::string too_long = longest + "f";
  EXPECT_TRUE(IsValidFunctionName(longest));
  EXPECT_FALSE(IsValidFunctionName(too_long));
  // Encode itself accepts the overlong name; only the decoders on each side enforce the limit.
  Variant call(Encode(CallCppFunction{too_long, "{}", 1}));
  EXPECT_EQ(DecodeFromPage(CallCppFunction::kName, call.value).refusal, "CallCppFunction: bad function name");
  Variant page_call(Encode(CallJsFunction{too_long, "{}", 1, -1}));
  EXPECT_EQ(DecodeFromClient(CallJsFunction::kName, page_call.value).refusal, "CallJsFunction: bad function name");
}

TEST(BridgeMessages, TheRefusalKeepsPageTextOutAndHostileNamesShort) {
  // The empty name makes this message be refused, and the refusal must not echo the argument text.
  Variant secret(Encode(CallCppFunction{"", "token=s3cret", 1}));
  EXPECT_EQ(DecodeFromPage(CallCppFunction::kName, secret.value).refusal.find("s3cret"), std::string::npos);

  std::string long_name(100000, 'x');
  long_name[3] = '\n';
  // A 100000-character name with a newline near its start must give a refusal under 200 characters
  // with no line break, so one name cannot flood the log or add lines to it.
  std::string refusal = DecodeFromPage(long_name.c_str(), nullptr).refusal;
  EXPECT_LT(refusal.size(), 200u);
  EXPECT_EQ(refusal.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace bridge
