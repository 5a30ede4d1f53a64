/*
 * Applies attributes to a SkinControl and expands `class` values in place. Apply hands ordinary
 * names to the control and sends `class` to ExpandClasses, which feeds each named class's list
 * back through Apply, so a class may name further classes. One Applier serves one application, so
 * its counter and its stack of open classes cover a whole list. complete() reports whether a limit
 * cut the work short.
 */
#include "skin/attribute_list.h"

#include <algorithm>
#include <array>

namespace skin {
namespace {

class Applier {
 public:
  Applier(SkinControl& control, const ClassScope& scope) : control_(control), scope_(scope) {}

  void Apply(std::string_view name, std::string_view value) {
    if (stopped_) return;
    if (name == "class") {
      ExpandClasses(value);
      return;
    }
    // `class` items are not counted. The 100001st counted attribute sets stopped_, and it is
    // dropped along with everything after it.
    if (++applied_ > kMaxAttributesPerApplication) {
      stopped_ = true;
      return;
    }
    control_.SetAttribute(name, value);
  }

  bool complete() const { return !stopped_ && !skipped_; }

 private:
  void ExpandClasses(std::string_view names) {
    size_t p = 0;
    while (p <= names.size() && !stopped_) {
      size_t space = std::min(names.find(' ', p), names.size());
      std::string_view name = names.substr(p, space - p);
      p = space + 1;
      // Consecutive spaces give empty names, so "a  b" expands a, then b. Names found in neither
      // table are passed over without making the result incomplete.
      if (name.empty()) continue;
      const std::string* list = scope_.Find(name);
      if (!list) continue;
      // A class reached again while it is being expanded would never end.
      const std::string_view* open = expanding_.data();
      if (depth_ == expanding_.size() || std::find(open, open + depth_, name) != open + depth_) {
        skipped_ = true;
        continue;
      }
      expanding_[depth_++] = name;
      ForEachAttributeListItem(*list, [this](std::string_view n, std::string_view v) { Apply(n, v); });
      --depth_;
    }
  }

  SkinControl& control_;
  const ClassScope& scope_;
  int applied_ = 0;
  bool stopped_ = false;
  bool skipped_ = false;
  std::array<std::string_view, kMaxClassNesting> expanding_;  // the classes being expanded, outermost first
  size_t depth_ = 0;
};

}  // namespace

const std::string* ClassScope::Find(std::string_view name) const {
  if (global) {
    const std::string* list = global->Find(name);
    if (list && !list->empty()) return list;
  }
  return window ? window->Find(name) : nullptr;
}

bool ApplyAttribute(SkinControl& control, std::string_view name, std::string_view value, const ClassScope& scope) {
  Applier applier(control, scope);
  applier.Apply(name, value);
  return applier.complete();
}

bool ApplyAttributeList(SkinControl& control, std::string_view list, const ClassScope& scope) {
  Applier applier(control, scope);
  ForEachAttributeListItem(list, [&](std::string_view name, std::string_view value) { applier.Apply(name, value); });
  return applier.complete();
}

}  // namespace skin
