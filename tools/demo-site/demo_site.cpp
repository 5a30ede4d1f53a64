/*
 * Runs a demo site on loopback addresses: one libsoup server per host role (operator, payment,
 * game, and an optional hostile one), all on a private GMainContext turned by a thread of their
 * own. Every request is recorded under a mutex, in memory and optionally in a log file, then
 * routed by role and path to a rendered template. Under "/__remote/" pages poll for actions: a
 * "next" request stays paused until PushAction queues an action for its role, and "report" records
 * what a page answered. Other threads read the records, or wait for one through a condition
 * variable.
 */
#include "demo_site.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <future>
#include <map>
#include <utility>

#include "base/gobject_ptr.h"
#include "pages.h"

namespace demo {
namespace {

enum class HostRole { kOperator, kPayment, kGame, kHostile };

// With no reserved characters allowed and UTF-8 not allowed, every byte but the unreserved ones
// becomes %XX, including each byte of a CJK name.
std::string PercentEncode(std::string_view text) {
  char* encoded = g_uri_escape_string(std::string(text).c_str(), nullptr, FALSE);
  std::string out = encoded;
  g_free(encoded);
  return out;
}

std::string PercentDecode(std::string_view text) {
  // The GLib call gives null for an illegal escape; the raw text is then used as it came.
  char* decoded = g_uri_unescape_segment(text.data(), text.data() + text.size(), nullptr);
  if (decoded == nullptr) return std::string(text);
  std::string out = decoded;
  g_free(decoded);
  return out;
}

// "a=1&b=2" into its pairs, each key and value percent-decoded; the first occurrence of a key wins.
std::map<std::string, std::string> ParseQuery(std::string_view query) {
  std::map<std::string, std::string> pairs;
  // For example, "a=1&a=2&b" gives {a: "1", b: ""}: a key without "=" gets an empty value, and
  // emplace keeps the first "a".
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view item = query.substr(0, amp);
    size_t eq = item.find('=');
    std::string key = PercentDecode(item.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : PercentDecode(item.substr(eq + 1));
    pairs.emplace(std::move(key), std::move(value));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return pairs;
}

std::string Now() {
  GDateTime* now = g_date_time_new_now_local();
  char* text = g_date_time_format(now, "%Y-%m-%dT%H:%M:%S.%f");
  // The format gives 19 characters of date and time, ".", and six digits of microseconds; cutting
  // at 23 keeps milliseconds, as in "…T12:34:56.789".
  std::string out = text ? std::string(text).substr(0, 23) : std::string();
  g_free(text);
  g_date_time_unref(now);
  return out;
}

// Sets status, body and type on a message still being handled or paused.
void Respond(SoupServerMessage* message, unsigned status, const char* type, const std::string& body) {
  soup_server_message_set_status(message, status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  // Every answer is fresh, so a reload of the login page is a request the log can show.
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_server_message_set_response(message, type, SOUP_MEMORY_COPY, body.data(), body.size());
}

constexpr char kHtml[] = "text/html; charset=utf-8";

// The operator's other pages: each a heading and a line, so a page the login window must never show
// is recognisable at a glance when a browser does show it.
struct InfoRoute {
  HostRole host;
  std::string_view path;
  bool prefix;  // the path and everything under it
  const char* heading;
  const char* text;
};
// FindInfoRoute takes the first match, so order matters. On the payment host, "/pay/" covers
// everything under it and "/" matches the root only.
constexpr InfoRoute kInfoRoutes[] = {
    {HostRole::kOperator, "/kefu/", true, "客服中心", "在线客服、常见问题与账号申诉。"},
    {HostRole::kOperator, "/mg/s/new_server/", true, "新服预告", "新服务器开放时间与预约奖励。"},
    {HostRole::kOperator, "/news.html", false, "活动新闻", "本周活动：登录即领双倍经验。"},
    {HostRole::kPayment, "/pay/", true, "充值中心", "选择充值金额与支付方式。"},
    {HostRole::kPayment, "/", false, "充值中心", "选择充值金额与支付方式。"},
    {HostRole::kGame, "/wd/notice.html", false, "游戏公告", "今晚 22:00 维护一小时。"},
    {HostRole::kGame, "/", false, "游戏官网", "游戏介绍、下载与新闻。"},
};

const InfoRoute* FindInfoRoute(HostRole host, std::string_view path) {
  for (const InfoRoute& route : kInfoRoutes) {
    // A prefix route matches its path and anything under it ("/kefu/" matches "/kefu/a" but not
    // "/kefu"); other routes need the exact path.
    if (route.host == host && (route.prefix ? path.substr(0, route.path.size()) == route.path : path == route.path)) {
      return &route;
    }
  }
  return nullptr;
}
constexpr char kJson[] = "application/json";

}  // namespace

bool ParseLoopbackHost(const std::string& host, std::string* address, uint16_t* port, std::string* error) {
  size_t colon = host.rfind(':');
  if (colon == std::string::npos || colon + 1 == host.size()) {
    *error = "\"" + host + "\" has no port";
    return false;
  }
  std::string name = host.substr(0, colon);
  // Needing more than two characters leaves "[]" as it is instead of stripping it to an empty
  // name.
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  if (name == "localhost") name = "127.0.0.1";
  char* end = nullptr;
  unsigned long number = std::strtoul(host.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || number == 0 || number > 65535) {
    *error = "\"" + host + "\" has no valid port";
    return false;
  }
  GInetAddress* inet = g_inet_address_new_from_string(name.c_str());
  bool loopback = inet != nullptr && g_inet_address_get_is_loopback(inet);
  if (inet != nullptr) g_object_unref(inet);
  if (!loopback) {
    *error = "\"" + host + "\" is not a loopback address; the demo site serves this machine only";
    return false;
  }
  *address = name;
  *port = static_cast<uint16_t>(number);
  return true;
}

// Holds everything the site thread uses. `mutex` guards what other threads read or change;
// `waiters` is used only on the site thread.
struct DemoSite::Impl {
  // Tells the shared callback which role its server plays. Each Handler is owned by `handlers`
  // through a unique_ptr, so its address stays fixed while its server holds it.
  struct Handler {
    Impl* impl;
    HostRole role;
  };
  // A paused "next" request. The ids are its "finished" and "disconnected" signal handlers,
  // disconnected when it is answered or dropped.
  struct Waiter {
    SoupServerMessage* message;  // referenced while it waits
    std::string role;
    std::vector<gulong> handlers;
  };

  explicit Impl(DemoSite* owner) : site(owner) {}

  DemoSite* site;
  // A context of its own, so the site runs whatever the caller's default context is doing.
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  std::vector<base::GObjectPtr<SoupServer>> servers;
  std::vector<std::unique_ptr<Handler>> handlers;
  std::vector<Waiter> waiters;  // touched only on the site's thread

  // Guards requests, reports, queued, next_action, login_delay and log writes; `changed` is
  // notified whenever requests or reports grow.
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<RequestRecord> requests;
  std::vector<PageReport> reports;
  // A FIFO of (action id, action JSON) per role.
  std::map<std::string, std::deque<std::pair<int, std::string>>> queued;
  int next_action = 1;
  std::chrono::milliseconds login_delay{0};
  FILE* log = nullptr;

  ~Impl() {
    g_main_loop_unref(loop);
    g_main_context_unref(context);
    if (log != nullptr) std::fclose(log);
  }

  const SiteOptions& options() const { return site->options(); }

  // The first record of `records` (guarded by `mutex`) that matches, waiting for it up to `timeout`.
  template <typename Record>
  std::optional<Record> WaitFor(const std::vector<Record>& records, const std::function<bool(const Record&)>& match,
                                std::chrono::milliseconds timeout) {
    // The predicate is checked again after every notify and scans from the oldest record, so the
    // earliest match is returned; nullopt when `timeout` passes first.
    std::unique_lock lock(mutex);
    std::optional<Record> found;
    changed.wait_for(lock, timeout, [&] {
      for (const Record& record : records) {
        if (match(record)) {
          found = record;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  std::string Url(const std::string& host, std::string_view path) const {
    return "http://" + host + std::string(path);
  }

  std::string GameUrl() const {
    // The server and player names are percent-encoded; the "|" separators are left as they are,
    // and GamePage splits on them.
    return Url(options().game_host, "/wd/client?m=game&sid=1|" + PercentEncode("一区") + "|" +
                                        PercentEncode("勇者"));
  }

  std::string Config(const std::string& role) const {
    return "{\"role\":" + JsonString(role) + ",\"remote\":" + (options().remote_control ? "true" : "false") + "}";
  }

  std::map<std::string, std::string> CommonFields(const std::string& role) const {
    return {
        {"product", options().product_name},
        {"style", std::string(kStyle)},
        {"script", std::string(kScript)},
        {"config", Config(role)},
        {"game_url", GameUrl()},
        {"pay_url", Url(options().payment_host, "/pay/order?item=gold")},
        {"kefu_url", Url(options().operator_host, "/kefu/")},
        {"new_server_url", Url(options().operator_host, "/mg/s/new_server/")},
        {"game_root_url", Url(options().game_host, "/")},
        {"notice_url", Url(options().game_host, "/wd/notice.html")},
        {"news_url", Url(options().operator_host, "/news.html")},
    };
  }

  // The hostile site's frames named by "attack=a,b"; nothing when that site is not served.
  std::string AttackFrames(const std::map<std::string, std::string>& values) const {
    // Splits the names on commas and keeps only non-empty names made of lowercase letters:
    // "a,,B1,cd" gives frames for "a" and "cd".
    auto attack = values.find("attack");
    if (options().hostile_host.empty() || attack == values.end()) return {};
    std::string frames;
    std::string_view names = attack->second;
    while (!names.empty()) {
      std::string_view name = names.substr(0, names.find(','));
      // min() keeps the last name, which has no comma after it, from removing more than what is
      // left.
      names.remove_prefix(std::min(names.size(), name.size() + 1));
      if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos) continue;
      frames += "<iframe width='320' height='120' src='" + Url(options().hostile_host, "/attack/" + std::string(name)) +
                "'></iframe>";
    }
    return frames;
  }

  std::string AttackPage(const std::string& name) const {
    const std::string& host = options().hostile_host;
    return RenderTemplate(kAttackTemplate,
                          {{"name", name},
                           {"name_json", JsonString(name)},
                           {"sink", JsonString(Url(host, "/sink?"))},
                           {"game_marked", JsonString(Url(host, "/play?m=game&sid=1|foreign|frame"))},
                           {"operator_game",
                            JsonString(Url(options().operator_host, "/play?m=game&sid=1|foreign|main"))},
                           {"game_host_game",
                            JsonString(Url(options().game_host, "/wd/client?m=game&sid=1|foreign|game"))},
                           {"payment", JsonString(Url(options().payment_host, "/pay/order?item=flood"))}});
  }

  void HandleHostile(SoupServerMessage* message, const std::string& path) {
    // rfind at position 0 is a prefix test; the rest of the path, after "/attack/", is the name.
    if (path.rfind("/attack/", 0) == 0) {
      Respond(message, 200, kHtml, AttackPage(path.substr(8)));
    } else if (path == "/attack-file.txt") {
      Respond(message, 200, "text/plain", "loot");
    } else if (path == "/attack-file.bin") {
      Respond(message, 200, "application/octet-stream", std::string(256, '\x7f'));
    } else if (path == "/attack-attachment.html") {
      // Set before Respond, which replaces only Cache-Control, so this header is sent with the
      // page.
      soup_message_headers_replace(soup_server_message_get_response_headers(message), "Content-Disposition",
                                   "attachment; filename=\"loot.html\"");
      Respond(message, 200, kHtml, "<p>loot</p>");
    } else {
      Respond(message, 200, kHtml, "<p>foreign content</p>");
    }
  }

  // uid, suid and token each get a value and a "_class" field that is "empty" when the value is
  // absent or empty; the raw query goes to the template as well.
  std::string LoginPage(std::string_view raw_query) const {
    auto fields = CommonFields("login");
    auto values = ParseQuery(raw_query);
    fields["attack_frames"] = AttackFrames(values);
    for (const char* key : {"uid", "suid", "token"}) {
      auto value = values.find(key);
      fields[key] = value == values.end() ? "" : value->second;
      fields[std::string(key) + "_class"] = fields[key].empty() ? "empty" : "";
    }
    fields["query"] = std::string(raw_query);
    return RenderTemplate(kLoginTemplate, fields);
  }

  // With "…sid=1|a|b", server is "a" and player is "b"; with a single bar the player repeats the
  // server, and with none both are empty. The player takes the whole rest, so "1|a|b|c" gives
  // player "b|c".
  std::string GamePage(std::string_view raw_query, const std::string& role) const {
    auto fields = CommonFields(role);
    // The title tail, "|server|player", decoded for the page's own heading.
    size_t bar = raw_query.find('|');
    std::string_view tail = bar == std::string_view::npos ? std::string_view() : raw_query.substr(bar + 1);
    size_t split = tail.find('|');
    fields["server"] = PercentDecode(tail.substr(0, split));
    fields["player"] = split == std::string_view::npos ? fields["server"] : PercentDecode(tail.substr(split + 1));
    // The news link carries role=game, so that info page is rendered with the game role.
    fields["news_url"] = Url(options().operator_host, "/news.html?role=game");
    fields["attack_frames"] = AttackFrames(ParseQuery(raw_query));
    return RenderTemplate(kGameTemplate, fields);
  }

  std::string InfoPage(const std::string& role, const std::string& heading, const std::string& text,
                       const std::string& url) const {
    auto fields = CommonFields(role);
    fields["heading"] = heading;
    fields["text"] = text;
    fields["url"] = url;
    return RenderTemplate(kInfoTemplate, fields);
  }

  // Each log line is flushed at once so the file can be read while the site runs; the notify wakes
  // WaitForRequest.
  void Record(const char* method, const std::string& url) {
    std::lock_guard lock(mutex);
    requests.push_back({std::chrono::steady_clock::now(), method, url});
    if (log != nullptr) {
      std::fprintf(log, "%s %s %s\n", Now().c_str(), method, url.c_str());
      std::fflush(log);
    }
    changed.notify_all();
  }

  // Static trampoline from libsoup's C callback to the Impl and role of the server that got the
  // request.
  static void OnRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto* handler = static_cast<Handler*>(data);
    handler->impl->Handle(message, path, handler->role);
  }

  // The request is recorded before any routing, so remote, hostile and 404 requests all appear.
  // "/__remote/" is checked before the host, so any host serves it. role_or gives the non-empty
  // "role" query value, or the fallback.
  void Handle(SoupServerMessage* message, const std::string& path, HostRole host) {
    GUri* uri = soup_server_message_get_uri(message);
    char* uri_text = g_uri_to_string(uri);
    std::string url = uri_text;
    g_free(uri_text);
    const char* method = soup_server_message_get_method(message);
    Record(method, url);

    const char* query_text = g_uri_get_query(uri);
    std::string raw_query = query_text ? query_text : "";
    auto query = ParseQuery(raw_query);
    auto role_or = [&](const char* fallback) {
      auto role = query.find("role");
      return role != query.end() && !role->second.empty() ? role->second : std::string(fallback);
    };

    if (path.rfind("/__remote/", 0) == 0) {
      HandleRemote(message, path, query);
      return;
    }
    if (host == HostRole::kHostile) {
      HandleHostile(message, path);
    } else if (host == HostRole::kOperator && path == "/game/s/wdAccess/") {
      // A session cookie, so that a test can show that no frame of another site reads it.
      soup_message_headers_replace(soup_server_message_get_response_headers(message), "Set-Cookie",
                                   "vorl_session=demo-session-cookie; Path=/");
      SendLoginPage(message, LoginPage(raw_query));
    } else if (host == HostRole::kGame && path == "/wd/client") {
      Respond(message, 200, kHtml, GamePage(raw_query, role_or("game")));
    } else if (const InfoRoute* route = FindInfoRoute(host, path)) {
      Respond(message, 200, kHtml, InfoPage(role_or("login"), route->heading, route->text, url));
    } else {
      NotFound(message, url);
    }
  }

  void NotFound(SoupServerMessage* message, const std::string& url) {
    Respond(message, 404, kHtml, InfoPage("login", "页面不存在", "演示站点没有这个页面。", url));
  }

  // The delay is read under the lock because SetLoginDelay runs on other threads. With a delay,
  // the message is paused so returning sends nothing yet, and a heap Late holds a reference to it
  // and the page. A timer on the site's own context then answers and unpauses it; the destroy
  // function drops the reference and frees Late when the source goes.
  void SendLoginPage(SoupServerMessage* message, std::string page) {
    std::chrono::milliseconds delay;
    {
      std::lock_guard lock(mutex);
      delay = login_delay;
    }
    if (delay.count() <= 0) {
      Respond(message, 200, kHtml, page);
      return;
    }
    struct Late {
      SoupServerMessage* message;
      std::string page;
    };
    soup_server_message_pause(message);
    auto* late = new Late{SOUP_SERVER_MESSAGE(g_object_ref(message)), std::move(page)};
    GSource* timer = g_timeout_source_new(static_cast<guint>(delay.count()));
    g_source_set_callback(
        timer,
        [](gpointer data) -> gboolean {
          auto* pending = static_cast<Late*>(data);
          Respond(pending->message, 200, kHtml, pending->page);
          soup_server_message_unpause(pending->message);
          return G_SOURCE_REMOVE;
        },
        late,
        [](gpointer data) {
          auto* pending = static_cast<Late*>(data);
          g_object_unref(pending->message);
          delete pending;
        });
    // Attached to the site's context, the only one its thread turns.
    g_source_attach(timer, context);
    g_source_unref(timer);
  }

  void HandleRemote(SoupServerMessage* message, const std::string& path,
                    const std::map<std::string, std::string>& query) {
    // Without remote control every "/__remote/" path is a 403.
    if (!options().remote_control) {
      Respond(message, 403, kJson, "{\"error\":\"remote control is off\"}");
      return;
    }
    auto get = [&](const char* key) {
      auto found = query.find(key);
      return found == query.end() ? std::string() : found->second;
    };
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    // A request without a body gives an empty text.
    std::string text = body && body->data ? std::string(body->data, static_cast<size_t>(body->length)) : "";
    if (path == "/__remote/next") {
      Wait(message, get("role"));
    } else if (path == "/__remote/report") {
      {
        std::lock_guard lock(mutex);
        // A missing or non-numeric "id" gives 0.
        reports.push_back({get("role"), get("page"), std::atoi(get("id").c_str()), text});
        changed.notify_all();
      }
      Respond(message, 200, kJson, "{}");
    } else if (path == "/__remote/push") {
      // The action is the request body, or the "action" query value when the body is empty; it
      // goes through the same queue as an action pushed from another thread.
      int id = site->PushAction(get("role"), text.empty() ? get("action") : text);
      Respond(message, 200, kJson, "{\"id\":" + std::to_string(id) + "}");
    } else {
      Respond(message, 404, kJson, "{}");
    }
  }

  // One request waits per role. A page asks again only once its earlier request has ended, so an
  // older request of the role belongs to a document that has gone (a navigation cancels its fetch, but
  // a paused request does not see its connection close) or to one that a newer page has replaced.
  // Left waiting, it would take the next action into nowhere; it is told to wait instead, which a
  // page still there takes as a cue to ask again.
  void Wait(SoupServerMessage* message, const std::string& role) {
    // Each older request of the same role is ended with a "wait" action under id 0, an id
    // PushAction never gives out.
    for (auto it = waiters.begin(); it != waiters.end();) {
      if (it->role != role) {
        ++it;
        continue;
      }
      Waiter older = std::move(*it);
      it = waiters.erase(it);
      Answer(older, 200, R"({"id":0,"action":{"do":"wait"}})");
    }
    // Paused so the handler's return sends nothing. The reference and the two signal handlers let
    // Forget drop the waiter if the request ends first. Deliver runs straight away in case an
    // action is already queued for the role.
    soup_server_message_pause(message);
    Waiter waiter{SOUP_SERVER_MESSAGE(g_object_ref(message)), role, {}};
    auto gone = +[](SoupServerMessage* gone_message, gpointer data) {
      static_cast<Impl*>(data)->Forget(gone_message);
    };
    for (const char* signal : {"finished", "disconnected"}) {
      // `this` is the handlers' data; Release disconnects them before dropping the reference, so
      // Forget never sees a released waiter.
      waiter.handlers.push_back(g_signal_connect(message, signal, G_CALLBACK(gone), this));
    }
    waiters.push_back(std::move(waiter));
    Deliver();
  }

  // Ends a waiting request; the waiter is out of `waiters` already, or about to go with all of them.
  void Answer(Waiter& waiter, unsigned status, const std::string& body) {
    // Answers, unpauses so libsoup sends the answer, then lets the message go.
    Respond(waiter.message, status, kJson, body);
    soup_server_message_unpause(waiter.message);
    Release(waiter);
  }

  void Release(Waiter& waiter) {
    for (gulong handler : waiter.handlers) g_signal_handler_disconnect(waiter.message, handler);
    g_object_unref(waiter.message);
  }

  // Drops the waiter of a request that finished or disconnected while paused; nothing happens when
  // it was already answered.
  void Forget(SoupServerMessage* message) {
    for (auto it = waiters.begin(); it != waiters.end(); ++it) {
      if (it->message == message) {
        Waiter waiter = std::move(*it);
        waiters.erase(it);
        Release(waiter);
        return;
      }
    }
  }

  // Hands queued actions to the page of their role that is waiting.
  void Deliver() {
    // Walks from the newest waiter back. For each waiter whose role has a queued action, it pops
    // that action under the lock, erases the waiter and answers it with the lock released. It then
    // starts again from the newest, because the erase invalidates the iterator, and it ends when
    // no waiter has an action. The action JSON is placed in the answer exactly as it was queued.
    for (auto it = waiters.rbegin(); it != waiters.rend();) {
      std::pair<int, std::string> action;
      {
        std::lock_guard lock(mutex);
        auto& queue = queued[it->role];
        if (queue.empty()) {
          ++it;
          continue;
        }
        action = std::move(queue.front());
        queue.pop_front();
      }
      Waiter waiter = std::move(*it);
      // std::next(it).base() is the forward iterator of the element `it` points at.
      waiters.erase(std::next(it).base());
      Answer(waiter, 200, "{\"id\":" + std::to_string(action.first) + ",\"action\":" + action.second + "}");
      it = waiters.rbegin();
    }
  }

  // Runs on the site thread after the loop ends. Remaining waiters get a 503; Answer leaves them
  // in the vector, so it is cleared afterwards. Servers that did listen are then disconnected.
  void Shutdown() {
    for (Waiter& waiter : waiters) Answer(waiter, 503, "{}");
    waiters.clear();
    for (auto& server : servers) soup_server_disconnect(server.get());
    servers.clear();
  }

  // The hostile host is skipped when it is empty; every other host must pass ParseLoopbackHost and
  // listen. The first failure fills `error` and returns false, and servers already listening stay
  // in `servers` for Shutdown.
  bool Listen(std::string* error) {
    const std::pair<const std::string*, HostRole> hosts[] = {
        {&options().operator_host, HostRole::kOperator},
        {&options().payment_host, HostRole::kPayment},
        {&options().game_host, HostRole::kGame},
        {&options().hostile_host, HostRole::kHostile},
    };
    for (const auto& [host, role] : hosts) {
      if (host->empty() && role == HostRole::kHostile) continue;
      std::string address;
      uint16_t port = 0;
      if (!ParseLoopbackHost(*host, &address, &port, error)) return false;
      base::GObjectPtr<SoupServer> server(SOUP_SERVER(soup_server_new("server-header", "vorl-demo-site", nullptr)));
      handlers.push_back(std::make_unique<Handler>(Handler{this, role}));
      soup_server_add_handler(server.get(), nullptr, &Impl::OnRequest, handlers.back().get(), nullptr);
      GSocketAddress* socket_address = g_inet_socket_address_new_from_string(address.c_str(), port);
      GError* failure = nullptr;
      bool listening = soup_server_listen(server.get(), socket_address, SoupServerListenOptions(0), &failure);
      g_object_unref(socket_address);
      if (!listening) {
        *error = "cannot listen on " + *host + ": " + (failure ? failure->message : "unknown error");
        g_clear_error(&failure);
        return false;
      }
      servers.push_back(std::move(server));
    }
    return true;
  }
};

// The delay is copied into Impl, where SetLoginDelay later changes it under the lock.
DemoSite::DemoSite(SiteOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>(this)) {
  impl_->login_delay = options_.login_delay;
}

// Stop does nothing when the site never started.
DemoSite::~DemoSite() { Stop(); }

// Does nothing while the thread runs. The log is opened for appending; "e" adds close-on-exec. The
// thread makes the site's context its default and listens there, so the servers belong to that
// context. The promise carries "" on success or the failure text, and Start blocks on it;
// `started` is captured by reference, since Start does not return before result.get() has the
// value. A failed thread still runs Shutdown and ends, and is joined here.
bool DemoSite::Start(std::string* error) {
  if (thread_.joinable()) return true;
  if (!options_.log_path.empty()) {
    // "e": a client a test starts must not inherit the site's log.
    impl_->log = std::fopen(options_.log_path.c_str(), "ae");
    if (impl_->log == nullptr) {
      *error = "cannot write the request log " + options_.log_path;
      return false;
    }
  }
  std::promise<std::string> started;
  std::future<std::string> result = started.get_future();
  thread_ = std::thread([this, &started] {
    Impl& impl = *impl_;
    g_main_context_push_thread_default(impl.context);
    std::string failure;
    bool ok = impl.Listen(&failure);
    started.set_value(ok ? std::string() : failure);
    if (ok) g_main_loop_run(impl.loop);
    impl.Shutdown();
    g_main_context_pop_thread_default(impl.context);
  });
  std::string failure = result.get();
  if (!failure.empty()) {
    thread_.join();
    *error = failure;
    return false;
  }
  return true;
}

// The quit runs on the site's context, the loop ends, Shutdown runs on the site thread, and join
// waits for all of it.
void DemoSite::Stop() {
  if (!thread_.joinable()) return;
  g_main_context_invoke(
      impl_->context,
      [](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
      },
      impl_->loop);
  thread_.join();
}

// Ids start at 1 and rise under the lock, so they are unique per site. Delivery is handed to the
// site's context because only that thread touches `waiters`. The action JSON must be valid JSON,
// since Deliver places it in the answer unchanged.
int DemoSite::PushAction(const std::string& role, const std::string& action_json) {
  int id;
  {
    std::lock_guard lock(impl_->mutex);
    id = impl_->next_action++;
    impl_->queued[role].emplace_back(id, action_json);
  }
  g_main_context_invoke(
      impl_->context,
      [](gpointer data) -> gboolean {
        static_cast<Impl*>(data)->Deliver();
        return G_SOURCE_REMOVE;
      },
      impl_.get());
  return id;
}

// Affects login pages handled after the call; a page already waiting keeps its timer.
void DemoSite::SetLoginDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(impl_->mutex);
  impl_->login_delay = delay;
}

// A copy taken under the lock.
std::vector<RequestRecord> DemoSite::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::optional<RequestRecord> DemoSite::WaitForRequest(const std::function<bool(const RequestRecord&)>& match,
                                                      std::chrono::milliseconds timeout) const {
  return impl_->WaitFor(impl_->requests, match, timeout);
}

std::optional<PageReport> DemoSite::WaitForReport(const std::function<bool(const PageReport&)>& match,
                                                  std::chrono::milliseconds timeout) const {
  return impl_->WaitFor(impl_->reports, match, timeout);
}

// Matches the id PushAction returned, which the page sends back in its report as "id".
std::optional<PageReport> DemoSite::WaitForReport(int action_id, std::chrono::milliseconds timeout) const {
  return WaitForReport([action_id](const PageReport& report) { return report.action_id == action_id; }, timeout);
}

}  // namespace demo
