#include "components/engine/cef_manager.h"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "base/log.h"
#include "base/message_loop.h"
#include "base/private_folder.h"
#include "base/program_folder.h"
#include "base/regular_file.h"
#include "base/thread_registry.h"
#include "base/url_parts.h"
#include "components/engine/bridge_module_digest.h"
#include "components/engine/engine_workarounds.h"
#include "components/engine/error_page.h"
#include "components/engine/web_process_sandbox.h"
#include "native/message_box.h"

namespace components {
namespace {

constexpr char kBridgeModule[] = "libvorlbridge.so";
// Far above what the module weighs; a bound on what is read before the digest says what it is.
constexpr size_t kMaxModuleSize = 64 << 20;

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The process's own arguments, as the engine would read them from the process itself.
std::vector<std::string> ProcessArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> words;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    words.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!words.empty()) words.erase(words.begin());
  return words;
}

void CopyWebKitLogToEngineLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  // The engine's own messages may quote the addresses it loads, launch values and all.
  base::LogPageEvent(std::string(domain ? domain : "") + ": " + base::TextForLog(message ? message : ""));
  g_log_default_handler(domain, level, message, nullptr);
}

// The client keeps no files for pages: whatever began the download (an attachment, a link with
// "download", a script, any frame of any origin), it ends here before it has a destination.
void CancelDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* address = request ? webkit_uri_request_get_uri(request) : nullptr;
  webkit_download_cancel(download);
  base::LogPageEvent("download refused: " + base::AddressForLog(address ? address : ""));
}

// Earlier versions kept the module's copy here, under the engine data folder, and handed the engine
// the folder: whatever else a web process had left in it was loaded too. It is never used again.
constexpr char kOldBridgeFolder[] = "bridge";

// Where the module's folder may be made, best first. The runtime folder goes with the session and is
// often in memory; the temporary folder serves without one; shared memory when the disk under both is
// full; the engine data folder is the last resort.
std::vector<std::string> ModuleFolderPlaces(const std::string& data_folder) {
  std::vector<std::string> places;
  if (const char* runtime = g_getenv("XDG_RUNTIME_DIR"); runtime && g_path_is_absolute(runtime)) {
    places.push_back(runtime);
  }
  places.push_back(g_get_tmp_dir());
  places.push_back("/dev/shm");
  if (!data_folder.empty()) places.push_back(data_folder);
  for (std::string& place : places) {
    if (place.back() != '/') place += '/';
  }
  return places;
}

constexpr char kModuleFolderPrefix[] = "vorl-bridge-";

// Removes the module folders that runs which ended without stopping the engine (killed, crashed) left
// in `place`: folders of this user's whose name carries the id of a process that is gone. A link,
// someone else's folder or one of a process still running stays.
void RemoveLeftModuleFolders(const std::string& place) {
  DIR* dir = opendir(place.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kModuleFolderPrefix)) continue;
    const std::string_view rest = name.substr(sizeof(kModuleFolderPrefix) - 1);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-') continue;
    const std::string path = place + std::string(name);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) continue;
    if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    if (base::RemoveFolderTree(path)) base::LogInfo("removed the module folder a run that ended left: " + path);
  }
  closedir(dir);
}

// Writes `bytes` as a new file; nothing in its place is followed or replaced.
bool WriteNewFile(const std::string& path, const std::string& bytes) {
  base::ScopedFd out(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.valid()) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(out.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A folder of this run's own holding `module` (its bytes) as `name`: made new, empty and private,
// where a web process cannot have left anything, in the first place that takes it whole. Its name
// carries this process's id, so that a later run can tell a folder left by one that ended. A folder on
// a file system that does not run code (noexec) would not let a web process map the module.
std::string WriteModuleFolder(const std::string& data_folder, const std::string& name, const std::string& module,
                              std::string& why) {
  for (const std::string& place : ModuleFolderPlaces(data_folder)) {
    struct statvfs mount {};
    if (statvfs(place.c_str(), &mount) != 0 || (mount.f_flag & ST_NOEXEC)) continue;
    std::string folder = place + kModuleFolderPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (!g_mkdtemp_full(folder.data(), 0700)) {
      why = "cannot make a folder in " + place + ": " + std::strerror(errno);
      continue;
    }
    if (WriteNewFile(folder + "/" + name, module)) return folder;
    why = "cannot write it in " + folder + ": " + std::strerror(errno);
    base::RemoveFolderTree(folder);
  }
  return {};
}

// Whether files can be kept in `folder`: a full disk still lets a folder be made and its modes be
// set, and refuses only the bytes; a read-only one refuses the file.
bool CanKeepFilesIn(const std::string& folder) {
  std::string probe = folder + ".vorl-probe-XXXXXX";
  base::ScopedFd fd(mkostemp(probe.data(), O_CLOEXEC));
  if (!fd.valid()) return false;
  const std::string block(64 * 1024, '\0');
  const bool kept = write(fd.get(), block.data(), block.size()) == static_cast<ssize_t>(block.size()) &&
                    fsync(fd.get()) == 0;
  unlink(probe.c_str());
  return kept;
}

// Whether the file system under `folder` is out of room for what the engine writes there.
bool IsFull(const std::string& folder) {
  struct statvfs space {};
  return statvfs(folder.c_str(), &space) == 0 && space.f_bavail * space.f_frsize < 64 * 1024;
}

// Whether the disk where `folder` is, or would be made, is read-only or full.
bool DiskRefusesFiles(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (;;) {
    struct statvfs space {};
    if (statvfs(path.c_str(), &space) == 0) return (space.f_flag & ST_RDONLY) || IsFull(path);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    path.resize(slash);
  }
}

std::string Sha256(const std::string& bytes) {
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()),
                                              bytes.size());
  std::string text = digest ? digest : "";
  g_free(digest);
  return text;
}

}  // namespace

CefManager* CefManager::GetInstance() {
  // Never destroyed: engine objects must not be released by static destruction after GTK is gone.
  static CefManager* instance = new CefManager();
  return instance;
}

bool CefManager::PrepareEngineEnvironmentIn(const std::string& program_folder) {
  const std::string engine_folder = program_folder + "cef";
  if (!IsFolder(engine_folder)) return false;
  const char* old_path = std::getenv("PATH");
  // An empty PATH element means the working folder, so an empty old value adds no separator.
  std::string path = engine_folder;
  if (old_path && *old_path) path += std::string(":") + old_path;
  setenv("PATH", path.c_str(), 1);
  setenv("ComSpec", (engine_folder + "/dummy_cmd.exe").c_str(), 1);
  return true;
}

bool CefManager::PrepareEngineEnvironment() {
  if (PrepareEngineEnvironmentIn(base::ProgramFolder())) {
    engine_folder_ = base::ProgramFolder() + "cef";
    return true;
  }
  ShowStartupMessage("请解压Cef.rar压缩包", "提示");
  return false;
}

bool CefManager::PrepareBridgeModule(const std::string& data_folder) {
  // The engine loads every module in the folder it is given into every web process. It is given a
  // folder made for this run that holds one file: the engine folder's module, read once, known by its
  // digest and written from the very bytes that were checked, so that neither another library left
  // in the engine folder, nor one swapped in there after the check, nor one a web process planted
  // for a later run reaches a page. The candidate is never loaded here: a foreign library's
  // constructor would run in the client before anything could refuse it.
  const std::string module = engine_folder_ + "/" + kBridgeModule;
  auto refuse = [&](const std::string& why) {
    base::LogInfo("cannot load the page bridge module: " + module + ": " + why);
    ShowStartupMessage("无法加载浏览器组件 " + module + "\n" + why, "提示");
    return false;
  };
  if (!data_folder.empty() && !base::RemoveFolderTree(data_folder + kOldBridgeFolder)) {
    base::LogInfo("could not remove the old module folder " + data_folder + kOldBridgeFolder);
  }
  std::string bytes;
  switch (base::ReadRegularFile(module, kMaxModuleSize, bytes)) {
    case base::ReadStatus::kOk:
      break;
    case base::ReadStatus::kCannotOpen:
      return refuse("missing, or not a regular file");
    case base::ReadStatus::kEmpty:
    case base::ReadStatus::kTooLarge:
    case base::ReadStatus::kShortRead:
      return refuse("not a module's size");
  }
  if (Sha256(bytes) != kBridgeModuleSha256) return refuse("not the page bridge module of this build");

  for (const std::string& place : ModuleFolderPlaces(data_folder)) RemoveLeftModuleFolders(place);
  std::string why = "no place for a private folder to hold it";
  std::string folder = WriteModuleFolder(data_folder, kBridgeModule, bytes, why);
  if (folder.empty()) return refuse(why);
  bridge_folder_ = folder;
  base::LogInfo("page bridge module checked and kept in " + folder + " for this run");
  return true;
}

void CefManager::DiscardBridgeFolder() {
  if (bridge_folder_.empty()) return;
  // Web processes that still run keep the module they mapped.
  unlink((bridge_folder_ + "/" + kBridgeModule).c_str());
  rmdir(bridge_folder_.c_str());
  bridge_folder_.clear();
}

void CefManager::OnBeforeCommandLineProcessing() {
  command_line_ = EngineCommandLine();
  command_line_.AppendArguments(ProcessArguments());
  command_line_.AppendSwitchWithValue("ppapi-flash-version", "20.0.0.228");
  command_line_.AppendSwitchWithValue("ppapi-flash-path", "PepperFlash\\pepflashplayer.dll");
  command_line_.AppendSwitch("process-per-site");
  command_line_.AppendSwitchWithValue("enable-webgl", "1");
  command_line_.AppendSwitchWithValue("ignore-gpu-blacklist", "1");
  command_line_.AppendSwitchWithValue("high-dpi-support", "1");
  command_line_.AppendSwitchWithValue("force-device-scale-factor", "1");
  options_ = TranslateSwitches(command_line_);
}

bool CefManager::StartEngine(const std::string& data_folder, EngineSettings& settings) {
  offscreen_rendering_ = false;
  if (web_context_) return true;  // one engine per process
  if (engine_folder_.empty()) engine_folder_ = base::ProgramFolder() + "cef";

  std::string folder = data_folder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // The folder holds the player's cookies and the pages' cache: the user's alone at every start, also
  // when an earlier run or another program left it open. The engine writes files there long after
  // this, with modes of its own choosing under the umask, so the process umask keeps those private too
  // (the client writes no other files). A folder that cannot be made, or a link or someone else's
  // folder in its place, is not fatal: the engine then keeps its data in memory for this run. Links
  // inside are gone once it is private, and the engine's own folder is made here, before the engine
  // writes through whatever might stand in its place.
  umask(077);
  data_in_memory_ = false;
  // A full or read-only disk is no fault of the client's: it still starts, and the player is told that
  // the login will not be remembered (the start window's notice).
  const std::string no_files = " cannot take files (full or read-only); the engine keeps its data in memory";
  if (!base::MakeFolderPrivate(folder) || !base::MakeFolderPrivate(folder + "CefLocalStorage")) {
    if (DiskRefusesFiles(folder)) {
      base::LogWarning(folder + no_files);
    } else {
      base::LogError(folder + " is not a private folder of this user's; the engine keeps its data in memory");
    }
    folder.clear();
  } else if (!CanKeepFilesIn(folder)) {
    base::LogWarning(folder + no_files);
    folder.clear();
  }
  data_in_memory_ = folder.empty();
  settings.cache_path = folder.empty() ? std::string() : folder + "CefLocalStorage";
  settings.log_file = folder.empty() ? std::string() : folder + "cef.log";
  settings.windowless_rendering_enabled = offscreen_rendering_;

  OpenLog(settings.log_file);
  base::LogInfo("engine starting: WebKitGTK " + std::to_string(webkit_get_major_version()) + "." +
      std::to_string(webkit_get_minor_version()) + "." + std::to_string(webkit_get_micro_version()) +
      ", data in " + settings.cache_path);
  if (!log_handler_) {
    log_handler_ = g_log_set_handler(
        "WebKit", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
        CopyWebKitLogToEngineLog, nullptr);
  }
  if (!PrepareBridgeModule(folder)) {
    CloseLog();
    return false;
  }
  base::LogInfo(ApplyEngineWorkarounds());
  // The engine's own way to load a module into every web process, from any folder the environment
  // names; the client's module folder is the only one.
  g_unsetenv("WEBKIT_INJECTED_BUNDLE_PATH");
  if (!folder.empty()) base::LogInfo(ClearWhatWebProcessesMayWriteIn(settings.cache_path));

  OnBeforeCommandLineProcessing();
  base::LogInfo("switches: " + command_line_.ToString());

  data_manager_.reset(folder.empty() ? webkit_website_data_manager_new_ephemeral()
                                     : webkit_website_data_manager_new("base-data-directory", settings.cache_path.c_str(),
                                                                       "base-cache-directory",
                                                                       settings.cache_path.c_str(), nullptr));
  web_context_.reset(webkit_web_context_new_with_website_data_manager(data_manager_.get()));
  if (!web_context_) {
    base::LogInfo("engine failed to start");
    data_manager_.reset();
    DiscardBridgeFolder();
    CloseLog();
    return false;
  }
  webkit_web_context_set_web_extensions_directory(web_context_.get(), bridge_folder_.c_str());
  base::LogInfo(ConfineWebProcesses(web_context_.get(), bridge_folder_));
  webkit_web_context_set_cache_model(web_context_.get(), WEBKIT_CACHE_MODEL_WEB_BROWSER);
  g_signal_connect(web_context_.get(), "download-started", G_CALLBACK(CancelDownload), nullptr);
  RegisterErrorPageScheme(web_context_.get());

  // Cookies live in memory unless given a store; without one every restart logs the player out.
  // The store serves http and https alike, the two schemes that keep cookies here.
  cookie_schemes_ = {"http", "https"};
  if (!folder.empty()) {
    const std::string cookie_file = settings.cache_path + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data_manager_.get()),
                                                 cookie_file.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    base::LogInfo("cookies for http, https kept in " + cookie_file);
    // The engine saves cookies in its network process, which tells no one when the disk refuses them.
    g_signal_connect(webkit_website_data_manager_get_cookie_manager(data_manager_.get()), "changed",
                     G_CALLBACK(+[](WebKitCookieManager*, CefManager* self) { self->OnCookiesChanged(); }), this);
    cookie_folder_ = settings.cache_path;
  }

  web_settings_.reset(webkit_settings_new());
  WebKitSettings* web = web_settings_.get();
  webkit_settings_set_enable_webgl(web, options_.enable_webgl);
  switch (options_.acceleration) {
    case EngineOptions::Acceleration::kAlways:
      webkit_settings_set_hardware_acceleration_policy(web, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
      break;
    case EngineOptions::Acceleration::kNever:
      webkit_settings_set_hardware_acceleration_policy(web, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
      break;
    case EngineOptions::Acceleration::kOnDemand:
      break;
  }
  // Game pages open windows from script without a user gesture; the engine's popup blocking would
  // swallow those before the browser's new-window handling sees them.
  webkit_settings_set_javascript_can_open_windows_automatically(web, TRUE);
  // Needed by the developer-tools button; the pages' context menus leave the inspector out.
  webkit_settings_set_enable_developer_extras(web, TRUE);
  // One web process per page: WebKit gives every view that is not created as a related view a web
  // process of its own, and the browsers here never create related views. Nothing more to set.
  base::LogInfo("engine started");
  log_.EndStartup();
  return true;
}

void CefManager::OnCookiesChanged() {
  const bool full = IsFull(cookie_folder_);
  if (full && !cookie_folder_full_) {
    base::LogWarning("cookies changed while " + cookie_folder_ + " is full: they may not be saved, and the login "
                     "may not be remembered");
  }
  cookie_folder_full_ = full;
}

void CefManager::StopEngine() {
  if (!web_context_) return;
  base::LogInfo("engine stopped");
  web_settings_.reset();
  web_context_.reset();
  data_manager_.reset();
  if (log_handler_) g_log_remove_handler("WebKit", log_handler_);
  log_handler_ = 0;
  DiscardBridgeFolder();
  CloseLog();
}

void CefManager::OpenLog(const std::string& path) {
  if (!path.empty()) log_.Open(path);
  // Without a file (data in memory) the client's errors still reach standard error through the sink.
  base::SetLogSink([this](const base::LogRecord& record) { WriteToLog(record); });
}

void CefManager::CloseLog() {
  base::SetLogSink(nullptr);
  log_.Close();
}

void CefManager::QuitWhenBrowsersClosed(int exit_code) {
  pending_quit_code_ = exit_code;
  QuitIfNoBrowserIsAlive();
}

void CefManager::QuitIfNoBrowserIsAlive() {
  // The closing of the last browser is what a waiting quit waits for, so it is checked then and
  // only then: a timer that looked again and again would wake the client for the rest of its run
  // (a game window closed with its button leaves the login browser alive and the quit waiting).
  if (!pending_quit_code_ || live_browsers_ != 0) return;
  const int exit_code = *std::exchange(pending_quit_code_, std::nullopt);
  base::PostTask(base::kThreadUI, [exit_code] { base::PostQuitMessage(exit_code); });
}

void CefManager::BrowserCreated() { ++live_browsers_; }

void CefManager::BrowserClosed() {
  if (live_browsers_ > 0) --live_browsers_;
  QuitIfNoBrowserIsAlive();
}

void CefManager::WriteToLog(const base::LogRecord& record) {
  if (record.level == base::LogLevel::kError) base::WriteErrorToStandardError(record.text);
  if (record.origin == base::LogOrigin::kPage) {
    log_.WritePageRecord(record.text);
  } else {
    log_.Write(record.text);
  }
}

void ShowStartupMessage(const std::string& text, const std::string& caption) {
  if (std::getenv("VORL_MESSAGE_BOX_TO_STDERR") || !gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return;
  }
  native::ShowMessageBox(text, caption, native::MessageBoxIcon::kNone);
}

}  // namespace components
