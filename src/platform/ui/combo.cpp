#include "combo.h"

#include "image.h"
#include "scroll.h"
#include "skin/value_syntax.h"

namespace ui {

Combo::Combo() : list_(std::make_unique<ListBox>("VListBox")) {
  ApplyElementDefaults("Combo");
  list_->SetPadding(Rect{1, 1, 1, 1});
  list_->SetBorderSize(Rect{1, 1, 1, 1});
  list_->EnableScrollBar(true, false);
}

Combo::~Combo() = default;

std::string_view Combo::GetType() const { return "Combo"; }

void Combo::SetAttribute(std::string_view name, std::string_view value) {
  if (name == "dropbox") {
    drop_box_attributes_ = value;
    list_->ApplyAttributeList(value);
  } else if (name == "dropboxsize") {
    drop_box_size_ = ToSize(skin::ParseSize(value));
  } else if (name == "popuptop") {
    popup_top_ = skin::ParseBool(value);
  } else {
    Box::SetAttribute(name, value);
  }
}

}  // namespace ui
