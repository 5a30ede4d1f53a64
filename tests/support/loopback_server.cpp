/*
 * Serves pages for tests through one libsoup handler registered for every path. The constructor
 * listens on each host, then reads back the listening URIs to learn each host's port for bases_.
 * Handle records every request (host index, path, headers) before choosing a page: the fixed page
 * for the exact path first, then the fallback, otherwise a 404. Answer applies the page's fault or
 * sends it with "no-store". ClosedPort and GarbageServer give endpoints that fail in other ways.
 */
#include "loopback_server.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

// bases_ starts with one empty entry per host; an entry is filled only when a listening URI for
// that host is found.
LoopbackServer::LoopbackServer(std::vector<std::string> hosts, uint16_t port)
    : server_(soup_server_new(nullptr, nullptr)), hosts_(std::move(hosts)), bases_(hosts_.size()) {
  // A null path makes Handle receive every path. `this` is the handler's data, so the destructor
  // disconnects the server before the object goes.
  soup_server_add_handler(server_.get(), nullptr, Handle, this, nullptr);
  for (size_t host = 0; host < hosts_.size(); ++host) {
    // Each host on a port of its own, so every address tells which host it was.
    base::GObjectPtr<GSocketAddress> address(g_inet_socket_address_new_from_string(hosts_[host].c_str(), port));
    GError* error = nullptr;
    // A host that cannot listen is reported as a test failure, but construction goes on with the
    // remaining hosts.
    if (!address || !soup_server_listen(server_.get(), address.get(), static_cast<SoupServerListenOptions>(0), &error)) {
      ADD_FAILURE() << "test server cannot listen on " << hosts_[host] << ": " << (error ? error->message : "no address");
      if (error) g_error_free(error);
    }
  }
  GSList* uris = soup_server_get_uris(server_.get());
  for (GSList* item = uris; item; item = item->next) {
    auto* uri = static_cast<GUri*>(item->data);
    for (size_t host = 0; host < hosts_.size(); ++host) {
      // Hosts are compared as text with each URI's host. Only the first URI found for a host fills
      // its base.
      if (hosts_[host] == g_uri_get_host(uri) && bases_[host].empty()) {
        bases_[host] = "http://" + hosts_[host] + ":" + std::to_string(g_uri_get_port(uri));
        break;
      }
    }
  }
  // The caller owns both the list and each GUri in it, so each URI is unreferenced as the list is
  // freed.
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

LoopbackServer::~LoopbackServer() {
  // Stalled requests are released before the server disconnects; their references go when stalled_
  // is destroyed after this body.
  for (auto& message : stalled_) soup_server_message_unpause(message.get());
  soup_server_disconnect(server_.get());
}

// Counts recorded requests whose path equals `path` exactly.
int LoopbackServer::CountOf(const std::string& path) const {
  int count = 0;
  for (const Request& request : requests_) count += request.path == path;
  return count;
}

void LoopbackServer::Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
  auto* self = static_cast<LoopbackServer*>(data);
  // host stays 0 when no host name matches, and if a name appears twice the later index wins.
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

  // A fixed page takes precedence over the fallback; a fallback that gives nullopt leads to a 404.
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

void LoopbackServer::Answer(SoupServerMessage* message, const Page& page) {
  switch (page.fault) {
    case Fault::kNone:
      break;
    case Fault::kStall:
      // Pausing keeps libsoup from sending a default answer when the handler returns; the extra
      // reference keeps the message alive until the destructor.
      soup_server_message_pause(message);
      stalled_.emplace_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
      return;
    case Fault::kHalfSent: {
      soup_server_message_set_status(message, page.status, nullptr);
      SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
      soup_message_headers_set_content_type(headers, page.content_type.c_str(), nullptr);
      // For a 10-byte body the headers promise 20 bytes.
      soup_message_headers_set_content_length(headers, static_cast<goffset>(page.body.size() * 2));
      // The body is never completed: the server writes what it has and waits for the rest.
      soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_COPY, page.body.data(),
                               page.body.size());
      return;
    }
    case Fault::kReset: {
      // Stealing the connection hands the stream to this code, which closes it and drops its
      // reference below.
      GIOStream* stream = soup_server_message_steal_connection(message);
      if (auto* connection = G_IS_SOCKET_CONNECTION(stream) ? G_SOCKET_CONNECTION(stream) : nullptr) {
        // Closed with nothing left to send: the peer gets a reset, not an orderly end.
        linger reset{1, 0};
        setsockopt(g_socket_get_fd(g_socket_connection_get_socket(connection)), SOL_SOCKET, SO_LINGER, &reset,
                   sizeof(reset));
      }
      if (stream) {
        g_io_stream_close(stream, nullptr, nullptr);
        g_object_unref(stream);
      }
      return;
    }
  }
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  // The page's own headers go on before the redirect or status, so they are sent on redirects too.
  // Cache-Control is replaced after them, so no page can override it.
  for (const auto& [header, text] : page.headers) soup_message_headers_append(headers, header.c_str(), text.c_str());
  // A test changes its pages between loads; the engine must ask again each time.
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  if (!page.redirect_to.empty()) {
    // A value starting with "http" is used as given; anything else is a path on the first host,
    // resolved through Url.
    const bool whole_address = page.redirect_to.starts_with("http");
    soup_server_message_set_redirect(message, SOUP_STATUS_FOUND,
                                     (whole_address ? page.redirect_to : Url(page.redirect_to)).c_str());
    return;
  }
  soup_server_message_set_status(message, page.status, nullptr);
  soup_server_message_set_response(message, page.content_type.c_str(), SOUP_MEMORY_COPY, page.body.data(),
                                   page.body.size());
  // A page sent in chunks ("Transfer-Encoding: chunked" among its headers) ends with its last chunk.
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CHUNKED) {
    soup_message_body_complete(soup_server_message_get_response_body(message));
  }
}

// Binding to port 0 lets the kernel choose a free port, getsockname reads which one, and closing
// the socket leaves nothing listening on it.
uint16_t ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Listens on a kernel-chosen port of `host`; the bound address gives the port.
GarbageServer::GarbageServer(const std::string& host, bool stall)
    : service_(g_socket_service_new()), stall_(stall) {
  base::GObjectPtr<GSocketAddress> address(g_inet_socket_address_new_from_string(host.c_str(), 0));
  GSocketAddress* bound = nullptr;
  GError* error = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service_.get()), address.get(), G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_TCP, nullptr, &bound, &error)) {
    // On failure port_ stays 0 and the service is never started.
    ADD_FAILURE() << "garbage server cannot listen on " << host << ": " << error->message;
    g_error_free(error);
    return;
  }
  port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_signal_connect(service_.get(), "incoming", G_CALLBACK(+[](GSocketService*, GSocketConnection* connection,
                                                              GObject*, GarbageServer* self) -> gboolean {
                     // With `stall`, the held reference keeps the connection open after the
                     // handler returns. Returning TRUE tells the service the connection was
                     // handled.
                     if (self->stall_) {
                       self->held_.emplace_back(G_SOCKET_CONNECTION(g_object_ref(connection)));
                       return TRUE;
                     }
                     static constexpr char kGarbage[] = "\x15\x03\x01\x00\x02\xff\xff not a handshake\r\n\r\n";
                     GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
                     // sizeof − 1 leaves out the array's terminating NUL.
                     g_output_stream_write_all(out, kGarbage, sizeof(kGarbage) - 1, nullptr, nullptr, nullptr);
                     g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
                     return TRUE;
                   }),
                   this);
  g_socket_service_start(service_.get());
}

// Stopping and closing the listener refuses new connections; the held ones are then closed, and
// their references drop with held_.
GarbageServer::~GarbageServer() {
  g_socket_service_stop(service_.get());
  g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
  for (auto& connection : held_) g_io_stream_close(G_IO_STREAM(connection.get()), nullptr, nullptr);
}

}  // namespace test_support
