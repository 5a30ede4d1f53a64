/*
 * Gives end-to-end tests shell commands through popen with single-quoted arguments, and builds on
 * them to drive X through xdotool, xwininfo, xprop and ImageMagick's import and convert.
 * InstalledProgram copies or unpacks the program, and RecordingBrowser writes a script and desktop
 * files so that an XDG environment routes http and https addresses to a recorder. ChildProcess
 * spawns the client with that environment merged over the parent's, and reaps it with waitpid.
 * ClientFixture ties these together in a set order: StartSite creates the site and the recorder,
 * StartSiteAndInstall adds the program, and Launch reads browser_ and program_, so it must come
 * after both. TearDown dumps logs on failure and ends the client before the site.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "build_config.h"

// Declared here because posix_spawn receives an explicit envp built from the parent's own
// environment.
extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

CommandResult Run(const std::string& command) {
  CommandResult result;
  // Reads the child's output in 4096-byte chunks until EOF; when popen fails the result keeps
  // exit_code -1 and empty output.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  // A shell ended by a signal also reports -1, so -1 alone does not tell a failed popen apart.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  while (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
  return result;
}

// Wraps the text in single quotes; each embedded quote closes the quoting, adds an escaped quote
// and reopens it, so it's becomes 'it'\''s' and the empty string becomes ''.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

demo::SiteOptions DemoSiteOptions() {
  demo::SiteOptions options;
  options.product_name = build_config::kProductName;
  options.operator_host = build_config::kOperatorHost;
  options.payment_host = build_config::kPaymentHost;
  options.game_host = build_config::kGameHost;
  // Turned on so tests can push actions to the pages through the site.
  options.remote_control = true;
  return options;
}

std::optional<std::string> WaitForNewPage(const demo::DemoSite& site, const std::string& role,
                                          const std::string& left_page, Clock::time_point since,
                                          std::chrono::milliseconds timeout) {
  const std::string asks = "/__remote/next?role=" + role + "&page=";
  // Takes the text after "page=" up to the next '&', so "/__remote/next?role=login&page=p7&x=1"
  // gives "p7"; a URL without the prefix gives an empty string, which the predicate below never
  // accepts.
  auto page_of = [&](const demo::RequestRecord& r) {
    size_t at = r.url.find(asks);
    if (at == std::string::npos) return std::string();
    std::string page = r.url.substr(at + asks.size());
    return page.substr(0, page.find('&'));
  };
  auto asked = site.WaitForRequest(
      [&](const demo::RequestRecord& r) {
        // Requests older than `since` are ignored, so a page that asked before the caller's action
        // cannot be mistaken for the new one.
        if (r.at < since) return false;
        std::string page = page_of(r);
        return !page.empty() && page != left_page;
      },
      timeout);
  if (!asked) return std::nullopt;
  return page_of(*asked);
}

InstalledProgram::InstalledProgram(const std::string& built_program_folder, const std::string& into)
    : folder_((fs::path(into) / "program").string()), executable_(folder_ + "/vorl") {
  fs::create_directories(folder_);
  // What the program ships: the executable, the engine folder and the resources. Data the build's
  // own runs left there (cache, launch settings) stays behind.
  for (const char* item : {"vorl", "cef", "resources"}) {
    // copy_symlinks copies links as links rather than their targets; without an overwrite option
    // fs::copy throws when a destination file already exists, so `into` should be fresh.
    fs::copy(fs::path(built_program_folder) / item, fs::path(folder_) / item,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
}

std::unique_ptr<InstalledProgram> InstalledProgram::FromPackage(const std::string& package, const std::string& into,
                                                               const std::string& program_folder,
                                                               const std::string& launcher) {
  const std::string root = (fs::path(into) / "root").string();
  fs::create_directories(root);
  // A failed unpack is only a non-fatal expectation, so the program object is still returned and
  // later steps fail on missing files.
  CommandResult unpacked = Run("dpkg-deb -x " + Quote(package) + " " + Quote(root) + " 2>&1");
  EXPECT_EQ(unpacked.exit_code, 0) << unpacked.output;
  // The default constructor is private, so make_unique cannot reach it and plain new is used.
  std::unique_ptr<InstalledProgram> program(new InstalledProgram());
  // Plain string concatenation: program_folder and launcher must start with '/', as in root
  // "/t/root" plus "/opt/vorl" giving "/t/root/opt/vorl".
  program->folder_ = root + program_folder;
  program->executable_ = root + launcher;
  return program;
}

void InstalledProgram::WriteLaunchSettings(const std::string& uid, const std::string& filename,
                                           const std::string& token) const {
  WriteLaunchSettingsFile(folder_ + "/config.ini", uid, filename, token);
}

void WriteLaunchSettingsFile(const std::string& path, const std::string& uid, const std::string& filename,
                             const std::string& token) {
  fs::create_directories(fs::path(path).parent_path());
  // Overwrites any existing file; values are written verbatim, so a newline inside one would start
  // a new line of the file.
  std::ofstream(path) << "[vorl]\nuid=" << uid << "\nfilename=" << filename << "\ntoken=" << token << "\n";
}

RecordingBrowser::RecordingBrowser(const std::string& folder) : folder_(folder), record_(folder + "/opened.txt") {
  fs::create_directories(folder_ + "/data/applications");
  fs::create_directories(folder_ + "/config");
  const std::string script = folder_ + "/browser.sh";
  // Appends its first argument as one line per call; printf '%s' keeps the address from being read
  // as a format, and Quote protects spaces in the record path.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " << Quote(record_) << "\n";
  // Makes the script executable, which the desktop entry's Exec needs to run it directly.
  fs::permissions(script, fs::perms::owner_all);
  // %u hands the opened URL to the script as $1.
  std::ofstream(folder_ + "/data/applications/vorl-recording-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Recording browser\nExec=" << script << " %u\n"
      << "MimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n";
  // This file under XDG_CONFIG_HOME makes the recorder's entry the default for both schemes.
  std::ofstream(folder_ + "/config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/http=vorl-recording-browser.desktop\n"
      << "x-scheme-handler/https=vorl-recording-browser.desktop\n";
}

std::vector<std::string> RecordingBrowser::Environment() const {
  // GIO's choice of browser, and the player's folders of a program installed for everyone.
  return {"XDG_DATA_HOME=" + DataFolder(), "XDG_CONFIG_HOME=" + ConfigFolder(),
          "XDG_DATA_DIRS=" + folder_ + "/data:/usr/share", "XDG_CURRENT_DESKTOP=vorl-test"};
}

std::vector<std::string> RecordingBrowser::Opened() const {
  std::vector<std::string> lines;
  // A missing record file gives an empty list; the whole file is reread on every call.
  std::ifstream in(record_);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool RecordingBrowser::WaitForOpened(const std::string& address, std::chrono::milliseconds timeout) const {
  return RunLoopUntil(
      [&] {
        // Polls by rereading the record, and only an exactly equal line counts.
        for (const std::string& line : Opened()) {
          if (line == address) return true;
        }
        return false;
      },
      timeout);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extra_environment,
                           const std::string& working_folder, const std::string& output_file) {
  // The parent's environment with the extra entries in place of those of the same name.
  std::vector<std::string> environment = extra_environment;
  auto overridden = [&](const std::string& entry) {
    for (const std::string& extra : extra_environment) {
      // The compared length includes '=': for "TMPDIR=/x" the first 7 characters are compared, so
      // "TMPDIR=/tmp" is replaced and "TMPDIRS=a" is kept. An extra entry without '=' gives length
      // 0, which matches every parent entry.
      const size_t name_end = extra.find('=') + 1;
      if (entry.compare(0, name_end, extra, 0, name_end) == 0) return true;
    }
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!overridden(*entry)) environment.emplace_back(*entry);
  }

  // These pointers point into argv and environment, which must stay alive until posix_spawn
  // returns.
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdout is opened before stderr is duplicated onto it, so both go to the file; append mode
  // keeps the output of earlier launches into the same file.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // addchdir_np is a glibc extension that changes folder in the child only.
  posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
  started_ = Clock::now();
  // posix_spawn does not search PATH, so args[0] must be a path; on failure pid_ is -1, which
  // Running treats as not running.
  if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    // The status is cached once the child is reaped, so waitpid is never called again for a pid
    // that could be reused; a signal gives 128 plus its number, e.g. 137 for SIGKILL.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  // Polls every 20 ms; the final Running check decides, and a process that never started gives
  // nothing.
  RunLoopUntil([&] { return !Running(); }, timeout, 20ms);
  if (Running()) return std::nullopt;
  return status_;
}

void ChildProcess::Kill() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  // SIGTERM gets three seconds of grace before SIGKILL, followed by three more seconds for the
  // reap.
  if (!WaitForExit(3s)) {
    kill(pid_, SIGKILL);
    WaitForExit(3s);
  }
}

std::vector<XWindow> XWindow::FindAll(pid_t pid, const std::string& wm_class, bool visible_only) {
  // Some X programs do not say which process they belong to: pid 0 looks at the class only.
  std::string owner = pid > 0 ? " --pid " + std::to_string(pid) : "";
  // The anchored pattern makes the instance name match whole; regex characters in wm_class still
  // act as regex.
  std::string command = "xdotool search --all" + owner + (visible_only ? " --onlyvisible" : "") + " --classname " +
                        Quote("^" + wm_class + "$") + " 2>/dev/null";
  std::vector<XWindow> windows;
  std::istringstream lines(Run(command).output);
  for (std::string line; std::getline(lines, line);) {
    // One decimal id per line; std::stoul throws on a line that is not a number.
    if (!line.empty()) windows.emplace_back(std::stoul(line));
  }
  return windows;
}

std::optional<XWindow> XWindow::Find(pid_t pid, const std::string& wm_class, bool visible_only) {
  auto windows = FindAll(pid, wm_class, visible_only);
  if (windows.empty()) return std::nullopt;
  return windows.front();
}

std::optional<XWindow> XWindow::WaitFor(pid_t pid, const std::string& wm_class, std::chrono::milliseconds timeout) {
  std::optional<XWindow> found;
  // Only visible windows count; the assignment inside the predicate keeps the last window found.
  RunLoopUntil([&] { return (found = Find(pid, wm_class, true)).has_value(); }, timeout);
  return found;
}

std::optional<XWindow> XWindow::Active() {
  CommandResult result = Run("xdotool getactivewindow 2>/dev/null");
  if (result.exit_code != 0 || result.output.empty()) return std::nullopt;
  return XWindow(std::stoul(result.output));
}

bool XWindow::IsViewable() const {
  // xwininfo prints IsViewable only for a window that is mapped together with all its ancestors.
  return Run("xwininfo -id " + std::to_string(id_) + " 2>/dev/null").output.find("IsViewable") != std::string::npos;
}

Geometry XWindow::GetGeometry() const {
  Geometry g;
  std::istringstream lines(Run("xdotool getwindowgeometry --shell " + std::to_string(id_) + " 2>/dev/null").output);
  // --shell prints KEY=value lines; other keys are skipped, and fields missing from the output
  // stay 0.
  for (std::string line; std::getline(lines, line);) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

std::string XWindow::Title() const { return Run("xdotool getwindowname " + std::to_string(id_) + " 2>/dev/null").output; }

bool XWindow::IsMaximized() const {
  std::string state = Run("xprop -id " + std::to_string(id_) + " _NET_WM_STATE 2>/dev/null").output;
  // Both directions are required, so a window maximised in one direction only does not count.
  return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
         state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}

bool XWindow::IsFullscreen() const {
  std::string state = Run("xprop -id " + std::to_string(id_) + " _NET_WM_STATE 2>/dev/null").output;
  return state.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
}

void XWindow::Activate() const { Run("xdotool windowactivate --sync " + std::to_string(id_) + " 2>/dev/null"); }

namespace {
// An xdotool command line that starts with the pointer at (x, y) on the screen. Waiting for the move
// with --sync is only asked for when the pointer is elsewhere: xdotool waits for motion that never
// comes when it is there already, and gives up only after about fifteen seconds.
std::string PointerAt(int x, int y) {
  // If the location cannot be read, at_x stays -1 and the --sync form is chosen unless x is -1 as
  // well.
  std::istringstream lines(Run("xdotool getmouselocation --shell 2>/dev/null").output);
  int at_x = -1, at_y = -1;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("X=", 0) == 0) at_x = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) at_y = std::atoi(line.c_str() + 2);
  }
  // A bare "xdotool" lets callers append their own subcommands to the same line.
  if (at_x == x && at_y == y) return "xdotool";
  return "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y);
}
}  // namespace

void XWindow::Click(int x, int y) const {
  Geometry g = GetGeometry();
  // Window coordinates become screen coordinates: a window at 100,50 clicked at 10,5 gives 110,55.
  Run(PointerAt(g.x + x, g.y + y) + " click 1");
}

void XWindow::Drag(int x, int y, int dx, int dy) const {
  Geometry g = GetGeometry();
  std::string command = PointerAt(g.x + x, g.y + y) + " sleep 0.1 mousedown 1 sleep 0.1";
  constexpr int kSteps = 8;
  for (int i = 1; i <= kSteps; ++i) {
    // Integer steps: with dx 150 and 8 steps the first move is 18 pixels and the eighth lands
    // exactly on 150, since i/kSteps is then 1.
    command += " mousemove " + std::to_string(g.x + x + dx * i / kSteps) + " " +
               std::to_string(g.y + y + dy * i / kSteps) + " sleep 0.03";
  }
  Run(command + " sleep 0.1 mouseup 1");
}

void XWindow::Key(const std::string& keys) const {
  // xdotool key goes to the focused window, so this window is activated first; --clearmodifiers
  // releases held modifiers during the press.
  Activate();
  Run("xdotool key --clearmodifiers " + Quote(keys));
}

ScreenSize GetScreenSize() {
  ScreenSize size;
  std::istringstream words(Run("xdotool getdisplaygeometry").output);
  // Output is "width height"; on failure both fields stay 0.
  words >> size.width >> size.height;
  return size;
}

bool Screenshot(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  return Run("import -window root " + Quote(path) + " 2>/dev/null").exit_code == 0;
}

double BrightestIn(const std::string& png, const Geometry& area) {
  // Crops WxH+X+Y and reports the largest grey value from 0 to 1; std::atof turns unreadable
  // output into 0, not -1.
  CommandResult result = Run("convert " + Quote(png) + " -crop " + std::to_string(area.width) + "x" +
                             std::to_string(area.height) + "+" + std::to_string(area.x) + "+" + std::to_string(area.y) +
                             " -colorspace Gray -format '%[fx:maxima]' info: 2>/dev/null");
  if (result.exit_code != 0 || result.output.empty()) return -1;
  return std::atof(result.output.c_str());
}

void ClientFixture::StartSiteAndInstall(demo::SiteOptions options, const std::string& token) {
  // On a fatal failure inside StartSite this returns at once, and no program is installed.
  ASSERT_NO_FATAL_FAILURE(StartSite(std::move(options)));
  program_ = std::make_unique<InstalledProgram>(VORL_PROGRAM_DIR, temp_.path());
  program_->WriteLaunchSettings("u1", "s1", token);
}

void ClientFixture::StartSite(demo::SiteOptions options) {
  options.log_path = temp_.path() + "site.log";
  site_ = std::make_unique<demo::DemoSite>(options);
  std::string error;
  // A failed start returns here, before the recorder is created, leaving browser_ null.
  ASSERT_TRUE(site_->Start(&error)) << error;
  browser_ = std::make_unique<RecordingBrowser>(temp_.path() + "desktop");
}

void ClientFixture::Launch(const std::vector<std::string>& extra_environment, const std::vector<std::string>& wrapper) {
  std::vector<std::string> environment = browser_->Environment();
  environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
  // The wrapper and its arguments come first, so the spawned path is the wrapper's when one is
  // given.
  std::vector<std::string> command = wrapper;
  command.push_back(program_->executable());
  client_ = std::make_unique<ChildProcess>(command, environment, temp_.path(), temp_.path() + "client.log");
  // A spawn failure leaves pid -1.
  ASSERT_GT(client_->pid(), 0);
}

std::string ClientFixture::PlayerDataFolder() const { return browser_->DataFolder() + "/" + build_config::kProductName; }

std::string ClientFixture::PlayerConfigFolder() const {
  return browser_->ConfigFolder() + "/" + build_config::kProductName;
}

std::string ClientFixture::EngineLog() const {
  const std::string beside = program_->folder() + "/cef_temp/cef.log";
  // The log inside the program folder wins whenever it exists.
  return test_support::ReadFile(fs::exists(beside) ? beside : PlayerDataFolder() + "/cef.log");
}

void ClientFixture::LaunchToLoginPage(const std::vector<std::string>& extra_environment,
                                      const std::vector<std::string>& wrapper) {
  ASSERT_NO_FATAL_FAILURE(Launch(extra_environment, wrapper));
  // Each window gets its own 20-second wait, searched by the client's pid and instance name.
  start_ = XWindow::WaitFor(client_->pid(), "Game_start", 20s);
  ASSERT_TRUE(start_) << "no start window";
  login_ = XWindow::WaitFor(client_->pid(), "Game_login", 20s);
  ASSERT_TRUE(login_) << "the login window never showed";
}

void ClientFixture::TearDown() {
  if (HasFailure()) {
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    Screenshot(std::string(VORL_E2E_OUTPUT_DIR) + "/" + name + "-failure.png");
    std::printf("client output:\n%s\n", test_support::ReadFile(temp_.path() + "client.log").c_str());
    // Checked because tests that only call StartSite may have no program, which EngineLog would
    // dereference.
    if (program_) std::printf("engine log:\n%s\n", EngineLog().c_str());
  }
  // client_ goes first, so the client is ended by SIGTERM, and SIGKILL if needed, while the site
  // is still up.
  client_.reset();
  site_.reset();
}

std::optional<demo::PageReport> ClientFixture::Ask(const std::string& role, const std::string& action,
                                                   std::chrono::milliseconds timeout) {
  // The value PushAction returns is what WaitForReport waits on.
  return site_->WaitForReport(site_->PushAction(role, action), timeout);
}

std::string ClientFixture::PageOf(const std::string& role) {
  // A ping whose answer carries the page id; a timeout gives an empty string.
  auto report = Ask(role, R"({"do":"ping"})");
  return report ? report->page : std::string();
}

size_t ClientFixture::CountRequests(const std::string& url) const {
  size_t count = 0;
  // Only exactly equal URLs count, with the bool adding 0 or 1.
  for (const auto& request : site_->Requests()) count += request.url == url;
  return count;
}

}  // namespace e2e
