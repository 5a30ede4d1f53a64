#include "engine_test_support.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/thread_registry.h"
#include "bridge/user_message.h"
#include "components/engine/cef_manager.h"

namespace engine_test {

TestServer::TestServer() : server_(soup_server_new(nullptr, nullptr)) {
  soup_server_add_handler(server_.get(), nullptr, Handle, this, nullptr);
  GError* error = nullptr;
  base::GObjectPtr<GInetAddress> loopback(g_inet_address_new_from_string("127.0.0.1"));
  base::GObjectPtr<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), 0));
  soup_server_listen(server_.get(), address.get(), static_cast<SoupServerListenOptions>(0), &error);
  if (error) g_error("test server: %s", error->message);
  GSList* uris = soup_server_get_uris(server_.get());
  port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

TestServer::~TestServer() { soup_server_disconnect(server_.get()); }

std::string TestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int TestServer::CountOf(const std::string& path) const {
  int count = 0;
  for (const Request& request : requests_) count += request.path == path;
  return count;
}

void TestServer::Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
  auto* self = static_cast<TestServer*>(data);
  Request request{path, {}};
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(message));
  const char* name;
  const char* value;
  while (soup_message_headers_iter_next(&iter, &name, &value)) request.headers[name] = value;
  self->requests_.push_back(std::move(request));

  auto found = self->pages_.find(path);
  if (found == self->pages_.end()) {
    soup_server_message_set_status(message, 404, nullptr);
    return;
  }
  const Page& page = found->second;
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [header, text] : page.headers) soup_message_headers_append(headers, header.c_str(), text.c_str());
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  if (!page.redirect_to.empty()) {
    const bool whole_address = page.redirect_to.starts_with("http");
    soup_server_message_set_redirect(message, 302,
                                     (whole_address ? page.redirect_to : self->Url(page.redirect_to)).c_str());
    return;
  }
  soup_server_message_set_status(message, page.status, nullptr);
  soup_server_message_set_response(message, page.content_type.c_str(), SOUP_MEMORY_COPY, page.body.data(),
                                   page.body.size());
}

bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

void RunFor(std::chrono::milliseconds duration) {
  auto deadline = std::chrono::steady_clock::now() + duration;
  RunUntil([&] { return std::chrono::steady_clock::now() > deadline; }, duration + std::chrono::seconds(1));
}

TempFolder::TempFolder() {
  char* made = g_dir_make_tmp("vorl-engine-XXXXXX", nullptr);
  path_ = std::string(made) + "/";
  g_free(made);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void EngineEnvironment::SetUp() {
  gtk_init(nullptr, nullptr);
  // A toolkit or engine misuse (a widget destroyed twice, a bad cast) fails the test at once.
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
  ASSERT_TRUE(base::RegisterThread(base::kThreadUI));
  ASSERT_TRUE(components::CefManager::GetInstance()->PrepareEngineEnvironment());
  components::EngineSettings settings;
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
  GVariant* parsed = parameters ? g_variant_parse(nullptr, parameters, nullptr, nullptr, nullptr) : nullptr;
  ASSERT_TRUE(!parameters || parsed) << parameters;
  webkit_web_view_send_message_to_page(view, webkit_user_message_new(name, parsed), nullptr, nullptr, nullptr);
}

}  // namespace engine_test
