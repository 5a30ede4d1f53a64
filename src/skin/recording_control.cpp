/*
 * Implements the recording control and context. Each control keeps every attribute it is given in
 * order, owns its children and links them back through parent_, and stores event reactions that
 * Fire runs on itself and then, for the bubbled ones, on each ancestor. The context makes a
 * RecordingControl for any element the element table knows or that was added as a factory element,
 * and returns null for any other name. FindControl searches only from the root given to set_root,
 * so it finds nothing before that call.
 */
#include "skin/recording_control.h"

#include <vector>

namespace skin {

RecordingControl::RecordingControl(std::string element, const ElementInfo* info)
    : element_(std::move(element)), info_(info) {}

void RecordingControl::SetAttribute(std::string_view name, std::string_view value) {
  attributes_.emplace_back(name, value);
  // name_ follows the latest "name" value, so a later SetAttribute of name changes what GetName
  // and FindDescendant see.
  if (name == "name") name_ = value;
}

bool RecordingControl::IsContainer() const { return info_ && info_->container; }

bool RecordingControl::AddChild(std::unique_ptr<SkinControl> child) {
  // Every control a recording context makes is a RecordingControl.
  auto* recorded = dynamic_cast<RecordingControl*>(child.get());
  // A refused child is destroyed when the argument goes out of scope, because ownership is taken
  // only after this check.
  if (!IsContainer() || !recorded) return false;
  // Ownership passes from the argument to children_ through the raw pointer.
  child.release();
  recorded->parent_ = this;
  children_.emplace_back(recorded);
  return true;
}

SkinControl* RecordingControl::FindDescendant(std::string_view name) {
  std::vector<RecordingControl*> pending{this};
  while (!pending.empty()) {
    RecordingControl* control = pending.back();
    pending.pop_back();
    // Children are pushed in reverse so that the first match in document order wins.
    for (auto it = control->children_.rbegin(); it != control->children_.rend(); ++it) pending.push_back(it->get());
    // The starting control itself never matches, which is why FindControl compares the root's own
    // name separately.
    if (control != this && control->name_ == name) return control;
  }
  return nullptr;
}

void RecordingControl::AttachEventReaction(EventType type, bool bubbled, std::function<void()> reaction) {
  reactions_.push_back({type, bubbled, std::move(reaction)});
}

const std::string* RecordingControl::LastAttribute(std::string_view name) const {
  for (auto it = attributes_.rbegin(); it != attributes_.rend(); ++it) {
    if (it->first == name) return &it->second;
  }
  return nullptr;
}

void RecordingControl::Fire(EventType type) {
  for (RecordingControl* control = this; control; control = control->parent_) {
    // Copied: a reaction may set attributes that add reactions to this very control.
    std::vector<std::function<void()>> runs;
    for (const Reaction& reaction : control->reactions_) {
      // Ancestors run only their bubbled reactions. For example, firing kButtonUp on a child runs
      // its own kButtonUp and kAll reactions, then only the bubbled ones of its parent and above.
      bool reaches = control == this || reaction.bubbled;
      // A reaction stored with kNone, as ParseEventType gives for an unknown name, never runs, not
      // even for Fire(kNone).
      if (reaches && reaction.type != EventType::kNone && (reaction.type == type || reaction.type == EventType::kAll)) {
        runs.push_back(reaction.run);
      }
    }
    for (const auto& run : runs) run();
  }
}

std::unique_ptr<SkinControl> RecordingContext::CreateControl(std::string_view element) {
  if (const ElementInfo* info = FindElement(element)) return std::make_unique<RecordingControl>(std::string(element), info);
  // Factory elements get a null info, so IsContainer is false and AddChild refuses every child
  // they are given.
  if (factory_elements_.contains(element)) return std::make_unique<RecordingControl>(std::string(element), nullptr);
  return nullptr;
}

void RecordingContext::ApplyWindowAttribute(std::string_view name, std::string_view value) {
  window_attributes_.emplace_back(name, value);
}

SkinControl* RecordingContext::FindControl(std::string_view name) {
  if (!root_) return nullptr;
  if (root_->GetName() == name) return root_;
  return root_->FindDescendant(name);
}

}  // namespace skin
