/*
 * Implements the shared engine harness: a global environment that initialises GTK, makes criticals
 * fatal, registers the calling thread as the UI thread and starts the engine once with its data in
 * a temporary folder, plus helpers that push messages into a web view as if from the page. SetUp
 * prepares the environment and registers the thread before it starts the engine.
 */
#include "engine_test_support.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include "base/thread_registry.h"
#include "bridge/user_message.h"
#include "components/engine/cef_manager.h"

namespace engine_test {

void EngineEnvironment::SetUp() {
  gtk_init(nullptr, nullptr);
  // A toolkit or engine misuse (a widget destroyed twice, a bad cast) fails the test at once.
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
  ASSERT_TRUE(base::RegisterThread(base::kThreadUI));
  ASSERT_TRUE(components::CefManager::GetInstance()->PrepareEngineEnvironment());
  components::EngineSettings settings;
  // log_file_ is copied from the settings only after StartEngine returns.
  ASSERT_TRUE(components::CefManager::GetInstance()->StartEngine(data_.path() + "cef_temp/", settings));
  log_file_ = settings.log_file;
}

void EngineEnvironment::TearDown() {
  components::CefManager::GetInstance()->StopEngine();
  base::UnregisterThread();
}

void SendAsPage(WebKitWebView* view, const bridge::PageMessage& message) {
  webkit_web_view_send_message_to_page(view, bridge::NewUserMessage(message), nullptr, nullptr, nullptr);
}

void SendAsPage(WebKitWebView* view, const char* name, const char* parameters) {
  // A null text sends a message without parameters; text that fails to parse fails the assertion
  // before anything is sent.
  GVariant* parsed = parameters ? g_variant_parse(nullptr, parameters, nullptr, nullptr, nullptr) : nullptr;
  ASSERT_TRUE(!parameters || parsed) << parameters;
  webkit_web_view_send_message_to_page(view, webkit_user_message_new(name, parsed), nullptr, nullptr, nullptr);
}

}  // namespace engine_test
