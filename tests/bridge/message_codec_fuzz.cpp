// Messages from a web process are decoded by the client, and the client's by the web process:
// whatever arrives, a decoder either refuses it or gives a message that encodes back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <variant>

#include "bridge/bridge_messages.h"

namespace {

template <typename Messages>
void CheckRoundTrip(const char* name, GVariant* value, bridge::Decoded<Messages> (*decode)(const char*, GVariant*)) {
  bridge::Decoded<Messages> decoded = decode(name, value);
  if (!decoded.message) {
    if (decoded.refusal.empty()) std::abort();
    return;
  }
  std::visit(
      [&](const auto& message) {
        GVariant* encoded = g_variant_ref_sink(bridge::Encode(message));
        bridge::Decoded<Messages> again = decode(bridge::NameOf(message), encoded);
        if (!again.message || !(*again.message == *decoded.message)) std::abort();
        g_variant_unref(encoded);
      },
      *decoded.message);
}

}  // namespace

// Input: one byte choosing the message name, one byte giving the length of a GVariant type string,
// the type string, then the serialised value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {bridge::CallCppFunction::kName,   bridge::ExecuteJsCallback::kName,
                                       bridge::CallJsFunction::kName,    bridge::ExecuteCppCallback::kName,
                                       bridge::FocusedNodeChanged::kName, bridge::OpenChannel::kName,
                                       bridge::ChannelOffer::kName,       bridge::ChannelReady::kName,
                                       bridge::ChannelInUse::kName,       "Other",
                                       "",                                nullptr};
  if (size < 2) return 0;
  const char* name = kNames[data[0] % std::size(kNames)];
  size_t type_length = data[1];
  if (size < 2 + type_length) return 0;
  std::string type(reinterpret_cast<const char*>(data + 2), type_length);
  if (!g_variant_type_string_is_valid(type.c_str()) || !g_variant_type_is_definite(G_VARIANT_TYPE(type.c_str()))) {
    return 0;
  }
  GBytes* bytes = g_bytes_new(data + 2 + type_length, size - 2 - type_length);
  GVariant* value = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(type.c_str()), bytes, FALSE));
  g_bytes_unref(bytes);

  CheckRoundTrip(name, value, bridge::DecodeFromPage);
  CheckRoundTrip(name, value, bridge::DecodeFromClient);
  g_variant_unref(value);
  return 0;
}
