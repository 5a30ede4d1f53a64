// The floor the bridge is measured against: the least a page can do to reach the client and back over
// the engine's user messages. A global floorPing(callback) sends "FloorPing"; the client replies to it
// at once, and the reply runs the callback. No identifiers, no JSON, no tables.
// Loaded only by the benchmark, next to the bridge's own module.
#include <webkit2/webkit-web-extension.h>

namespace {

void OnReply(GObject* page, GAsyncResult* result, gpointer callback) {
  if (WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(page), result, nullptr)) {
    if (JSCValue* returned = jsc_value_function_call(static_cast<JSCValue*>(callback), G_TYPE_NONE)) {
      g_object_unref(returned);
    }
    g_object_unref(reply);
  }
  g_object_unref(callback);
}

void Ping(GPtrArray* arguments, gpointer page) {
  if (arguments->len < 1) return;
  webkit_web_page_send_message_to_view(static_cast<WebKitWebPage*>(page), webkit_user_message_new("FloorPing", nullptr),
                                       nullptr, OnReply, g_object_ref(g_ptr_array_index(arguments, 0)));
}

void OnWindowCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* ping = jsc_value_new_function_variadic(context, "floorPing", G_CALLBACK(Ping), page, nullptr, G_TYPE_NONE);
  jsc_context_set_value(context, "floorPing", ping);
  g_object_unref(ping);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowCleared), nullptr);
}
