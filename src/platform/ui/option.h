#pragma once

#include <string>
#include <string_view>

#include "check_box.h"

namespace ui {

// What an option group asks of its members.
class OptionGroupMember {
 public:
  virtual ~OptionGroupMember() = default;
  virtual const std::string& GetGroup() const = 0;
  virtual void UnselectByGroup() = 0;
};

// A check box in an exclusive group: selecting it unselects the other options of its window with
// the same `group`; a click only selects.
//
// Instantiated for Control and Box only (option.cpp).
template <typename InheritType = Control>
class OptionTemplate : public CheckBoxTemplate<InheritType>, public OptionGroupMember {
 public:
  OptionTemplate();
  ~OptionTemplate() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void SetWindow(Window* window, Box* parent) override;

  const std::string& GetGroup() const override { return group_; }
  void SetGroup(std::string_view group);
  void Selected(bool selected, bool trigger_event = true) override;
  void Activate() override;
  void UnselectByGroup() override { CheckBoxTemplate<InheritType>::Selected(false, true); }
  native::AccessibleRole GetAccessibleRole() const override { return native::AccessibleRole::kRadioButton; }

 private:
  static const AttributeTable<OptionTemplate> kAttributes;
  void Register();

  std::string group_;
};

extern template class OptionTemplate<Control>;
extern template class OptionTemplate<Box>;

using Option = OptionTemplate<Control>;
using OptionBox = OptionTemplate<Box>;

}  // namespace ui
