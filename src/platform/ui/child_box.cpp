/*
 * Fills a box from a separate layout file named by `xmlfile`. The file is loaded once, the first
 * time the box has both a window and a file name. Building goes through a context that makes only
 * built-in controls, ignores window attributes, has no window class table and looks names up in
 * the window. The box keeps that context for its own lifetime.
 */
#include "child_box.h"

#include "global_manager.h"
#include "skin/global_resources.h"
#include "skin/layout_builder.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {

ChildBox::ChildBox() { ApplyElementDefaults("ChildBox"); }
ChildBox::~ChildBox() {
  // The controls built from the file go before the context they were built through.
  items_.clear();
}
std::string_view ChildBox::GetType() const { return "ChildBox"; }

namespace {

// A child-box file makes only built-in elements and reads classes from the global table.
class ChildBoxContext : public skin::BuildContext {
 public:
  explicit ChildBoxContext(Window* window) : window_(window) {}
  std::unique_ptr<skin::SkinControl> CreateControl(std::string_view element) override {
    std::unique_ptr<Control> control = GlobalManager::CreateBuiltinControl(element);
    // New controls are bound to the window with no parent; adding them to a box binds them again.
    if (control) control->SetWindow(window_, nullptr);
    return control;
  }
  void ApplyWindowAttribute(std::string_view, std::string_view) override {}
  skin::ClassTable* WindowClasses() override { return nullptr; }
  skin::SkinControl* FindControl(std::string_view name) override {
    return window_ ? window_->FindControl(name) : nullptr;
  }

 private:
  Window* window_;
};

}  // namespace

const AttributeTable<ChildBox> ChildBox::kAttributes{
    skin::attributes::kChildBox,
    {
        {"xmlfile",
         [](ChildBox& b, std::string_view v) {
           b.xml_file_ = v;
           // Setting the file after a window is bound loads it at once by rebinding. After one
           // load, a new name is stored but never loaded.
           if (b.GetWindow() && !b.loaded_) b.SetWindow(b.GetWindow(), b.GetParent());
         }},
    }};

void ChildBox::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) Box::SetAttribute(name, value);
}

void ChildBox::SetWindow(Window* window, Box* parent) {
  Box::SetWindow(window, parent);
  if (!window || loaded_ || xml_file_.empty()) return;
  // Marked loaded before building, so a later rebinding never builds the file a second time.
  loaded_ = true;
  context_ = std::make_unique<ChildBoxContext>(window);
  skin::BuildChildBox(GlobalManager::Resources(), xml_file_, *context_, *this);
}

}  // namespace ui
