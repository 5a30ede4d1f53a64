/*
 * Unit tests for four pieces of the engine glue: the switch list handed to the engine, the
 * translation of switches into EngineOptions, the environment set up before start, and the
 * size-capped log file. Each test drives one piece directly with no loop or window. The
 * environment test changes the process's PATH and puts it back at the end. The log test reopens
 * one file across scopes to act like successive runs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "components/cef_manager.h"
#include "components/engine_command_line.h"
#include "components/engine_log.h"
#include "engine_test_support.h"

namespace components {
namespace {

TEST(EngineCommandLineTest, ProgramSwitchesComeFirstAndTheLaterValueCounts) {
  EngineCommandLine line;
  // By the expected string below, arguments with no switch name ("plain-word", "-x", "--", "--=v")
  // are dropped, and the rest keep their order.
  line.AppendArguments({"--enable-webgl=0", "plain-word", "-x", "--", "--=v", "--force-device-scale-factor=2"});
  line.AppendSwitchWithValue("enable-webgl", "1");
  line.AppendSwitch("process-per-site");
  // Appended switches go after the program's own, and a repeated name is kept twice rather than
  // replaced.
  EXPECT_EQ(line.ToString(), "--enable-webgl=0 --force-device-scale-factor=2 --enable-webgl=1 --process-per-site");
  // When a name repeats, the later value wins: "0" came first, then "1" was appended.
  EXPECT_EQ(line.GetSwitchValue("enable-webgl"), "1");
  // A switch with no value gives an empty string, which is different from the nullopt returned for
  // an absent one.
  EXPECT_EQ(line.GetSwitchValue("process-per-site"), "");
  EXPECT_EQ(line.GetSwitchValue("absent"), std::nullopt);
}

// Each row gives the options expected for a set of switches. A bare "--enable-webgl" counts as on,
// and "=0" counts as off. "--ignore-gpu-blacklist=1" selects kAlways acceleration, and
// "--process-per-site" sets process_per_page. A scale factor that does not parse or is negative
// leaves the zoom at 1.0. The flash switches do not change any field checked here.
TEST(EngineCommandLineTest, SwitchesTranslateIntoEngineOptions) {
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
    // Labels any failure with the switch line of the row being checked.
    SCOPED_TRACE(line.ToString());
    EngineOptions options = TranslateSwitches(line);
    EXPECT_EQ(options.enable_webgl, c.webgl);
    EXPECT_EQ(options.page_zoom, c.zoom);
    EXPECT_EQ(options.acceleration, c.acceleration);
    EXPECT_EQ(options.process_per_page, c.process_per_page);
  }
}

TEST(EngineEnvironmentTest, EngineFolderMustBeAFolderAndGoesInFrontOfPath) {
  engine_test::TempFolder program;
  const std::string engine_folder = program.path() + "cef";
  const char* saved = std::getenv("PATH");
  const std::string saved_path = saved ? saved : "";

  // A plain file named cef stands where the engine folder should be, and preparing must fail
  // without touching PATH.
  std::ofstream(engine_folder) << "not a folder";
  setenv("PATH", "/usr/bin", 1);
  EXPECT_FALSE(CefManager::PrepareEngineEnvironmentIn(program.path()));
  EXPECT_STREQ(std::getenv("PATH"), "/usr/bin");
  std::remove(engine_folder.c_str());
  // With nothing at that path, preparing fails as well.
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
  // PATH gets the engine folder prepended with a ':' separator. An empty or unset PATH gives just
  // the folder with no trailing separator. ComSpec is set on every call.
  for (const Case& c : cases) {
    c.before ? setenv("PATH", c.before, 1) : unsetenv("PATH");
    EXPECT_TRUE(CefManager::PrepareEngineEnvironmentIn(program.path()));
    EXPECT_EQ(std::string(std::getenv("PATH")), c.after);
    EXPECT_EQ(std::string(std::getenv("ComSpec")), engine_folder + "/dummy_cmd.exe");
  }
  // Puts the saved PATH back. If PATH was unset at the start, it comes back set to an empty
  // string.
  setenv("PATH", saved_path.c_str(), 1);
}

// With a 200-byte cap: the second open appends because the file is still small. The 300-byte write
// pushes the file past the cap, so the third open truncates and "first run" is gone.
TEST(EngineLogTest, AppendsAcrossRunsAndStartsAfreshOnceTooBig) {
  engine_test::TempFolder folder;
  const std::string path = folder.path() + "cef.log";
  {
    EngineLog log;
    ASSERT_TRUE(log.Open(path, 200));
    log.Write("first run");
  }
  {
    EngineLog log;
    ASSERT_TRUE(log.Open(path, 200));
    log.Write(std::string(300, 'x'));
  }
  std::string text = engine_test::ReadFile(path);
  // Each entry ends in a newline and follows a prefix that closes with "]".
  EXPECT_NE(text.find("] first run\n"), std::string::npos);
  EXPECT_NE(text.find(std::string(300, 'x')), std::string::npos);
  {
    EngineLog log;
    ASSERT_TRUE(log.Open(path, 200));
    log.Write("third run");
  }
  text = engine_test::ReadFile(path);
  EXPECT_EQ(text.find("first run"), std::string::npos);
  EXPECT_NE(text.find("third run"), std::string::npos);

  EngineLog unopened;
  // Open fails when the parent folder is missing, and here it is called with only a path, so the
  // cap has a default. A later Write on the unopened log must not crash.
  EXPECT_FALSE(unopened.Open(folder.path() + "missing/cef.log"));
  unopened.Write("goes nowhere, harmlessly");
}

}  // namespace
}  // namespace components
