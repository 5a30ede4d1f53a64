/*
 * Checks the codec that turns a named ProcessMessage into a GVariant and back. Each bridge message
 * keeps its arguments and their types in order. Strings that GVariant cannot hold come back with
 * replacement characters. A known name whose arguments have the wrong shape, or an unknown name
 * that carries parameters, decodes to nothing.
 */
#include "bridge/message_codec.h"

#include <gtest/gtest.h>

#include "bridge/message_names.h"

namespace bridge {
namespace {

// Takes ownership of a floating variant for the test's lifetime.
struct Variant {
  // ToVariant's result is floating, so sinking it gives this holder the one reference the
  // destructor releases.
  explicit Variant(GVariant* v) : value(g_variant_ref_sink(v)) {}
  ~Variant() { g_variant_unref(value); }
  GVariant* value;
};

TEST(MessageCodec, EveryBridgeMessageSurvivesTheRoundTripWithItsTypesInOrder) {
  // One message per bridge name, plus an unknown name with no arguments; int32 maximum and
  // negative ids check that signed values pass unchanged.
  const ProcessMessage messages[] = {
      {kCallCppFunction, {std::string("ShowMessageBox"), std::string(R"("abc")"), int32_t{-7}}},
      {kExecuteJsCallback, {int32_t{2147483647}, true, std::string(R"({"message":"Function does not exist."})")}},
      {kCallJsFunction, {std::string("g"), std::string("[1,2]"), int32_t{0}, int32_t{-1}}},
      {kExecuteCppCallback, {std::string("{}"), int32_t{3}}},
      {kFocusedNodeChanged, {false}},
      {"SomethingElse", {}},
  };
  for (const auto& message : messages) {
    Variant encoded(ToVariant(message));
    EXPECT_EQ(FromVariant(message.name, encoded.value), message) << message.name;
  }
}

TEST(MessageCodec, StringsTheFormatCannotCarryArriveWithReplacementCharacters) {
  // An invalid byte, a truncated sequence and a NUL: each becomes U+FFFD, nothing else changes.
  ProcessMessage message{kExecuteCppCallback, {std::string("a\xff" "b\xe2\x82" "c\0d", 8), int32_t{1}}};
  Variant encoded(ToVariant(message));
  auto decoded = FromVariant(message.name, encoded.value);
  ASSERT_TRUE(decoded);
  // GVariant strings must be valid UTF-8 without NUL, so each of the three bad spots becomes one
  // U+FFFD and the surrounding letters stay.
  EXPECT_EQ(std::get<std::string>(decoded->arguments[0]), "a\uFFFD" "b\uFFFD" "c\uFFFD" "d");
}

TEST(MessageCodec, BridgeMessagesWithTheWrongArgumentsAreRejected) {
  struct Case {
    const char* name;
    const char* text;  // GVariant text form; null for no parameters
  };
  // Missing parameters, too few, int64 where int32 is expected, too many, a string where a bool is
  // expected, an int for a bool, a bare bool not in a tuple, and an unknown name carrying
  // parameters.
  const Case cases[] = {
      {kCallCppFunction, nullptr},
      {kCallCppFunction, "('f', '{}')"},
      {kCallCppFunction, "('f', '{}', int64 1)"},
      {kCallCppFunction, "('f', '{}', 1, 2)"},
      {kExecuteJsCallback, "(1, 'true', '{}')"},
      {kFocusedNodeChanged, "(1,)"},
      {kFocusedNodeChanged, "true"},
      {"Other", "(1, @ay [])"},
  };
  for (const auto& c : cases) {
    GVariant* parsed = c.text ? g_variant_parse(nullptr, c.text, nullptr, nullptr, nullptr) : nullptr;
    ASSERT_TRUE(!c.text || parsed) << c.text;
    EXPECT_FALSE(FromVariant(c.name, parsed)) << c.name << " " << (c.text ? c.text : "(none)");
    if (parsed) g_variant_unref(parsed);
  }
  // An unknown name is accepted only without parameters, so the "Other" case above fails solely
  // for carrying them.
  EXPECT_TRUE(FromVariant("Other", nullptr));
}

}  // namespace
}  // namespace bridge
