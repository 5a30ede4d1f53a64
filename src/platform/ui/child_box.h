#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "box.h"
#include "skin/build_interface.h"

namespace ui {

// Filled from another layout file the first time it is bound to a window.
class ChildBox : public Box {
 public:
  ChildBox();
  ~ChildBox() override;
  std::string_view GetType() const override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void SetWindow(Window* window, Box* parent) override;

  const std::string& GetChildLayoutFile() const { return xml_file_; }

 private:
  static const AttributeTable<ChildBox> kAttributes;
  std::string xml_file_;
  bool loaded_ = false;
  // What the file's controls were built through; their event reactions keep using it.
  std::unique_ptr<skin::BuildContext> context_;
};

}  // namespace ui
