#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace demo {

// Where the demo operator serves, each "address:port" on loopback, and how it behaves.
struct SiteOptions {
  std::string product_name;
  std::string operator_host;  // login page, service pages, new-server page, news
  std::string payment_host;   // payment pages
  std::string game_host;      // the game under /wd/, its notice page, a landing page outside /wd/
  // A foreign site on loopback whose frames attack the operator's pages: a login or game address with
  // "attack=steal,frames,..." embeds them. Empty serves none, and the pages embed nothing.
  std::string hostile_host;
  std::string log_path;       // every request is appended here; empty keeps the log in memory only
  bool remote_control = false;  // pages take actions from /__remote/ (tour and tests)
  std::chrono::milliseconds login_delay{0};  // the login page answers this late
};

struct RequestRecord {
  std::chrono::steady_clock::time_point at;
  std::string method;
  std::string url;  // "http://host:port/path?query" exactly as requested
};

// What a remote-controlled page answered to one action.
struct PageReport {
  std::string role;
  std::string page;  // a random identifier per loaded document
  int action_id = 0;
  std::string result;  // JSON text
};

// The demo operator's three sites, served from a thread of their own so that a test can run them
// in-process and watch what the client asks for.
class DemoSite {
 public:
  explicit DemoSite(SiteOptions options);
  ~DemoSite();
  DemoSite(const DemoSite&) = delete;
  DemoSite& operator=(const DemoSite&) = delete;

  // Listens on the three hosts. Fails (with a reason) when a host is not on loopback or its port
  // is taken.
  bool Start(std::string* error);
  void Stop();

  // Queues an action (a JSON object with "do" and its arguments) for the next page of `role`
  // ("login" or "game") that asks; returns the action's identifier.
  int PushAction(const std::string& role, const std::string& action_json);

  void SetLoginDelay(std::chrono::milliseconds delay);

  std::vector<RequestRecord> Requests() const;
  std::optional<RequestRecord> WaitForRequest(const std::function<bool(const RequestRecord&)>& match,
                                              std::chrono::milliseconds timeout) const;
  std::optional<PageReport> WaitForReport(const std::function<bool(const PageReport&)>& match,
                                          std::chrono::milliseconds timeout) const;
  std::optional<PageReport> WaitForReport(int action_id, std::chrono::milliseconds timeout) const;

  const SiteOptions& options() const { return options_; }

  struct Impl;

 private:
  SiteOptions options_;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
};

// Parses "address:port" and accepts it only on loopback.
bool ParseLoopbackHost(const std::string& host, std::string* address, uint16_t* port, std::string* error);

}  // namespace demo
