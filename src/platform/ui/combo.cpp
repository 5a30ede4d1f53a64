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

const AttributeTable<Combo> Combo::kAttributes{
    skin::attributes::kCombo,
    {
        {"dropbox",
         [](Combo& c, std::string_view v) {
           c.drop_box_attributes_ = v;
           c.list_->ApplyAttributeList(v);
         }},
        {"dropboxsize", [](Combo& c, std::string_view v) { c.drop_box_size_ = skin::ParseSize(v); }},
        {"popuptop", [](Combo& c, std::string_view v) { c.popup_top_ = skin::ParseBool(v); }},
    }};

void Combo::SetAttribute(std::string_view name, std::string_view value) {
  if (!kAttributes.Apply(*this, name, value)) Box::SetAttribute(name, value);
}

}  // namespace ui
