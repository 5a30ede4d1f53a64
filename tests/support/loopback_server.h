#pragma once

#include <libsoup/soup.h>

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
  struct Page {
    int status = 200;
    std::string body;
    std::string redirect_to;  // a path of this server or a whole address; makes the answer a 302
    std::map<std::string, std::string> headers;
    std::string content_type = "text/html; charset=utf-8";
  };
  struct Request {
    size_t host = 0;  // which of the server's hosts it came to
    std::string path;
    std::map<std::string, std::string> headers;
  };
  // Answers the requests no fixed page is for; nothing is a 404.
  using Fallback = std::function<std::optional<Page>(const Request&)>;

  explicit LoopbackServer(std::vector<std::string> hosts = {"127.0.0.1"});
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
  void Answer(SoupServerMessage* message, const Page& page) const;

  base::GObjectPtr<SoupServer> server_;
  std::vector<std::string> hosts_;
  std::vector<std::string> bases_;  // "http://host:port" of each host
  std::map<std::string, Page> pages_;
  Fallback fallback_;
  std::vector<Request> requests_;
};

}  // namespace test_support
