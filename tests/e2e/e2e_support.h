#pragma once

// What the end-to-end tests and the whole-program benchmark need around the installed program: a copy
// of the program folder, the program as a child process, the desktop's default browser stood in by a
// recorder, and the X windows as the user sees them (through xdotool, xwininfo, xprop and import).

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo_site.h"
#include "support/files.h"
#include "support/main_loop.h"

namespace e2e {

using namespace std::chrono_literals;
using test_support::RunLoopUntil;
using Clock = std::chrono::steady_clock;

struct CommandResult {
  int exit_code = -1;
  std::string output;  // standard output, trailing newline removed
};
// Runs a shell command line and waits for it.
CommandResult Run(const std::string& command);
std::string Quote(const std::string& text);

// The demo operator on the hosts this build was made for, its remote control on; callers add what
// their run needs (a request log, the foreign site) before starting it.
demo::SiteOptions DemoSiteOptions();

// Waits until a page of `role` other than `left_page` asks the site for an action at or after `since`;
// returns the new page's identifier, or nothing when none asked in time. An action pushed before the
// new page asks goes to a request of the page that left, which the site cannot tell from a live one.
std::optional<std::string> WaitForNewPage(const demo::DemoSite& site, const std::string& role,
                                          const std::string& left_page, Clock::time_point since,
                                          std::chrono::milliseconds timeout);

// The program folder copied elsewhere, as an installer lays it out, with its launch settings.
class InstalledProgram {
 public:
  InstalledProgram(const std::string& built_program_folder, const std::string& into);
  // The Debian package unpacked under `into` (no system-wide install): the program folder is
  // `program_folder` under that root, and the player starts it through `launcher`.
  static std::unique_ptr<InstalledProgram> FromPackage(const std::string& package, const std::string& into,
                                                       const std::string& program_folder, const std::string& launcher);
  const std::string& folder() const { return folder_; }
  // What the player starts: the executable, or the launcher that leads to it.
  const std::string& executable() const { return executable_; }
  void WriteLaunchSettings(const std::string& uid, const std::string& filename, const std::string& token) const;

 private:
  InstalledProgram() = default;
  std::string folder_;
  std::string executable_;
};

// The launch settings file with the three launch values.
void WriteLaunchSettingsFile(const std::string& path, const std::string& uid, const std::string& filename,
                             const std::string& token);

// The desktop's default web browser, replaced by a script that writes down each address it is given.
class RecordingBrowser {
 public:
  explicit RecordingBrowser(const std::string& folder);
  // Environment entries that make GIO pick the recorder for http and https. They name the player's
  // data and config folders too, both inside `folder`.
  std::vector<std::string> Environment() const;
  std::string DataFolder() const { return folder_ + "/data"; }
  std::string ConfigFolder() const { return folder_ + "/config"; }
  std::vector<std::string> Opened() const;
  bool WaitForOpened(const std::string& address, std::chrono::milliseconds timeout) const;

 private:
  std::string folder_;
  std::string record_;
};

// The program running as a child process, in a working folder of its own.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extra_environment,
               const std::string& working_folder, const std::string& output_file);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }
  bool Running();
  // The exit code, or nothing when the process is still running after `timeout` (or was killed).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  void Kill();

 private:
  pid_t pid_ = -1;
  Clock::time_point started_;
  std::optional<int> status_;
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// An X top-level window, found by the instance name of its WM_CLASS (the window's own class name; the
// class is the program's, shared by all its windows) and its owner process.
class XWindow {
 public:
  XWindow() = default;
  explicit XWindow(unsigned long id) : id_(id) {}
  // The first window of `pid` (of any process for 0) whose instance name is `wm_class`; only mapped ones when
  // `visible_only`.
  static std::optional<XWindow> Find(pid_t pid, const std::string& wm_class, bool visible_only);
  static std::vector<XWindow> FindAll(pid_t pid, const std::string& wm_class, bool visible_only);
  static std::optional<XWindow> WaitFor(pid_t pid, const std::string& wm_class, std::chrono::milliseconds timeout);
  static std::optional<XWindow> Active();

  unsigned long id() const { return id_; }
  bool IsViewable() const;
  Geometry GetGeometry() const;
  std::string Title() const;
  bool IsMaximized() const;
  bool IsFullscreen() const;
  void Activate() const;
  // Clicks the left button at a point of the window (its top-left corner is 0, 0).
  void Click(int x, int y) const;
  // Drags with the left button from a point of the window by dx, dy, in small steps as a hand would.
  void Drag(int x, int y, int dx, int dy) const;
  // Presses a key combination while this window has the focus ("alt+F4").
  void Key(const std::string& keys) const;

 private:
  unsigned long id_ = 0;
};

struct ScreenSize {
  int width = 0, height = 0;
};
ScreenSize GetScreenSize();
// Saves the whole screen as a PNG; true on success.
bool Screenshot(const std::string& path);
// The brightest grey level (0 to 1) inside a rectangle of a PNG; -1 when it cannot be read.
double BrightestIn(const std::string& png, const Geometry& area);

// What every test of the client shares: a folder of its own, the demo site, the program installed
// there with its launch settings, the desktop's browser stood in by a recorder, and the client started
// as a child process when the test says. A failed test leaves a screenshot and prints the client's
// output and the engine's log.
class ClientFixture : public testing::Test {
 protected:
  explicit ClientFixture(std::string_view folder_prefix) : temp_(folder_prefix) {}
  void TearDown() override;

  // Starts the site with `options`, its request log in the test's folder, and installs the program
  // for user "u1", server "s1" and `token`.
  void StartSiteAndInstall(demo::SiteOptions options, const std::string& token = "t1");
  // Starts the site and the recorder only; the test installs the program itself.
  void StartSite(demo::SiteOptions options);
  // Starts the client with the recorder's environment and `extra_environment`, its command line
  // after `wrapper` (a program that runs it, with that program's arguments) when one is given.
  void Launch(const std::vector<std::string>& extra_environment = {}, const std::vector<std::string>& wrapper = {});
  // Launches and waits until the login window is on screen; the windows are kept in start_ and login_.
  void LaunchToLoginPage(const std::vector<std::string>& extra_environment = {},
                         const std::vector<std::string>& wrapper = {});

  // Asks the page of `role` to do something and waits for its answer.
  std::optional<demo::PageReport> Ask(const std::string& role, const std::string& action,
                                      std::chrono::milliseconds timeout = 15s);
  // The identifier of the page of `role` that answers now; empty when none does.
  std::string PageOf(const std::string& role);
  size_t CountRequests(const std::string& url) const;
  // The engine's log: beside the program, or in the player's data folder when the program keeps none.
  std::string EngineLog() const;
  // The player's data and config folders, as the recorder's environment names them.
  std::string PlayerDataFolder() const;
  std::string PlayerConfigFolder() const;

  test_support::TempFolder temp_;
  std::unique_ptr<demo::DemoSite> site_;
  std::unique_ptr<InstalledProgram> program_;
  std::unique_ptr<RecordingBrowser> browser_;
  std::unique_ptr<ChildProcess> client_;
  std::optional<XWindow> start_;
  std::optional<XWindow> login_;
};

}  // namespace e2e
