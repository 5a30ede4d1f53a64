#pragma once

#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/gobject_ptr.h"
#include "bridge/bridge_messages.h"

namespace engine_test {

// An HTTP server on 127.0.0.1 (a free port) for one test: fixed pages by path, and a record of every
// request it received, in order.
class TestServer {
 public:
  struct Page {
    int status = 200;
    std::string body;
    std::string redirect_to;  // a path of this server or a whole address; makes the answer a 302
    std::map<std::string, std::string> headers;
    std::string content_type = "text/html; charset=utf-8";
  };
  struct Request {
    std::string path;
    std::map<std::string, std::string> headers;
  };

  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  void Serve(const std::string& path, Page page) { pages_[path] = std::move(page); }
  void ServeHtml(const std::string& path, std::string html) { Serve(path, Page{200, std::move(html)}); }
  std::string Url(const std::string& path) const;

  const std::vector<Request>& requests() const { return requests_; }
  int CountOf(const std::string& path) const;

 private:
  static void Handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);

  base::GObjectPtr<SoupServer> server_;
  int port_ = 0;
  std::map<std::string, Page> pages_;
  std::vector<Request> requests_;
};

// Turns the calling thread's main context until `done` holds or `timeout` passes; answers `done()`.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Turns the main context for `duration`, for showing that something does NOT happen.
void RunFor(std::chrono::milliseconds duration);

// A fresh empty folder under the system's temporary folder, removed with its content on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }  // ends in "/"

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);

// The engine tests' stand-in module sends each message straight back to the client, as if the page
// had sent it: a test makes a page say anything, well formed or not. `parameters` is in GVariant's
// text form, null for none.
void SendAsPage(WebKitWebView* view, const bridge::PageMessage& message);
void SendAsPage(WebKitWebView* view, const char* name, const char* parameters);

// The engine, started once for a whole test program with its data in a folder of its own, on a
// thread registered as the UI thread. Register it with ::testing::AddGlobalTestEnvironment.
class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  static const std::string& log_file() { return log_file_; }

 private:
  TempFolder data_;
  static inline std::string log_file_;
};

}  // namespace engine_test
