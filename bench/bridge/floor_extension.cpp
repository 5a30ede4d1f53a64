// The floor the bridge is measured against: the least a page can do to reach the client and back over
// the engine's user messages. A global floorPing(callback) sends "FloorPing"; each "FloorPong" runs the
// oldest waiting callback. Messages keep their order, so a queue is all the bookkeeping there is.
// Loaded only by the benchmark, next to the bridge's own module.
#include <webkit2/webkit-web-extension.h>

#include <deque>

namespace {

struct Floor {
  std::deque<JSCValue*> waiting;
};

struct Binding {
  Floor* floor;
  WebKitWebPage* page;
};

void Ping(GPtrArray* arguments, gpointer data) {
  auto* binding = static_cast<Binding*>(data);
  if (arguments->len < 1) return;
  binding->floor->waiting.push_back(static_cast<JSCValue*>(g_object_ref(g_ptr_array_index(arguments, 0))));
  webkit_web_page_send_message_to_view(binding->page, webkit_user_message_new("FloorPing", nullptr), nullptr,
                                       nullptr, nullptr);
}

gboolean OnMessage(WebKitWebPage*, WebKitUserMessage* message, gpointer data) {
  auto* floor = static_cast<Floor*>(data);
  if (g_strcmp0(webkit_user_message_get_name(message), "FloorPong") != 0 || floor->waiting.empty()) return FALSE;
  JSCValue* callback = floor->waiting.front();
  floor->waiting.pop_front();
  if (JSCValue* returned = jsc_value_function_call(callback, G_TYPE_NONE)) g_object_unref(returned);
  g_object_unref(callback);
  return TRUE;
}

void OnWindowCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer data) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* ping = jsc_value_new_function_variadic(
      context, "floorPing", G_CALLBACK(Ping), new Binding{static_cast<Floor*>(data), page},
      [](gpointer binding) { delete static_cast<Binding*>(binding); }, G_TYPE_NONE);
  jsc_context_set_value(context, "floorPing", ping);
  g_object_unref(ping);
  g_object_unref(context);
}

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer data) {
  g_signal_connect(page, "user-message-received", G_CALLBACK(OnMessage), data);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  auto* floor = new Floor;  // lives as long as the web process
  g_signal_connect(extension, "page-created", G_CALLBACK(OnPageCreated), floor);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowCleared), floor);
}
