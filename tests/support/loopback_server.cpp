#include "loopback_server.h"

#include <gtest/gtest.h>

namespace test_support {

LoopbackServer::LoopbackServer(std::vector<std::string> hosts)
    : server_(soup_server_new(nullptr, nullptr)), hosts_(std::move(hosts)), bases_(hosts_.size()) {
  soup_server_add_handler(server_.get(), nullptr, Handle, this, nullptr);
  for (size_t host = 0; host < hosts_.size(); ++host) {
    // Each host on a port of its own, so every address tells which host it was.
    base::GObjectPtr<GSocketAddress> address(g_inet_socket_address_new_from_string(hosts_[host].c_str(), 0));
    GError* error = nullptr;
    if (!address || !soup_server_listen(server_.get(), address.get(), static_cast<SoupServerListenOptions>(0), &error)) {
      ADD_FAILURE() << "test server cannot listen on " << hosts_[host] << ": " << (error ? error->message : "no address");
      if (error) g_error_free(error);
    }
  }
  GSList* uris = soup_server_get_uris(server_.get());
  for (GSList* item = uris; item; item = item->next) {
    auto* uri = static_cast<GUri*>(item->data);
    for (size_t host = 0; host < hosts_.size(); ++host) {
      if (hosts_[host] == g_uri_get_host(uri) && bases_[host].empty()) {
        bases_[host] = "http://" + hosts_[host] + ":" + std::to_string(g_uri_get_port(uri));
        break;
      }
    }
  }
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

LoopbackServer::~LoopbackServer() { soup_server_disconnect(server_.get()); }

int LoopbackServer::CountOf(const std::string& path) const {
  int count = 0;
  for (const Request& request : requests_) count += request.path == path;
  return count;
}

void LoopbackServer::Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
  auto* self = static_cast<LoopbackServer*>(data);
  Request request{0, path, {}};
  const std::string host = g_uri_get_host(soup_server_message_get_uri(message));
  for (size_t i = 0; i < self->hosts_.size(); ++i) {
    if (self->hosts_[i] == host) request.host = i;
  }
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(message));
  const char* name;
  const char* value;
  while (soup_message_headers_iter_next(&iter, &name, &value)) request.headers[name] = value;
  self->requests_.push_back(request);

  auto fixed = self->pages_.find(path);
  std::optional<Page> page;
  if (fixed != self->pages_.end()) {
    page = fixed->second;
  } else if (self->fallback_) {
    page = self->fallback_(request);
  }
  if (!page) {
    soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  self->Answer(message, *page);
}

void LoopbackServer::Answer(SoupServerMessage* message, const Page& page) const {
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [header, text] : page.headers) soup_message_headers_append(headers, header.c_str(), text.c_str());
  // A test changes its pages between loads; the engine must ask again each time.
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  if (!page.redirect_to.empty()) {
    const bool whole_address = page.redirect_to.starts_with("http");
    soup_server_message_set_redirect(message, SOUP_STATUS_FOUND,
                                     (whole_address ? page.redirect_to : Url(page.redirect_to)).c_str());
    return;
  }
  soup_server_message_set_status(message, page.status, nullptr);
  soup_server_message_set_response(message, page.content_type.c_str(), SOUP_MEMORY_COPY, page.body.data(),
                                   page.body.size());
}

}  // namespace test_support
