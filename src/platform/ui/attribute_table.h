#pragma once

// The kit's half of the attribute registration: the skin names each class's attributes and their value
// syntax (skin/control_attributes.h), a class of the kit binds a setter to each of them here. A class's
// SetAttribute looks the name up in its own table and hands what it does not know to its base class,
// so applying an attribute walks the class chain one table at a time.

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "skin/control_attributes.h"
#include "ui_types.h"

namespace ui {

// Every table the kit has bound, for the test that each is complete.
struct BoundAttributeSet {
  const skin::AttributeSet* set;
  bool complete;  // a setter for every attribute of the set, and no setter for a name outside it
};
std::span<const BoundAttributeSet> BoundAttributeSets();
void RegisterBoundAttributeSet(BoundAttributeSet bound);

template <typename T>
class AttributeTable {
 public:
  using Setter = void (*)(T& control, std::string_view value);
  // For a name with a state in it ("hot" in "hotimage").
  using StateSetter = void (*)(T& control, std::string_view value, ControlState state);

  struct Binding {
    Binding(std::string_view attribute, Setter setter) : name(attribute), set(setter) {}
    Binding(std::string_view attribute, StateSetter setter) : name(attribute), state_set(setter) {}
    std::string_view name;
    Setter set = nullptr;
    StateSetter state_set = nullptr;
  };

  AttributeTable(const skin::AttributeSet& set, std::initializer_list<Binding> bindings)
      : set_(set), setters_(set.attributes.size(), nullptr), state_setters_(set.attributes.size(), nullptr) {
    bool complete = true;
    for (const Binding& binding : bindings) {
      size_t i = 0;
      while (i < set.attributes.size() && set.attributes[i].name != binding.name) ++i;
      if (i == set.attributes.size()) {
        complete = false;
        continue;
      }
      setters_[i] = binding.set;
      state_setters_[i] = binding.state_set;
    }
    for (size_t i = 0; i < set.attributes.size(); ++i) complete = complete && (setters_[i] || state_setters_[i]);
    RegisterBoundAttributeSet({&set, complete});
  }
  AttributeTable(const AttributeTable&) = delete;
  AttributeTable& operator=(const AttributeTable&) = delete;

  // False when the set has no attribute `name`: the caller's base class may know it.
  bool Apply(T& control, std::string_view name, std::string_view value) const {
    auto match = skin::MatchAttribute(set_, name);
    if (!match) return false;
    if (Setter set = setters_[match->index]) {
      set(control, value);
    } else if (StateSetter state_set = state_setters_[match->index]) {
      state_set(control, value, match->state);
    }
    return true;
  }

 private:
  const skin::AttributeSet& set_;
  std::vector<Setter> setters_;
  std::vector<StateSetter> state_setters_;
};

}  // namespace ui
