/*
 * Tests engine parts that need no browser: the command line and its translation into engine
 * options, the PATH setup done by PrepareEngineEnvironmentIn, the EngineLog file with its
 * rotation, repeat counting and page-record throttling, and the address scrubbing in failed-load
 * records. Each test works in its own temporary folder, and the log tests spin the main loop
 * wherever EngineLog writes a record later on its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "components/engine/browser_handler.h"
#include "components/engine/cef_manager.h"
#include "components/engine/engine_command_line.h"
#include "components/engine/engine_log.h"
#include "engine_test_support.h"
#include "support/files.h"
#include "support/main_loop.h"

namespace components {
namespace {

TEST(EngineCommandLineTest, ProgramSwitchesComeFirstAndTheLaterValueCounts) {
  EngineCommandLine line;
  // Only switches of the form --name or --name=value are kept: the plain word, the single-dash -x,
  // the bare -- and the nameless --=v are all dropped, as ToString shows.
  line.AppendArguments({"--enable-webgl=0", "plain-word", "-x", "--", "--=v", "--force-device-scale-factor=2"});
  line.AppendSwitchWithValue("enable-webgl", "1");
  line.AppendSwitch("process-per-site");
  // Appended switches follow the program's own switches in order, and a repeated name is kept
  // twice rather than replaced.
  EXPECT_EQ(line.ToString(), "--enable-webgl=0 --force-device-scale-factor=2 --enable-webgl=1 --process-per-site");
  // A lookup gives the last value of a name, an empty string for a switch without a value, and
  // nullopt for one that is absent.
  EXPECT_EQ(line.GetSwitchValue("enable-webgl"), "1");
  EXPECT_EQ(line.GetSwitchValue("process-per-site"), "");
  EXPECT_EQ(line.GetSwitchValue("absent"), std::nullopt);
}

TEST(EngineCommandLineTest, SwitchesTranslateIntoEngineOptions) {
  // Each row maps arguments to options: a bare --enable-webgl counts as on and =0 as off, an
  // unparseable or negative scale factor leaves zoom at 1.0, ignore-gpu-blacklist=1 gives kAlways,
  // and the flash switches change nothing.
  struct Case {
    std::vector<std::string> arguments;
    bool webgl;
    double zoom;
    EngineOptions::Acceleration acceleration;
    bool process_per_page;
  } cases[] = {
      {{}, false, 1.0, EngineOptions::Acceleration::kOnDemand, false},
      {{"--enable-webgl=1", "--ignore-gpu-blacklist=1", "--force-device-scale-factor=1", "--process-per-site",
        "--ppapi-flash-version=20.0.0.228", "--ppapi-flash-path=PepperFlash\\pepflashplayer.dll"},
       true, 1.0, EngineOptions::Acceleration::kAlways, true},
      {{"--enable-webgl=0", "--ignore-gpu-blacklist=0"}, false, 1.0, EngineOptions::Acceleration::kOnDemand, false},
      {{"--enable-webgl", "--force-device-scale-factor=1.5"}, true, 1.5, EngineOptions::Acceleration::kOnDemand, false},
      {{"--force-device-scale-factor=abc"}, false, 1.0, EngineOptions::Acceleration::kOnDemand, false},
      {{"--force-device-scale-factor=-2"}, false, 1.0, EngineOptions::Acceleration::kOnDemand, false},
  };
  for (const Case& c : cases) {
    EngineCommandLine line;
    line.AppendArguments(c.arguments);
    // Labels any failure with the row's rebuilt command line.
    SCOPED_TRACE(line.ToString());
    EngineOptions options = TranslateSwitches(line);
    EXPECT_EQ(options.enable_webgl, c.webgl);
    EXPECT_EQ(options.page_zoom, c.zoom);
    EXPECT_EQ(options.acceleration, c.acceleration);
    EXPECT_EQ(options.process_per_page, c.process_per_page);
  }
}

// A regular file where the engine folder belongs, or no entry at all, makes preparation fail, and
// PATH stays as it was.
TEST(EngineEnvironmentTest, EngineFolderMustBeAFolderAndGoesInFrontOfPath) {
  test_support::TempFolder program;
  const std::string engine_folder = program.path() + "cef";
  const char* saved = std::getenv("PATH");
  const std::string saved_path = saved ? saved : "";

  std::ofstream(engine_folder) << "not a folder";
  setenv("PATH", "/usr/bin", 1);
  EXPECT_FALSE(CefManager::PrepareEngineEnvironmentIn(program.path()));
  EXPECT_STREQ(std::getenv("PATH"), "/usr/bin");
  std::remove(engine_folder.c_str());
  EXPECT_FALSE(CefManager::PrepareEngineEnvironmentIn(program.path()));

  mkdir(engine_folder.c_str(), 0700);
  struct Case {
    const char* before;  // nullptr: unset
    std::string after;
  } cases[] = {
      {"/usr/bin:/bin", engine_folder + ":/usr/bin:/bin"},
      // An empty element would put the working folder on the search path.
      {"", engine_folder},
      {nullptr, engine_folder},
  };
  // The engine folder goes in front of PATH, with no trailing separator when PATH was empty or
  // unset, and ComSpec points into the engine folder after every call.
  for (const Case& c : cases) {
    c.before ? setenv("PATH", c.before, 1) : unsetenv("PATH");
    EXPECT_TRUE(CefManager::PrepareEngineEnvironmentIn(program.path()));
    EXPECT_EQ(std::string(std::getenv("PATH")), c.after);
    EXPECT_EQ(std::string(std::getenv("ComSpec")), engine_folder + "/dummy_cmd.exe");
  }
  // Restores PATH for later tests; a PATH that was unset comes back as an empty string.
  setenv("PATH", saved_path.c_str(), 1);
}

TEST(EngineLogTest, AppendsAcrossRunsAndRotatesPastItsSize) {
  test_support::TempFolder folder;
  const std::string path = folder.path() + "cef.log";
  {
    EngineLog log;
    // Reopening appends to the existing file; the limit of 200 is what the size checks below
    // measure the files against.
    ASSERT_TRUE(log.Open(path, 200));
    log.Write("first run");
  }
  {
    EngineLog log;
    ASSERT_TRUE(log.Open(path, 200));
    log.Write("second run");
    // Past the limit while running: the file moves aside and a fresh one goes on.
    log.Write(std::string(300, 'x'));
    log.Write("after the turn");
  }
  // After the turn, .1 holds both runs up to and including the 300-character line that crossed the
  // limit, and the current file starts after that line.
  EXPECT_NE(test_support::ReadFile(path + ".1").find("] first run\n"), std::string::npos);
  EXPECT_NE(test_support::ReadFile(path + ".1").find(std::string(300, 'x')), std::string::npos);
  EXPECT_EQ(test_support::ReadFile(path).find("first run"), std::string::npos);
  EXPECT_NE(test_support::ReadFile(path).find("] after the turn\n"), std::string::npos);
  {
    EngineLog log;
    ASSERT_TRUE(log.Open(path, 200));
    // Twenty more lines force further turns; the first run's text must then be gone from .1 and no
    // .2 may appear, so only one old file is kept.
    for (int i = 0; i < 20; ++i) log.Write("line " + std::to_string(i));
  }
  // Only one earlier file is kept, and neither file grows far past the limit.
  EXPECT_EQ(test_support::ReadFile(path + ".1").find("first run"), std::string::npos);
  EXPECT_FALSE(g_file_test((path + ".2").c_str(), G_FILE_TEST_EXISTS));
  EXPECT_LT(test_support::ReadFile(path).size(), 260u);
  EXPECT_LT(test_support::ReadFile(path + ".1").size(), 260u);

  // A log in a folder that does not exist fails to open, and writing to it afterwards must still
  // be harmless.
  EngineLog unopened;
  EXPECT_FALSE(unopened.Open(folder.path() + "missing/cef.log"));
  unopened.Write("goes nowhere, harmlessly");
}

TEST(EngineLogTest, IsPrivateAndNeverFollowsALinkInItsPlace) {
  test_support::TempFolder folder;
  const std::string path = folder.path() + "cef.log";
  std::ofstream(path) << "old\n";
  // A file that already exists and can be read by others is narrowed to 0600 when opened.
  chmod(path.c_str(), 0644);
  EngineLog log;
  ASSERT_TRUE(log.Open(path));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  log.Close();

  std::ofstream(folder.path() + "elsewhere") << "";
  std::remove(path.c_str());
  // With a symbolic link in the log's place, Open refuses, and the following Write leaves the
  // link's target empty.
  ASSERT_EQ(symlink((folder.path() + "elsewhere").c_str(), path.c_str()), 0);
  EXPECT_FALSE(log.Open(path));
  log.Write("must not land elsewhere");
  EXPECT_EQ(test_support::ReadFile(folder.path() + "elsewhere"), "");
}

TEST(EngineLogTest, ARepeatedLineIsWrittenOnceThenCounted) {
  test_support::TempFolder folder;
  const std::string path = folder.path() + "cef.log";
  EngineLog log(std::chrono::milliseconds(50));
  ASSERT_TRUE(log.Open(path));
  // The first of the 5000 is written at once and the other 4999 become a single count, which is
  // written when a different line arrives; the count for the last two bursts comes by itself once
  // writing stops.
  for (int i = 0; i < 5000; ++i) log.Write("burst");
  // The first one is there at once; nothing is held back.
  EXPECT_NE(test_support::ReadFile(path).find("] burst\n"), std::string::npos);
  log.Write("other");
  log.Write("burst");
  log.Write("burst");
  // Quiet now: the count comes without another line.
  test_support::RunLoopUntil(
      [&] { return test_support::ReadFile(path).find("repeated 1 more time") != std::string::npos; },
      std::chrono::seconds(5));
  std::string text = test_support::ReadFile(path);
  std::vector<std::string> records;
  // Each record is the text after its '] ' time-stamp marker up to the newline, so the list below
  // can be compared without time stamps.
  for (size_t at = text.find("] "); at != std::string::npos; at = text.find("] ", at + 1)) {
    records.push_back(text.substr(at + 2, text.find('\n', at) - at - 2));
  }
  EXPECT_EQ(records, (std::vector<std::string>{"burst", "last line repeated 4999 more times", "other", "burst",
                                               "last line repeated 1 more time"}));
}

// The records of one log file, without their time stamps.
std::vector<std::string> Records(const std::string& path) {
  std::istringstream text(test_support::ReadFile(path));
  std::vector<std::string> records;
  // Cuts each line after its first '] ', which ends the time stamp.
  for (std::string line; std::getline(text, line);) records.push_back(line.substr(line.find("] ") + 2));
  return records;
}

TEST(EngineLogTest, PagesCannotPushTheStartOutOfTheLog) {
  test_support::TempFolder folder;
  const std::string path = folder.path() + "cef.log";
  // Allows at most 3 page records in each 300 ms period, as the expected summary text states, with
  // 600 as the file's limit.
  EngineLog log(std::chrono::milliseconds(50), 3, std::chrono::milliseconds(300));
  ASSERT_TRUE(log.Open(path, 600));
  log.Write("engine starting");
  log.Write("engine started");
  // Records written before EndStartup form the start section, which every new file after a turn
  // begins with again.
  log.EndStartup();
  // A flood of page records: a few pass, the rest are counted once the period is over.
  for (int i = 0; i < 10000; ++i) log.WritePageRecord("load failed: http://127.0.0.4/" + std::to_string(i));
  // Records from Write are not throttled, so this one lands right after the three page records
  // that passed.
  log.Write("the client's own record still passes");
  test_support::RunLoopUntil([&] { return test_support::ReadFile(path).find("left out") != std::string::npos; },
                             std::chrono::seconds(5));
  // 10000 page records minus the 3 that passed gives the 9997 counted in the summary written after
  // the period.
  EXPECT_EQ(Records(path),
            (std::vector<std::string>{"engine starting", "engine started", "load failed: http://127.0.0.4/0",
                                      "load failed: http://127.0.0.4/1", "load failed: http://127.0.0.4/2",
                                      "the client's own record still passes",
                                      "9997 records caused by pages left out: more than 3 in 300 ms"}));
  // A new period lets a few more through, and every fresh file after a turn begins with the start.
  for (char c : {'a', 'b', 'c'}) log.WritePageRecord(std::string(150, c));
  std::vector<std::string> fresh = Records(path);
  ASSERT_GE(fresh.size(), 3u);
  EXPECT_EQ(fresh[0], "engine starting");
  EXPECT_EQ(fresh[1], "engine started");
  EXPECT_EQ(fresh.back(), std::string(150, 'c'));
  EXPECT_NE(test_support::ReadFile(path + ".1").find("left out"), std::string::npos);
}

TEST(BrowserHandlerLog, AFailedLoadKeepsNoSecretOfItsAddress) {
  // The query and the fragment are cut from the address, both in the address itself and inside the
  // error text; null inputs give empty parts rather than failing.
  std::string record = LoadFailedRecord("http://127.0.0.1:9/login?uid=u&token=SECRET#SECRET",
                                        "Could not connect to http://127.0.0.1:9/login?uid=u&token=SECRET");
  EXPECT_EQ(record, "load failed: http://127.0.0.1:9/login: Could not connect to http://127.0.0.1:9/login");
  EXPECT_EQ(LoadFailedRecord(nullptr, nullptr), "load failed: : ");
}

}  // namespace
}  // namespace components
