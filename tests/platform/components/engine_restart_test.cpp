/*
 * Checks that a cookie set during one run of the one-browser client reaches the server on a second
 * run over the same data folder. RunClient spawns the client as a child process and keeps this
 * thread's loop turning until the child exits. That loop turning is what lets the in-process test
 * server answer the child's requests. The test then inspects the requests the server recorded and
 * the files the engine left in the data folder.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include "engine_test_support.h"

namespace {

using engine_test::RunUntil;

// Runs a one-browser client once against `url`, keeping this thread's loop (and so the server) going.
int RunClient(const std::string& url, const std::string& data_folder) {
  const std::string data_option = "--data-folder=" + data_folder;
  // The array ends in nullptr as g_spawn_async requires, and --quit-after-load makes the client
  // exit on its first load end instead of waiting for SIGTERM.
  const char* argv[] = {VORL_SINGLE_BROWSER_CLIENT, url.c_str(), data_option.c_str(), "--quit-after-load", nullptr};
  GPid pid = 0;
  GError* error = nullptr;
  // G_SPAWN_DO_NOT_REAP_CHILD leaves the child unreaped, so the child watch below can collect its
  // exit status.
  if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                     &error)) {
    ADD_FAILURE() << error->message;
    g_error_free(error);
    return -1;
  }
  // The watch callback writes into this stack object. The function does not return until ended is
  // set, even after a kill, so the pointer stays valid for as long as the watch can fire.
  struct Child {
    int status = -1;
    bool ended = false;
  } child;
  g_child_watch_add(pid, [](GPid ended_pid, gint status, gpointer data) {
    static_cast<Child*>(data)->status = status;
    static_cast<Child*>(data)->ended = true;
    g_spawn_close_pid(ended_pid);
  }, &child);
  // After 60 seconds the child is killed, and the loop then waits with no limit so the status is
  // still collected and the pid closed.
  if (!RunUntil([&] { return child.ended; }, std::chrono::seconds(60))) {
    ADD_FAILURE() << "the client did not end";
    kill(pid, SIGKILL);
    RunUntil([&] { return child.ended; });
  }
  // This is the raw wait status, so it is 0 only for a normal exit with code 0.
  return child.status;
}

TEST(EngineRestartTest, CookiesSurviveARestartOfTheClient) {
  engine_test::TestServer server;
  server.Serve("/login", {200, "logged in", "", {{"Set-Cookie", "session=s3cr3t; Max-Age=3600; Path=/"}}});
  server.ServeHtml("/game", "game");
  engine_test::TempFolder data;

  // Both runs get the same folder, so the second client starts on the profile the first one wrote.
  ASSERT_EQ(RunClient(server.Url("/login"), data.path() + "cef_temp/"), 0);
  ASSERT_EQ(RunClient(server.Url("/game"), data.path() + "cef_temp/"), 0);

  // With exactly one /game request, the last recorded request must be the second run's page load.
  ASSERT_EQ(server.CountOf("/game"), 1);
  const auto& game = server.requests().back();
  ASSERT_EQ(game.path, "/game");
  auto cookie = game.headers.find("Cookie");
  ASSERT_NE(cookie, game.headers.end());
  EXPECT_NE(cookie->second.find("session=s3cr3t"), std::string::npos);
  // These files show that the engine really used the given data folder rather than its default one
  // under the program folder.
  EXPECT_TRUE(g_file_test((data.path() + "cef_temp/cef.log").c_str(), G_FILE_TEST_IS_REGULAR));
  EXPECT_TRUE(g_file_test((data.path() + "cef_temp/CefLocalStorage").c_str(), G_FILE_TEST_IS_DIR));
}

}  // namespace
