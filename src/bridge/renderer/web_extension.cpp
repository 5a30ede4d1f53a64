#include <webkit2/webkit-web-extension.h>

#include <memory>

#include "base/callback_boundary.h"
#include "bridge/renderer/renderer_bridge.h"

// The engine loads this module into every web process it starts and calls this once, before any page.
// Should the bridge fail to attach, pages load without it rather than the web process going down.
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  base::CatchAtBoundary("bridge start", bridge::RendererBridge::Log, [extension] {
        auto bridge = std::make_unique<std::shared_ptr<bridge::RendererBridge>>(bridge::RendererBridge::Attach(extension));
        g_object_set_data_full(G_OBJECT(extension), "vorl-renderer-bridge", bridge.release(), [](gpointer data) {
          delete static_cast<std::shared_ptr<bridge::RendererBridge>*>(data);
        });
      });
}
