// Messages from a web process are decoded by the client: whatever arrives, the decoder either rejects
// it or gives arguments that encode back to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/message_codec.h"
#include "bridge/message_names.h"

// Input: one byte choosing the message name, one byte giving the length of a GVariant type string,
// the type string, then the serialised value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kNames[] = {bridge::kCallCppFunction, bridge::kExecuteJsCallback,
                                       bridge::kCallJsFunction, bridge::kExecuteCppCallback,
                                       bridge::kFocusedNodeChanged, "Other"};
  if (size < 2) return 0;
  const char* name = kNames[data[0] % 6];
  size_t type_length = data[1];
  if (size < 2 + type_length) return 0;
  std::string type(reinterpret_cast<const char*>(data + 2), type_length);
  if (!g_variant_type_string_is_valid(type.c_str()) || !g_variant_type_is_definite(G_VARIANT_TYPE(type.c_str()))) {
    return 0;
  }
  GBytes* bytes = g_bytes_new(data + 2 + type_length, size - 2 - type_length);
  GVariant* value = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE(type.c_str()), bytes, FALSE));
  g_bytes_unref(bytes);

  if (auto message = bridge::FromVariant(name, value)) {
    GVariant* encoded = g_variant_ref_sink(bridge::ToVariant(*message));
    auto again = bridge::FromVariant(name, encoded);
    if (!again || !(*again == *message)) std::abort();
    g_variant_unref(encoded);
  }
  g_variant_unref(value);
  return 0;
}
