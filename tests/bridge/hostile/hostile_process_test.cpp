// The client against a web process that sends what it likes, as user messages or on channels of the
// page: every bad message is dropped and every abused channel closed, each with a log line naming it,
// and the bridge keeps answering ordinary calls. In the engine's sandbox, that process reads none of the
// player's files and writes nowhere in the data folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/program_folder.h"
#include "bridge/cef_js_bridge.h"
#include "components/engine/browser_handler.h"
#include "components/engine/cef_manager.h"
#include "engine_test_support.h"
#include "support/files.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"
#include "support/process_tree.h"

namespace components {
namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new engine_test::EngineEnvironment);

// A browser in a window of its own, wired as a browser control wires its handler to its bridge, with
// an "Echo" that counts its calls.
struct Control : BrowserHandler::HandlerDelegate {
  Control() : window(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
    bridge.RegisterNativeFunction("Echo", [this](const std::string& params, CefJSBridge::ResultReporter report) {
      ++echoed;
      report(false, params);
    });
    bridge.RegisterNativeFunction("Hold", [this](const std::string&, CefJSBridge::ResultReporter report) {
      held.push_back(std::move(report));
    });
    gtk_container_add(GTK_CONTAINER(window), handler.CreateBrowser());
    gtk_widget_show_all(window);
  }
  ~Control() override { gtk_widget_destroy(window); }

  void OnExecuteCppFunc(const std::string& name, const std::string& params, int32_t call_id, int64_t browser_id,
                        BrowserHandler::PageReply reply) override {
    bridge.RunNativeFunction(name, params, call_id, browser_id, std::move(reply));
  }
  bool OnExecuteCppCallback(const std::string& result, int32_t callback_id) override {
    return bridge.ExecuteCppCallback(result, callback_id);
  }
  std::string Title() const {
    const char* text = webkit_web_view_get_title(handler.web_view());
    return std::string(text ? text : "");
  }

  CefJSBridge bridge;
  int echoed = 0;
  std::vector<CefJSBridge::ResultReporter> held;  // never answered
  BrowserHandler handler{this};
  GtkWidget* window;
};

constexpr char kPage[] = R"(<!DOCTYPE html><title>waiting</title><script>
  NimCefWebInstance.call('Echo', {n: 1}, (error, result) => { document.title = JSON.stringify([error, result]); });
</script>)";

TEST(HostileWebProcess, BadMessagesAreDroppedAndLoggedAndTheBridgeStillAnswers) {
  test_support::LoopbackServer server;
  server.ServeHtml("/hostile", kPage);
  Control control;
  control.handler.LoadAddress(server.Url("/hostile"));

  ASSERT_TRUE(test_support::RunLoopUntil([&] { return control.handler.is_focus_on_editable_field(); }))
      << "the burst's end";
  ASSERT_TRUE(test_support::RunLoopUntil([&] { return control.Title() == R"([false,{"n":1}])"; })) << control.Title();
  EXPECT_EQ(control.echoed, 1) << "no bad call reached a native function";

  std::string log = test_support::ReadFile(engine_test::EngineEnvironment::log_file());
  for (const char* dropped : {
           "dropped a message from a web process: message without a name",
           "CallCppFunction: no arguments",
           "CallCppFunction: arguments (ibs) instead of (ssi)",
           "CallCppFunction: negative call id",
           "CallCppFunction: bad function name",
           "CallCppFunction: arguments (ssis) instead of (ssi)",
           "ExecuteCppCallback: callback id 4242 is not waiting",
           "unknown message ExecuteJsCallback",
           "FocusedNodeChanged: arguments (s) instead of (b)",
           "unknown message hhhh",
       }) {
    EXPECT_NE(log.find(dropped), std::string::npos) << dropped;
  }
  EXPECT_EQ(log.find("page-secret"), std::string::npos) << "string arguments stay out of the log";
  EXPECT_LT(log.size(), size_t{1} << 20) << "nothing huge was copied into the log";
}

TEST(HostileWebProcess, AbusedChannelsAreClosedWithTheirReasonsAndTheBridgeAnswersWithoutThem) {
  test_support::LoopbackServer server;
  server.ServeHtml("/hostile-channel", "<!DOCTYPE html><title>waiting</title>");
  Control control;
  control.handler.LoadAddress(server.Url("/hostile-channel"));
  ASSERT_TRUE(test_support::RunLoopUntil([&] { return control.handler.is_focus_on_editable_field(); }))
      << "the abuse's end";
  EXPECT_FALSE(control.handler.IsPageChannelInUse());

  webkit_web_view_evaluate_javascript(
      control.handler.web_view(),
      "NimCefWebInstance.call('Echo', {n: 2}, (error, result) => { document.title = JSON.stringify([error, result]); })",
      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return control.Title() == R"([false,{"n":2}])"; })) << control.Title();

  std::string log = test_support::ReadFile(engine_test::EngineEnvironment::log_file());
  for (const char* closed : {
           "channel closed: the page asked for a new one",
           "channel closed: the page spoke on it before taking it",
           "channel closed: the other end sent a frame of 4294967295 bytes",
           "dropped a message from a web process: unknown message kind 99",
           "channel closed: the other end sent a frame of 0 bytes",
           "channel closed: closed by the other end in the middle of a frame",
           "channel closed: closed by the other end",
       }) {
    EXPECT_NE(log.find(closed), std::string::npos) << closed;
  }
}

size_t OpenDescriptors() {
  size_t open = 0;
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return 0;
  while (const dirent* entry = readdir(folder)) open += entry->d_name[0] != '.';
  closedir(folder);
  return open - 1;  // the folder's own
}

// The soft limit lowered for a test, and put back after it.
class SoftLimit {
 public:
  explicit SoftLimit(rlim_t soft) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    if (soft == 0) return;
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~SoftLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

TEST(HostileWebProcess, MessagesCarryingDescriptorsAreRefusedAndLeaveNoneOpen) {
  struct Case {
    const char* name;
    rlim_t soft_limit;  // 0: as the test was started
  };
  for (const Case& limit : {Case{"as started", 0}, Case{"soft limit 1024", 1024}}) {
    SCOPED_TRACE(limit.name);
    SoftLimit lowered(limit.soft_limit);
    test_support::LoopbackServer server;
    server.ServeHtml("/plain", kPage);
    server.ServeHtml("/hostile-descriptors", "<!DOCTYPE html><title>waiting</title>");
    Control control;
    control.handler.LoadAddress(server.Url("/plain"));
    ASSERT_TRUE(test_support::RunLoopUntil([&] { return control.Title() == R"([false,{"n":1}])"; })) << control.Title();
    const size_t baseline = OpenDescriptors();

    // Four thousand descriptors in all, in waves; the next wave comes only once the last is refused.
    control.handler.LoadAddress(server.Url("/hostile-descriptors"));
    ASSERT_TRUE(test_support::RunLoopUntil([&] { return control.handler.is_focus_on_editable_field(); }, std::chrono::seconds(60)))
        << "the waves' end: a message the client kept is never refused";
    EXPECT_LE(OpenDescriptors(), baseline + 16) << "descriptors kept from the waves (" << baseline << " before)";
    EXPECT_TRUE(control.held.empty()) << "a call carrying descriptors reached a native function";
    EXPECT_EQ(control.echoed, 1);

    webkit_web_view_evaluate_javascript(
        control.handler.web_view(),
        "NimCefWebInstance.call('Echo', {n: 3}, (error, result) => { document.title = JSON.stringify([error, result]); })",
        -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(test_support::RunLoopUntil([&] { return control.Title() == R"([false,{"n":3}])"; })) << control.Title();
    std::string log = test_support::ReadFile(engine_test::EngineEnvironment::log_file());
    EXPECT_NE(log.find("carrying descriptors ("), std::string::npos);
  }
}

TEST(HostileWebProcess, APageWhoseProcessDiesWhenTheClientHasNoDescriptorsLeftIsLeftDeadNotReloaded) {
  test_support::LoopbackServer server;
  server.ServeHtml("/plain", kPage);
  Control control;
  control.handler.LoadAddress(server.Url("/plain"));
  ASSERT_TRUE(test_support::RunLoopUntil([&] { return control.Title() == R"([false,{"n":1}])"; })) << control.Title();
  bool ended = false;
  g_signal_connect(control.handler.web_view(), "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, bool* flag) { *flag = true; }), &ended);
  {
    // As if a hostile process had made the client open all it may: the engine would abort the client
    // when it next started a web process.
    SoftLimit exhausted(OpenDescriptors());
    // Killed, not ended through the engine: a process the client ends itself is never reloaded anyway.
    for (pid_t pid : test_support::WebProcesses(getpid())) kill(pid, SIGKILL);
    ASSERT_TRUE(test_support::RunLoopUntil([&] { return ended; }));
  }
  std::string log = test_support::ReadFile(engine_test::EngineEnvironment::log_file());
  EXPECT_NE(log.find("not reloaded: too few descriptors left to start another"), std::string::npos);
}

// The folder the client made for the module this run, as its log names it.
std::string ModuleFolder(const std::string& log) {
  const std::string before = "page bridge module checked and kept in ";
  const size_t at = log.find(before);
  if (at == std::string::npos) return {};
  const size_t start = at + before.size();
  return log.substr(start, log.find(" for this run", start) - start);
}

TEST(HostileWebProcess, InTheSandboxItReadsNoneOfThePlayersFilesAndWritesNowhere) {
  const std::string log = test_support::ReadFile(engine_test::EngineEnvironment::log_file());
  if (!webkit_web_context_get_sandbox_enabled(CefManager::GetInstance()->web_context())) {
    const size_t why = log.find("web processes run without the sandbox");
    GTEST_SKIP() << (why == std::string::npos ? std::string("the sandbox is off") : log.substr(why, log.find('\n', why) - why));
  }
  namespace fs = std::filesystem;
  const std::string data = fs::path(engine_test::EngineEnvironment::log_file()).parent_path().string();
  const std::string program = fs::path(base::ProgramFolder()).parent_path().string();
  const std::string modules = ModuleFolder(log);
  ASSERT_FALSE(modules.empty()) << log;
  // Launch settings beside the program and in the data folder, and a file beside the cookie store.
  const std::vector<std::string> secrets = {program + "/config.ini", data + "/config.ini",
                                            data + "/CefLocalStorage/secret"};
  for (const std::string& secret : secrets) std::ofstream(secret, std::ios::app) << "[vorl]\ntoken=secret\n";
  // Beside the log, in the engine's storage, and in the module folder.
  const std::vector<std::string> planted = {data + "/planted", data + "/CefLocalStorage/planted",
                                            modules + "/libplanted.so"};

  struct Try {
    const char* how;
    std::string path;
    bool allowed;
  };
  std::vector<Try> tries = {{"r", modules + "/libvorlbridge.so", true}};  // what the sandbox does let in
  for (const std::string& secret : secrets) tries.push_back({"r", secret, false});
  for (const std::string& path : planted) tries.push_back({"w", path, false});
  std::string query;
  for (const Try& t : tries) {
    gchar* escaped = g_uri_escape_string(t.path.c_str(), nullptr, FALSE);
    query += std::string(query.empty() ? "?" : "&") + t.how + "=" + escaped;
    g_free(escaped);
  }

  test_support::LoopbackServer server;
  server.ServeHtml("/escape", "<!DOCTYPE html><title>waiting</title>");
  Control control;
  control.handler.LoadAddress(server.Url("/escape" + query));
  ASSERT_TRUE(test_support::RunLoopUntil([&] { return control.Title().find('|') != std::string::npos; }))
      << control.Title();
  const std::string report = control.Title();
  for (const Try& t : tries) {
    const size_t line = report.find(t.path + " ");
    ASSERT_NE(line, std::string::npos) << t.path << "\n" << report;
    const std::string result = report.substr(line + t.path.size() + 1, report.find('|', line) - line - t.path.size() - 1);
    // A write may land in the sandbox's own scratch folders, which go with the process; only the
    // player's real folders count.
    if (*t.how == 'r') {
      EXPECT_EQ(result == "ok", t.allowed) << t.path << ": " << result;
    }
  }
  for (const std::string& path : planted) EXPECT_FALSE(fs::exists(path)) << path;
  for (const std::string& secret : secrets) fs::remove(secret);
}

}  // namespace
}  // namespace components
