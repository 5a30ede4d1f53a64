#include <ftw.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "support/files.h"
#include "support/loopback_server.h"
#include "support/main_loop.h"

namespace {

using test_support::RunLoopUntil;

// Runs a one-browser client once against `url`, keeping this thread's loop (and so the server) going.
// Its session's runtime folder is `runtime_folder`; `extra` is one more NAME=VALUE of its environment.
int RunClient(const std::string& url, const std::string& data_folder, const std::string& runtime_folder,
              const char* extra = nullptr) {
  const std::string data_option = "--data-folder=" + data_folder;
  const char* argv[] = {VORL_SINGLE_BROWSER_CLIENT, url.c_str(), data_option.c_str(), "--quit-after-load", nullptr};
  GPid pid = 0;
  GError* error = nullptr;
  gchar** env = g_environ_setenv(g_get_environ(), "XDG_RUNTIME_DIR", runtime_folder.c_str(), TRUE);
  if (extra) {
    const std::string entry = extra;
    const size_t equals = entry.find('=');
    env = g_environ_setenv(env, entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), TRUE);
  }
  const bool spawned = g_spawn_async(nullptr, const_cast<char**>(argv), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                     nullptr, &pid, &error);
  g_strfreev(env);
  if (!spawned) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return -1;
  }
  struct Child {
    int status = -1;
    bool ended = false;
  } child;
  g_child_watch_add(pid, [](GPid ended_pid, gint status, gpointer data) {
    static_cast<Child*>(data)->status = status;
    static_cast<Child*>(data)->ended = true;
    g_spawn_close_pid(ended_pid);
  }, &child);
  if (!RunLoopUntil([&] { return child.ended; }, std::chrono::seconds(60))) {
    ADD_FAILURE() << "the client did not end";
    kill(pid, SIGKILL);
    RunLoopUntil([&] { return child.ended; });
  }
  return child.status;
}

// Entries of the tree (links aside) that someone other than the user could read or enter.
std::vector<std::string> OpenToOthers(const std::string& folder) {
  static std::vector<std::string>* found;
  std::vector<std::string> entries;
  found = &entries;
  nftw(folder.c_str(), [](const char* path, const struct stat* info, int type, struct FTW*) {
    if (type != FTW_SL && (info->st_mode & 077) != 0) found->push_back(path);
    return 0;
  }, 16, FTW_PHYS);
  return entries;
}

// The folders a client made there for its page bridge module.
std::vector<std::string> ModuleFolders(const std::string& runtime_folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(runtime_folder)) {
    if (entry.path().filename().string().rfind("vorl-bridge-", 0) == 0) found.push_back(entry.path().string());
  }
  return found;
}

TEST(EngineRestartTest, CookiesSurviveARestartOfTheClient) {
  test_support::LoopbackServer server;
  server.Serve("/login", {200, "logged in", "", {{"Set-Cookie", "session=s3cr3t; Max-Age=3600; Path=/"}}});
  server.ServeHtml("/game", "game");
  test_support::TempFolder data;

  const std::string data_folder = data.path() + "cef_temp/";
  const std::string runtime_folder = data.path() + "runtime";
  ASSERT_EQ(mkdir(runtime_folder.c_str(), 0700), 0);
  ASSERT_EQ(RunClient(server.Url("/login"), data_folder, runtime_folder), 0);
  // The module's folder of that run went with it (the engine keeps sockets of its own there too).
  EXPECT_EQ(ModuleFolders(runtime_folder), std::vector<std::string>{});
  // What the engine wrote in the first run, cookies and cache included, is the user's alone.
  EXPECT_EQ(OpenToOthers(data_folder), std::vector<std::string>{});
  // Opened up in between (another program, a copy): the next start closes it again.
  chmod(data_folder.c_str(), 0755);
  chmod((data_folder + "cef.log").c_str(), 0644);
  chmod((data_folder + "CefLocalStorage/cookies.sqlite").c_str(), 0644);
  // The one folder of the data folder that WebKit lets sandboxed web processes write; what one left
  // there is gone at the next start.
  const std::string scratch = data_folder + "CefLocalStorage/mediakeys/v1/";
  ASSERT_TRUE(std::filesystem::create_directories(scratch) || std::filesystem::is_directory(scratch));
  std::ofstream(scratch + "libplanted.so") << "x";
  ASSERT_EQ(RunClient(server.Url("/game"), data_folder, runtime_folder), 0);
  EXPECT_EQ(OpenToOthers(data_folder), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(scratch + "libplanted.so"));
  EXPECT_EQ(ModuleFolders(runtime_folder), std::vector<std::string>{});

  ASSERT_EQ(server.CountOf("/game"), 1);
  const auto& game = server.requests().back();
  ASSERT_EQ(game.path, "/game");
  auto cookie = game.headers.find("Cookie");
  ASSERT_NE(cookie, game.headers.end());
  EXPECT_NE(cookie->second.find("session=s3cr3t"), std::string::npos);
  EXPECT_TRUE(g_file_test((data.path() + "cef_temp/cef.log").c_str(), G_FILE_TEST_IS_REGULAR));
  EXPECT_TRUE(g_file_test((data.path() + "cef_temp/CefLocalStorage").c_str(), G_FILE_TEST_IS_DIR));
}

TEST(EngineRestartTest, WithoutTheSandboxPagesStillLoadAndTheLogSaysSoOnce) {
  test_support::LoopbackServer server;
  server.ServeHtml("/page", "page");
  test_support::TempFolder data;
  const std::string runtime_folder = data.path() + "runtime";
  ASSERT_EQ(mkdir(runtime_folder.c_str(), 0700), 0);
  // The one way a test may turn the sandbox off, for its own client only.
  ASSERT_EQ(RunClient(server.Url("/page"), data.path() + "cef_temp/", runtime_folder,
                      "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1"),
            0);
  EXPECT_EQ(server.CountOf("/page"), 1);
  const std::string log = test_support::ReadFile(data.path() + "cef_temp/cef.log");
  const std::string line = "web processes run without the sandbox: WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

}  // namespace
