#include <webkit2/webkit-web-extension.h>

#include <memory>

#include "bridge/renderer/renderer_bridge.h"

// The engine loads this module into every web process it starts and calls this once, before any page.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  auto* bridge = new std::shared_ptr<bridge::RendererBridge>(bridge::RendererBridge::Attach(extension));
  g_object_set_data_full(G_OBJECT(extension), "vorl-renderer-bridge", bridge,
                         [](gpointer data) { delete static_cast<std::shared_ptr<bridge::RendererBridge>*>(data); });
}
