#pragma once

// Attribute lists (name="value" items separated by exactly one space) and the expansion of `class`,
// which is how every attribute reaches a control: from an element, from a class, from an event
// reaction, or from a list the kit applies to an inner part (`vscrollbarstyle`, `dropbox`).

#include <string_view>

#include "skin/build_interface.h"
#include "skin/class_table.h"

namespace skin {

// Calls `item(name, value)` for each item from the start of `list` until one breaks the syntax; items
// before the break stay applied. A name is every character up to "=", spaces included; a value runs to
// the next double quote; the next item follows exactly one space.
template <typename F>
void ForEachAttributeListItem(std::string_view list, F&& item) {
  size_t p = 0;
  while (true) {
    size_t equals = list.find('=', p);
    if (equals == std::string_view::npos || equals + 1 >= list.size() || list[equals + 1] != '"') return;
    size_t close = list.find('"', equals + 2);
    if (close == std::string_view::npos) return;
    item(list.substr(p, equals - p), list.substr(equals + 2, close - equals - 2));
    p = close + 1;
    if (p + 1 >= list.size() || list[p] != ' ' || list[p + 1] == ' ') return;
    ++p;
  }
}

// Where class names are looked up: the global table first, then (when the name is absent or empty
// there) the window's table. Either may be null.
struct ClassScope {
  const ClassTable* global = nullptr;
  const ClassTable* window = nullptr;

  const std::string* Find(std::string_view name) const;
};

// A class may name other classes; a class that names itself (directly or not) is not expanded again,
// and one application sets at most this many attributes, so a skin cannot make it run away.
inline constexpr int kMaxClassNesting = 16;
inline constexpr int kMaxAttributesPerApplication = 100000;

// Applies one attribute: `class` expands to the lists of the named classes (names found in neither table
// are skipped); every other name goes to the control. False when expansion was cut short by the limits.
bool ApplyAttribute(SkinControl& control, std::string_view name, std::string_view value, const ClassScope& scope);

// Applies every item of `list` as ApplyAttribute does.
bool ApplyAttributeList(SkinControl& control, std::string_view list, const ClassScope& scope);

}  // namespace skin
