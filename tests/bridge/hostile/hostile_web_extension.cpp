// Plays a compromised web process: the real page bridge, so ordinary pages keep working, and on a page
// whose address ends in "/hostile" a burst of messages no honest bridge sends. The last message of
// the burst is a well-formed focus report, so the client's side can tell the burst has been read.
#include <webkit2/webkit-web-extension.h>

#include <memory>
#include <string>

#include "bridge/renderer/renderer_bridge.h"

namespace {

void Send(WebKitWebPage* page, const char* name, GVariant* parameters) {
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(name, parameters), nullptr, nullptr, nullptr);
}

GVariant* Parse(const char* text) { return g_variant_parse(nullptr, text, nullptr, nullptr, nullptr); }

void SendBurst(WebKitWebPage* page) {
  const std::string huge(8 << 20, 'h');
  Send(page, "", Parse("('ShowMessageBox', '{}', 1)"));
  Send(page, "CallCppFunction", nullptr);
  Send(page, "CallCppFunction", Parse("(1, true, 'page-secret')"));
  Send(page, "CallCppFunction", Parse("('ShowMessageBox', '{}', -9)"));
  Send(page, "CallCppFunction", g_variant_new("(ssi)", huge.c_str(), "{}", 2));
  Send(page, "CallCppFunction", Parse("('ShowMessageBox', '{}', 3, 'extra')"));
  Send(page, "ExecuteCppCallback", Parse("('{}', 4242)"));
  Send(page, "ExecuteJsCallback", Parse("(0, false, '{}')"));
  Send(page, "FocusedNodeChanged", Parse("('yes',)"));
  Send(page, huge.c_str(), nullptr);
  Send(page, "FocusedNodeChanged", Parse("(true,)"));
}

void OnDocumentLoaded(WebKitWebPage* page, gpointer) {
  const char* uri = webkit_web_page_get_uri(page);
  if (uri && g_str_has_suffix(uri, "/hostile")) SendBurst(page);
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "document-loaded", G_CALLBACK(OnDocumentLoaded), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  auto* bridge = new std::shared_ptr<bridge::RendererBridge>(bridge::RendererBridge::Attach(extension));
  g_object_set_data_full(G_OBJECT(extension), "vorl-renderer-bridge", bridge,
                         [](gpointer data) { delete static_cast<std::shared_ptr<bridge::RendererBridge>*>(data); });
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), nullptr);
}
