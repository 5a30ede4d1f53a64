#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/gobject_ptr.h"

namespace test_support {

// An HTTP server for one test, on a free port of each of its loopback hosts (127.0.0.x, so that pages
// can have different origins): fixed pages by path, a fallback for the rest, and a record of every
// request it received, in order. It answers while the test turns the default main context.
class LoopbackServer {
 public:
  // How an answer goes wrong.
  enum class Fault {
    kNone,
    kStall,     // the request is taken and never answered
    kHalfSent,  // the headers promise twice the body, and half of it comes
    kReset,     // the connection is reset before anything is answered
  };
  struct Page {
    int status = 200;
    std::string body;
    std::string redirect_to;  // a path of this server or a whole address; makes the answer a 302
    std::map<std::string, std::string> headers;
    std::string content_type = "text/html; charset=utf-8";
    Fault fault = Fault::kNone;
  };
  struct Request {
    size_t host = 0;  // which of the server's hosts it came to
    std::string path;
    std::map<std::string, std::string> headers;
  };
  // Answers the requests no fixed page is for; nothing is a 404.
  using Fallback = std::function<std::optional<Page>(const Request&)>;

  // `port` 0 takes a free port on each host; another port is taken on every host, for a client whose
  // addresses are fixed.
  explicit LoopbackServer(std::vector<std::string> hosts = {"127.0.0.1"}, uint16_t port = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void Serve(const std::string& path, Page page) { pages_[path] = std::move(page); }
  void ServeHtml(const std::string& path, std::string html) { Serve(path, Page{200, std::move(html)}); }
  void SetFallback(Fallback fallback) { fallback_ = std::move(fallback); }

  // The address of `path` on the server's `host`-th host.
  std::string Url(const std::string& path, size_t host = 0) const { return bases_.at(host) + path; }

  const std::vector<Request>& requests() const { return requests_; }
  int CountOf(const std::string& path) const;

 private:
  static void Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);
  void Answer(SoupServerMessage* message, const Page& page);

  base::GObjectPtr<SoupServer> server_;
  std::vector<std::string> hosts_;
  std::vector<std::string> bases_;  // "http://host:port" of each host
  std::map<std::string, Page> pages_;
  Fallback fallback_;
  std::vector<Request> requests_;
  std::vector<base::GObjectPtr<SoupServerMessage>> stalled_;  // answered never, let go at the end
};

// A port of 127.0.0.1 that nothing listens on: one just taken and let go (the engine refuses the
// well-known low ones before it tries them).
uint16_t ClosedPort();

// A listener on `host` that answers whatever comes (a TLS handshake, say) with bytes that mean
// nothing, then closes; or, with `stall`, takes the connection and says nothing at all.
class GarbageServer {
 public:
  explicit GarbageServer(const std::string& host = "127.0.0.1", bool stall = false);
  ~GarbageServer();
  GarbageServer(const GarbageServer&) = delete;
  GarbageServer& operator=(const GarbageServer&) = delete;
  uint16_t port() const { return port_; }

 private:
  base::GObjectPtr<GSocketService> service_;
  std::vector<base::GObjectPtr<GSocketConnection>> held_;
  bool stall_;
  uint16_t port_ = 0;
};

}  // namespace test_support
