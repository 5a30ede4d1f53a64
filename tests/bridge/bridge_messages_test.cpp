#include "bridge/bridge_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace bridge {
namespace {

// Takes ownership of a floating (or owned) variant for the test's lifetime.
struct Variant {
  explicit Variant(GVariant* v) : value(v ? g_variant_ref_sink(v) : nullptr) {}
  ~Variant() {
    if (value) g_variant_unref(value);
  }
  GVariant* value;
};

Variant Parse(const char* text) {
  GVariant* parsed = text ? g_variant_parse(nullptr, text, nullptr, nullptr, nullptr) : nullptr;
  EXPECT_TRUE(!text || parsed) << text;
  return Variant(parsed);
}

template <typename Messages, typename Message>
void ExpectRoundTrip(const Message& message, Decoded<Messages> (*decode)(const char*, GVariant*)) {
  Variant encoded(Encode(message));
  Decoded<Messages> decoded = decode(NameOf(message), encoded.value);
  ASSERT_TRUE(decoded.message) << NameOf(message) << ": " << decoded.refusal;
  EXPECT_EQ(*decoded.message, Messages(message)) << NameOf(message);
}

TEST(BridgeMessages, EveryMessageSurvivesTheRoundTrip) {
  ExpectRoundTrip(CallCppFunction{"ShowMessageBox", R"("abc")", 0}, DecodeFromPage);
  ExpectRoundTrip(CallCppFunction{std::string(kMaxFunctionNameLength, 'f'), "", INT32_MAX}, DecodeFromPage);
  ExpectRoundTrip(ExecuteCppCallback{"{}", 3}, DecodeFromPage);
  ExpectRoundTrip(FocusedNodeChanged{true}, DecodeFromPage);
  ExpectRoundTrip(ExecuteJsCallback{INT32_MAX, true, R"({"message":"Function does not exist."})"}, DecodeFromClient);
  ExpectRoundTrip(CallJsFunction{"g", "[1,2]", 0, -1}, DecodeFromClient);
  ExpectRoundTrip(CallJsFunction{"g", "[]", 5, INT32_MIN}, DecodeFromClient);
}

TEST(BridgeMessages, StringsTheFormatCannotCarryArriveWithReplacementCharacters) {
  // An invalid byte, a truncated sequence and a NUL: each becomes U+FFFD, nothing else changes.
  Variant encoded(Encode(ExecuteCppCallback{std::string("a\xff" "b\xe2\x82" "c\0d", 8), 1}));
  Decoded<PageMessage> decoded = DecodeFromPage(ExecuteCppCallback::kName, encoded.value);
  ASSERT_TRUE(decoded.message);
  EXPECT_EQ(std::get<ExecuteCppCallback>(*decoded.message).result, "a\uFFFD" "b\uFFFD" "c\uFFFD" "d");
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
  Decoded<Messages> decoded = decode(c.name, arguments.value);
  EXPECT_FALSE(decoded.message) << c.shows;
  EXPECT_NE(decoded.refusal.find(c.refusal), std::string::npos) << c.shows << ": " << decoded.refusal;
}

TEST(BridgeMessages, HostileMessagesAreRefusedWithAReason) {
  for (const auto& c : kFromPage) ExpectRefused(c, DecodeFromPage);
  for (const auto& c : kFromClient) ExpectRefused(c, DecodeFromClient);
}

TEST(BridgeMessages, FunctionNamesAreBoundedOnBothSides) {
  const std::string longest(kMaxFunctionNameLength, 'f');
  const std::string too_long = longest + "f";
  EXPECT_TRUE(IsValidFunctionName(longest));
  EXPECT_FALSE(IsValidFunctionName(too_long));
  Variant call(Encode(CallCppFunction{too_long, "{}", 1}));
  EXPECT_EQ(DecodeFromPage(CallCppFunction::kName, call.value).refusal, "CallCppFunction: bad function name");
  Variant page_call(Encode(CallJsFunction{too_long, "{}", 1, -1}));
  EXPECT_EQ(DecodeFromClient(CallJsFunction::kName, page_call.value).refusal, "CallJsFunction: bad function name");
}

TEST(BridgeMessages, TheRefusalKeepsPageTextOutAndHostileNamesShort) {
  Variant secret(Encode(CallCppFunction{"", "token=s3cret", 1}));
  EXPECT_EQ(DecodeFromPage(CallCppFunction::kName, secret.value).refusal.find("s3cret"), std::string::npos);

  std::string long_name(100000, 'x');
  long_name[3] = '\n';
  std::string refusal = DecodeFromPage(long_name.c_str(), nullptr).refusal;
  EXPECT_LT(refusal.size(), 200u);
  EXPECT_EQ(refusal.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace bridge
