#pragma once

// A control and a build context that only record what the reader does with them: the vorl-skin tool
// dumps layouts with them, the reader checks child-box files with them before the kit fills a box, and
// tests assert on them. Built-in element names come from the element table; a context may know a few
// more names, as a window's own control factory does.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/build_interface.h"
#include "skin/class_table.h"
#include "skin/element_table.h"

namespace skin {

class RecordingControl : public SkinControl {
 public:
  struct Reaction {
    EventType type;
    bool bubbled;
    std::function<void()> run;
  };

  // `info` is null for an element a factory made (it then accepts no children).
  RecordingControl(std::string element, const ElementInfo* info);

  void SetAttribute(std::string_view name, std::string_view value) override;
  bool IsContainer() const override;
  bool AddChild(std::unique_ptr<SkinControl> child) override;
  const std::string& GetName() const override { return name_; }
  SkinControl* FindDescendant(std::string_view name) override;
  void AttachEventReaction(EventType type, bool bubbled, std::function<void()> reaction) override;

  const std::string& element() const { return element_; }
  const ElementInfo* info() const { return info_; }
  const std::vector<std::pair<std::string, std::string>>& attributes() const { return attributes_; }
  // The last value set for `name`, or nullptr.
  const std::string* LastAttribute(std::string_view name) const;
  const std::vector<std::unique_ptr<RecordingControl>>& children() const { return children_; }
  const std::vector<Reaction>& reactions() const { return reactions_; }
  RecordingControl* parent() const { return parent_; }

  // Raises an event here: this control's own reactions for `type` (or kAll) run, then the bubbled ones
  // of every control up to the root.
  void Fire(EventType type);

 private:
  std::string element_;
  const ElementInfo* info_;
  std::string name_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<std::unique_ptr<RecordingControl>> children_;
  std::vector<Reaction> reactions_;
  RecordingControl* parent_ = nullptr;
};

class RecordingContext : public BuildContext {
 public:
  // `window_classes` false: a context without a window class table, as child-box files are built.
  explicit RecordingContext(bool window_classes = true) : has_window_classes_(window_classes) {}

  // An element name this context's window factory makes (as a plain, childless control).
  void AddFactoryElement(std::string name) { factory_elements_.insert(std::move(name)); }
  // The control FindControl searches from (the built root).
  void set_root(SkinControl* root) { root_ = root; }

  std::unique_ptr<SkinControl> CreateControl(std::string_view element) override;
  void ApplyWindowAttribute(std::string_view name, std::string_view value) override;
  ClassTable* WindowClasses() override { return has_window_classes_ ? &window_classes_ : nullptr; }
  SkinControl* FindControl(std::string_view name) override;

  const std::vector<std::pair<std::string, std::string>>& window_attributes() const { return window_attributes_; }
  const ClassTable& window_classes() const { return window_classes_; }

 private:
  bool has_window_classes_;
  std::set<std::string, std::less<>> factory_elements_;
  SkinControl* root_ = nullptr;
  std::vector<std::pair<std::string, std::string>> window_attributes_;
  ClassTable window_classes_;
};

}  // namespace skin
