/*
 * Converts process messages to and from GVariant tuples. ToVariant maps each argument by the type
 * it holds and replaces text a GVariant string cannot carry. FromVariant first checks a bridge
 * message's type string against kSignatures, then reads children one by one and rejects any child
 * that is not int32, boolean or string.
 */
#include "bridge/message_codec.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/string_convert.h"
#include "bridge/message_names.h"

namespace bridge {
namespace {

// The argument types each bridge message must carry, as a GVariant tuple signature.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kSignatures{{
    {kCallCppFunction, "(ssi)"},
    {kExecuteJsCallback, "(ibs)"},
    {kCallJsFunction, "(ssii)"},
    {kExecuteCppCallback, "(si)"},
    {kFocusedNodeChanged, "(b)"},
}};

GVariant* StringVariant(const std::string& text) {
  const char* end = nullptr;
  // g_utf8_validate_len also fails on an embedded NUL, so such text takes the lossy path below.
  if (g_utf8_validate_len(text.data(), text.size(), &end)) return g_variant_new_string(text.c_str());
  // Lossy decoding turns a NUL into U+0000, which a GVariant string cannot hold either.
  std::u16string wide = base::Utf8ToUtf16Lossy(text);
  std::replace(wide.begin(), wide.end(), u'\0', u'\uFFFD');
  return g_variant_new_string(base::Utf16ToUtf8(wide).c_str());
}

}  // namespace

GVariant* ToVariant(const ProcessMessage& message) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_TUPLE);
  for (const auto& argument : message.arguments) {
    if (auto* number = std::get_if<int32_t>(&argument)) {
      g_variant_builder_add_value(&builder, g_variant_new_int32(*number));
    } else if (auto* flag = std::get_if<bool>(&argument)) {
      g_variant_builder_add_value(&builder, g_variant_new_boolean(*flag));
    } else {
      // The only other alternative is read as a string.
      g_variant_builder_add_value(&builder, StringVariant(std::get<std::string>(argument)));
    }
  }
  return g_variant_builder_end(&builder);
}

std::optional<ProcessMessage> FromVariant(std::string name, GVariant* parameters) {
  // A null parameter compares as "()", so a bridge message sent without parameters fails its
  // signature, while a name outside kSignatures skips this check.
  const char* signature = parameters ? g_variant_get_type_string(parameters) : "()";
  auto known = std::find_if(kSignatures.begin(), kSignatures.end(),
                            [&](const auto& entry) { return entry.first == name; });
  if (known != kSignatures.end() && known->second != signature) return std::nullopt;

  ProcessMessage message{std::move(name), {}};
  if (!parameters) return message;
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE_TUPLE)) return std::nullopt;
  gsize count = g_variant_n_children(parameters);
  message.arguments.reserve(count);
  for (gsize i = 0; i < count; ++i) {
    // Each child is a new reference, dropped on every path, the rejecting one included.
    GVariant* child = g_variant_get_child_value(parameters, i);
    if (g_variant_is_of_type(child, G_VARIANT_TYPE_INT32)) {
      message.arguments.emplace_back(g_variant_get_int32(child));
    } else if (g_variant_is_of_type(child, G_VARIANT_TYPE_BOOLEAN)) {
      message.arguments.emplace_back(static_cast<bool>(g_variant_get_boolean(child)));
    } else if (g_variant_is_of_type(child, G_VARIANT_TYPE_STRING)) {
      gsize length = 0;
      const char* text = g_variant_get_string(child, &length);
      // The length from g_variant_get_string sets how many bytes are copied.
      message.arguments.emplace_back(std::string(text, length));
    } else {
      g_variant_unref(child);
      return std::nullopt;
    }
    g_variant_unref(child);
  }
  return message;
}

}  // namespace bridge
