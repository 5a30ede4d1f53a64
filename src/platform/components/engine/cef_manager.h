#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "base/weak_callback.h"
#include "components/engine/engine_command_line.h"
#include "components/engine/engine_log.h"
#include "base/gobject_ptr.h"

namespace components {

// What the process entry hands the engine at start; StartEngine fills it in.
struct EngineSettings {
  std::string cache_path;  // cache, cookies and local storage; no trailing separator
  std::string log_file;
  bool windowless_rendering_enabled = false;
};

// The one browser engine of the process: its environment, its start and stop, the browsers alive,
// and the quit that waits for the last of them. Everything here runs on the UI thread.
class CefManager : public base::SupportWeakCallback {
 public:
  static CefManager* GetInstance();

  // The engine folder "cef" beside the executable must be a folder. Without it the user is told to
  // unpack it and the answer is false: the program cannot run. Otherwise the folder goes to the front
  // of PATH.
  [[nodiscard]] bool PrepareEngineEnvironment();

  // Starts the engine with its data in `data_folder` (base::RunFolders' engine data, made private with
  // its parents; in memory for this run when it cannot be). False when the engine cannot start; the
  // user has then been told why.
  bool StartEngine(const std::string& data_folder, EngineSettings& settings);
  void StopEngine();
  bool IsStarted() const { return static_cast<bool>(web_context_); }
  // The engine keeps cookies and cache in memory for this run: its data folder could not be made
  // private, or takes no files (a full or read-only disk). The login is not remembered.
  bool KeepsDataInMemory() const { return data_in_memory_; }

  bool IsOffscreenRendering() const { return offscreen_rendering_; }

  // Ends the UI thread's loop with `exit_code` once no browser is alive: at once when none is, else
  // when the last one closes. Nothing runs while the quit waits.
  void QuitWhenBrowsersClosed(int exit_code);
  bool IsQuitPending() const { return pending_quit_code_.has_value(); }
  void BrowserCreated();
  void BrowserClosed();
  int live_browsers() const { return live_browsers_; }

  // For the browsers: the engine's context and the settings every page gets.
  WebKitWebContext* web_context() const { return web_context_.get(); }
  WebKitSettings* web_settings() const { return web_settings_.get(); }
  double page_zoom() const { return options_.page_zoom; }
  const EngineCommandLine& command_line() const { return command_line_; }
  const std::vector<std::string>& cookie_schemes() const { return cookie_schemes_; }
  const std::string& engine_folder() const { return engine_folder_; }


  // The environment step for a given program folder, without the message box.
  static bool PrepareEngineEnvironmentIn(const std::string& program_folder);

 private:
  CefManager() = default;
  // The client's log (base/log.h) goes to the engine's log file (cef_temp/cef.log) while the engine
  // runs, records that pages cause limited there, and errors on standard error as well.
  void OpenLog(const std::string& path);
  void CloseLog();
  void WriteToLog(const base::LogRecord& record);
  // Puts a checked copy of the engine folder's bridge module in a folder made for this run, the one
  // the engine loads modules from.
  bool PrepareBridgeModule(const std::string& data_folder);
  // Removes the folder made for this run.
  void DiscardBridgeFolder();
  void OnBeforeCommandLineProcessing();
  void QuitIfNoBrowserIsAlive();
  // Logs, once while it lasts, that the cookie store's disk is full.
  void OnCookiesChanged();

  bool offscreen_rendering_ = false;
  bool data_in_memory_ = false;
  std::string cookie_folder_;
  bool cookie_folder_full_ = false;
  int live_browsers_ = 0;
  std::optional<int> pending_quit_code_;
  std::string engine_folder_;
  std::string bridge_folder_;  // made for this run; holds the one module the engine loads
  EngineCommandLine command_line_;
  EngineOptions options_;
  std::vector<std::string> cookie_schemes_;
  EngineLog log_;
  unsigned log_handler_ = 0;
  base::GObjectPtr<WebKitWebsiteDataManager> data_manager_;
  base::GObjectPtr<WebKitWebContext> web_context_;
  base::GObjectPtr<WebKitSettings> web_settings_;
};

// Shows a start-up failure to the user: a message box with no owner and one OK button. With
// VORL_MESSAGE_BOX_TO_STDERR set (for tests and scripts without a person in front), the text goes to
// standard error as "caption: text" instead and nothing blocks.
void ShowStartupMessage(const std::string& text, const std::string& caption);

}  // namespace components
