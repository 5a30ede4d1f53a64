#include <chrono>
#include <functional>
#include <optional>

#include "base/file_watch.h"
#include "base/message_loop.h"
#include "base/quit_signals.h"
#include "base/thread_registry.h"
#include "base/weak_callback.h"
#include "commands.h"
#include "kit_window.h"
#include "native/display.h"
#include "theme_session.h"
#include "ui/box.h"
#include "ui/global_manager.h"
#include "ui/image.h"
#include "ui/font_cache.h"
#include "ui/window_ref.h"

namespace vorl_skin {
namespace {

using namespace std::chrono_literals;

// Editors save in bursts (write, rename, touch); one rebuild answers the whole burst.
constexpr auto kQuietAfterChange = 100ms;
// The size of the window shown while the layout has never built.
constexpr ui::Size kEmptySize{360, 240};

// The previewed layout as a window of the kit; with no file, an empty window that says there is
// nothing to show yet. Closing it by hand ends the preview.
class PreviewWindow : public ToolWindow {
 public:
  PreviewWindow(std::string folder, std::string file, std::function<void()> closed_by_user)
      : ToolWindow(std::move(folder), std::move(file)), closed_by_user_(std::move(closed_by_user)) {}
  std::string GetWindowClassName() const override { return "VorlSkinPreview"; }
  // A window the preview replaces goes quietly.
  void Replaced() { closed_by_user_ = nullptr; }

 protected:
  bool BuildContent() override {
    if (!GetSkinFile().empty()) return ToolWindow::BuildContent();
    AttachRoot(std::make_unique<ui::Box>());
    SetInitSize(kEmptySize);
    return true;
  }
  void OnFinalMessage() override {
    if (closed_by_user_) closed_by_user_();
  }

 private:
  std::function<void()> closed_by_user_;
};

class Preview : public base::SupportWeakCallback {
 public:
  Preview(std::string theme_root, std::string file, std::string language_file, std::ostream& out, std::ostream& err)
      : theme_root_(std::move(theme_root)),
        file_(ThemeRelativePath(theme_root_, file)),
        language_file_(std::move(language_file)),
        out_(out),
        err_(err) {}

  // Reads the theme and the layout afresh, prints what `check` prints, and shows the new window in
  // the place of the old one. A layout that does not build leaves the last good window (or an empty
  // one) and says so.
  void Rebuild() {
    RunCheck({theme_root_, file_}, out_, err_);
    ui::GlobalManager::Resources().LoadFrom(theme_root_, language_file_);
    ui::GlobalManager::Images().Clear();
    ui::GlobalManager::Fonts().Clear();

    size_t slash = file_.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : file_.substr(0, slash);
    std::string name = slash == std::string::npos ? file_ : file_.substr(slash + 1);
    // Built offscreen first: a layout that fails there is never shown (and raises no message box).
    std::string error;
    if (!BuildKitWindow(folder, name, {}, error)) {
      out_ << (window_ ? "keeping the last good window: " : "showing an empty window: ") << error << "\n";
      if (!window_) Show(std::make_unique<PreviewWindow>("", "", ClosedByUser()));
    } else if (!Show(std::make_unique<PreviewWindow>(folder, name, ClosedByUser()))) {
      out_ << file_ << ": the window could not be made\n";
    }
    out_.flush();
    // What this build read, the files that are missing included; the theme's global file always.
    std::set<std::string> files = ui::GlobalManager::Resources().FilesAsked();
    files.insert(theme_root_ + "global.xml");
    watch_.Watch(files);
  }

 private:
  std::function<void()> ClosedByUser() {
    return ToWeakCallback([] { base::PostQuitMessage(0); });
  }

  // Shows `window` where the current one is (its size too, unless the skin's own size changed), and
  // closes the current one.
  bool Show(std::unique_ptr<PreviewWindow> window) {
    ui::WindowRef<PreviewWindow> made = ui::CreateWindow(std::move(window), ui::WindowHandle(), "vorl-skin preview",
                                                         ui::WS_OVERLAPPEDWINDOW, 0, true);
    if (!made) return false;
    const ui::Rect built = made->GetWindowRect();
    const ui::Size skin_size{built.Width(), built.Height()};
    if (PreviewWindow* old = window_.get()) {
      ui::Rect place = old->GetWindowRect();
      if (skin_size != skin_size_) place = ui::Rect::FromXYWH(place.left, place.top, skin_size.cx, skin_size.cy);
      made->SetPos(place, native::SWP_NOZORDER | native::SWP_NOACTIVATE);
      if (old->IsMaximized()) made->Maximize();
      old->Replaced();
      old->Close();
      made->ShowWindow(true, false);
    } else {
      made->CenterWindow();
      made->ShowWindow(true, true);
    }
    window_ = made;
    skin_size_ = skin_size;
    return true;
  }

  const std::string theme_root_;
  const std::string file_;
  const std::string language_file_;
  std::ostream& out_;
  std::ostream& err_;
  ui::WindowRef<PreviewWindow> window_;
  ui::Size skin_size_;
  base::FileWatch watch_{kQuietAfterChange, [this] { Rebuild(); }};
};

}  // namespace

int RunPreview(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  constexpr const char* kUsage = "usage: vorl-skin preview THEME_ROOT FILE [--lang STRINGS_FILE]\n";
  std::vector<std::string> positional;
  std::string language_file;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--lang" && i + 1 < arguments.size()) {
      language_file = arguments[++i];
    } else {
      positional.push_back(arguments[i]);
    }
  }
  if (positional.size() != 2) {
    err << kUsage;
    return 2;
  }
  int argc = 1;
  char program[] = "vorl-skin";
  char* argv_storage[] = {program, nullptr};
  char** argv = argv_storage;
  if (!native::OpenDisplay(argc, argv)) {
    err << "vorl-skin preview: cannot open the display\n";
    return 1;
  }
  base::MessageLoop loop(base::MessageLoopKind::kUI);
  // The kit's windows post their messages to the UI thread: this one.
  base::RegisterThread(base::kThreadUI);
  // Ctrl+C, or a test that is done with it, ends the preview in order.
  base::InstallQuitSignals();
  {
    KitSession session(ThemeRootArgument(positional[0]), language_file);
    Preview preview(ThemeRootArgument(positional[0]), positional[1], language_file, out, err);
    preview.Rebuild();
    loop.Run();
  }
  base::UnregisterThread();
  return 0;
}

}  // namespace vorl_skin
