// The executable as a user starts it, from a program folder of the test's own making.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"

namespace {

namespace fs = std::filesystem;

class ProgramFolder {
 public:
  // A copy, not a link: the program finds its folder from its own file.
  ProgramFolder() { fs::copy_file(VORL_EXECUTABLE, path() / "vorl"); }
  fs::path path() const { return temp_.path(); }

 private:
  test_support::TempFolder temp_{"vorl-entry"};
};

struct Outcome {
  int exit_code = -1;
  std::string err;
};

Outcome RunProgram(const ProgramFolder& folder, const std::vector<std::pair<const char*, std::string>>& environment = {}) {
  std::string exe = (folder.path() / "vorl").string();
  char* argv[] = {exe.data(), nullptr};
  gchar** env = g_environ_setenv(g_get_environ(), "VORL_MESSAGE_BOX_TO_STDERR", "1", TRUE);
  for (const auto& [name, value] : environment) env = g_environ_setenv(env, name, value.c_str(), TRUE);
  gchar* err = nullptr;
  gint status = -1;
  Outcome run;
  if (g_spawn_sync(folder.path().c_str(), argv, env, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &err, &status,
                   nullptr)) {
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = err ? err : "";
  }
  g_free(err);
  g_strfreev(env);
  return run;
}

TEST(EntryTest, MissingEngineFolderTellsTheUserAndEndsWithZero) {
  for (bool file_in_its_place : {false, true}) {
    SCOPED_TRACE(file_in_its_place ? "a file named cef" : "no cef at all");
    ProgramFolder folder;
    if (file_in_its_place) std::ofstream(folder.path() / "cef") << "x";
    Outcome run = RunProgram(folder);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.err.find("提示: 请解压Cef.rar压缩包"), std::string::npos) << run.err;
    // Nothing else was started.
    EXPECT_FALSE(fs::exists(folder.path() / "cef_temp"));
  }
}

TEST(EntryTest, BridgeModuleThatCannotLoadEndsStartWithAClearMessage) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "not a module" : "missing");
    ProgramFolder folder;
    fs::create_directory(folder.path() / "cef");
    if (present) std::ofstream(folder.path() / "cef" / "libvorlbridge.so") << "not a shared object";
    Outcome run = RunProgram(folder);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.err.find("libvorlbridge.so"), std::string::npos) << run.err;
    const std::string text = test_support::ReadFile(folder.path() / "cef_temp" / "cef.log");
    EXPECT_NE(text.find("cannot load the page bridge module"), std::string::npos) << text;
  }
}

TEST(EntryTest, OnlyTheBridgeModuleOfThisBuildIsAccepted) {
  struct Case {
    const char* name;
    std::string module_bytes;
  };
  const std::string own = test_support::ReadFile(VORL_BRIDGE_MODULE);
  ASSERT_FALSE(own.empty());
  // A library that is not ours, and our own module with one byte more: still a loadable module, and
  // not the bytes this build made.
  for (const Case& c : {Case{"a foreign library", test_support::ReadFile(VORL_FOREIGN_MODULE)},
                        Case{"this build's module, altered", own + '\0'}}) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    fs::create_directory(folder.path() / "cef");
    std::ofstream(folder.path() / "cef" / "libvorlbridge.so", std::ios::binary) << c.module_bytes;
    const fs::path marker = folder.path() / "constructor-ran";
    const fs::path runtime = folder.path() / "runtime";
    fs::create_directory(runtime);
    Outcome run = RunProgram(folder, {{"VORL_FOREIGN_MODULE_MARKER", marker.string()},
                                      {"XDG_RUNTIME_DIR", runtime.string()},
                                      {"TMPDIR", runtime.string()}});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.err.find("libvorlbridge.so"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("not the page bridge module of this build"), std::string::npos) << run.err;
    const std::string text = test_support::ReadFile(folder.path() / "cef_temp" / "cef.log");
    EXPECT_NE(text.find("cannot load the page bridge module"), std::string::npos) << text;
    // Refused by its bytes alone: nothing of it ran in the client, and no folder the engine could load
    // it from was made.
    EXPECT_FALSE(fs::exists(marker));
    for (const auto& entry : fs::directory_iterator(runtime)) {
      EXPECT_NE(entry.path().filename().string().rfind("vorl-bridge-", 0), 0u) << entry.path();
    }
    EXPECT_FALSE(fs::exists(folder.path() / "cef_temp" / "bridge"));
  }
}

}  // namespace
