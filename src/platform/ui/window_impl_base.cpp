/*
 * Loads a WindowImplBase's skin and wires its reserved buttons. BuildContent joins the skin folder
 * and file and builds the layout through a BuildContext. That context asks the process's factory
 * first and then the window's CreateControl. On failure it records build_error_, shows a message
 * box unless the window is offscreen, and refuses the window. OnReady then runs InitWindow before
 * the button wiring, so InitWindow sees the controls before any reserved click exists. Messages
 * reach HandleMessage first, then OnClose for WM_CLOSE, and last Window's default handling.
 */
#include "window_impl_base.h"

#include "button.h"
#include "global_manager.h"
#include "native/message_box.h"
#include "skin/global_resources.h"
#include "skin/layout_builder.h"

namespace ui {

// What the skin reader builds through: built-in elements and the process's factory first, then the
// window's own; window attributes and classes go to the window.
class WindowImplBase::BuildContext : public skin::BuildContext {
 public:
  explicit BuildContext(WindowImplBase& window) : window_(window) {}

  std::unique_ptr<skin::SkinControl> CreateControl(std::string_view element) override {
    std::unique_ptr<Control> control = GlobalManager::CreateControl(element);
    if (!control) control = window_.CreateControl(element);
    // Every control the reader gets, from either factory, is tied to this window as it is made.
    if (control) control->SetWindow(&window_, nullptr);
    return control;
  }
  void ApplyWindowAttribute(std::string_view name, std::string_view value) override {
    window_.SetAttribute(name, value);
  }
  skin::ClassTable* WindowClasses() override { return window_.GetClassTable(); }
  skin::SkinControl* FindControl(std::string_view name) override { return window_.FindControl(name); }

 private:
  WindowImplBase& window_;
};

WindowImplBase::WindowImplBase() = default;
WindowImplBase::~WindowImplBase() = default;

LResult WindowImplBase::HandleMessage(MessageId msg, WParam wparam, LParam lparam, bool& handled) {
  (void)msg;
  (void)wparam;
  (void)lparam;
  handled = false;
  return 0;
}

std::unique_ptr<Control> WindowImplBase::CreateControl(std::string_view class_name) {
  (void)class_name;
  return nullptr;
}

LResult WindowImplBase::OnClose(MessageId msg, WParam wparam, LParam lparam, bool& handled) {
  (void)msg;
  (void)wparam;
  (void)lparam;
  handled = false;
  return 0;
}

void WindowImplBase::PrepareCreate(native::CreateParams& params) { params.class_name = GetWindowClassName(); }

bool WindowImplBase::BuildContent() {
  std::string folder = GetSkinFolder();
  std::string path = folder;
  // A slash is added only between a non-empty folder and its file. For example, "skin" and
  // "main.xml" give "skin/main.xml", while an empty folder leaves the file name alone.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += GetSkinFile();
  set_skin_folder(folder);
  ResetClassTable();
  build_error_.clear();
  // Made once and kept across rebuilds, because event reactions built from the skin look receivers
  // up through it for as long as the window lives.
  if (!build_context_) build_context_ = std::make_unique<BuildContext>(*this);
  skin::BuildResult result = skin::BuildLayout(GlobalManager::Resources(), path, *build_context_);
  // A built root that is not a Control counts as a failure, reported as "no root control".
  auto* root = result.root.ok() ? dynamic_cast<Control*>(result.root.value().get()) : nullptr;
  if (!root) {
    build_error_ = result.root.ok() ? path + ": no root control" : result.root.error().Describe();
    if (!IsOffscreen()) {
      native::ShowMessageBox("Failed to load xml file " + path, "Skin error", native::MessageBoxIcon::kError);
    }
    return false;
  }
  // Ownership leaves the result before AttachRoot takes the same pointer, so the tree has exactly
  // one owner.
  result.root.value().release();
  AttachRoot(std::unique_ptr<Control>(root));
  return true;
}

void WindowImplBase::OnReady() {
  InitWindow();
  AttachReservedButtons();
}

namespace {

bool IsButton(Control* control) {
  return dynamic_cast<Button*>(control) != nullptr || dynamic_cast<ButtonBox*>(control) != nullptr;
}

}  // namespace

void WindowImplBase::AttachReservedButtons() {
  Control* close = FindControl("closebtn");
  Control* min = FindControl("minbtn");
  // IsButton is false for nullptr, so a skin without the button is simply skipped.
  if (IsButton(close)) {
    close->AttachClick(ToWeakCallback([this](const EventArgs&) {
      // Posts WM_CLOSE with 1 as wparam, which then goes through HandleMessage and OnClose like
      // any other close.
      Close(1);
      return true;
    }));
  }
  if (IsButton(min)) {
    min->AttachClick(ToWeakCallback([this](const EventArgs&) {
      Minimize();
      return true;
    }));
  }
  // The pair swaps by name at click time, so a skin may give either button alone.
  auto attach_size_button = [this](Control* button, bool maximize) {
    if (!IsButton(button)) return;
    button->AttachClick(ToWeakCallback([this, maximize](const EventArgs&) {
      // The visibility swap is done before the state change, and the same clicked control flips
      // between maximise and restore.
      ShowSizeButtons(maximize);
      if (maximize) {
        Maximize();
      } else {
        Restore();
      }
      return true;
    }));
  };
  attach_size_button(FindControl("maxbtn"), true);
  attach_size_button(FindControl("restorebtn"), false);
}

void WindowImplBase::ShowSizeButtons(bool maximized) {
  Control* max_button = FindControl("maxbtn");
  Control* restore_button = FindControl("restorebtn");
  // With only one of the pair present, neither button's visibility is changed.
  if (max_button == nullptr || restore_button == nullptr) return;
  max_button->SetFadeVisible(!maximized);
  restore_button->SetFadeVisible(maximized);
}

LResult WindowImplBase::HandleWindowMessage(MessageId msg, WParam wparam, LParam lparam) {
  bool handled = false;
  LResult result = HandleMessage(msg, wparam, lparam, handled);
  if (handled) return result;
  if (msg == WM_CLOSE) {
    result = OnClose(msg, wparam, lparam, handled);
    if (handled) return result;
  }
  // Reached when neither HandleMessage nor OnClose set handled, so an unhandled WM_CLOSE destroys
  // the window.
  return Window::HandleWindowMessage(msg, wparam, lparam);
}

}  // namespace ui
