#include "combo.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "check_box.h"
#include "global_manager.h"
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

// Box::Add would insert at the combo's own count, always 0, and turn the list's order round.
bool Combo::Add(std::unique_ptr<Control> control) { return list_->Add(std::move(control)); }

bool Combo::AddAt(std::unique_ptr<Control> control, int index) {
  if (index > list_->GetCount()) return false;
  return list_->AddAt(std::move(control), index);
}

int Combo::GetCurSel() const { return list_->GetCurSel(); }

bool Combo::SelectItem(int index) {
  int before = list_->GetCurSel();
  auto alive = GetWeakFlag();
  if (!list_->SelectItem(index) || alive.expired()) return false;
  Invalidate();
  if (list_->GetCurSel() != before) FireEvent(EventType::kSelect);
  return true;
}

void Combo::HandleEvent(const EventArgs& args) {
  if (args.type == EventType::kKeyDown && IsEnabled() && (args.key == GDK_KEY_Up || args.key == GDK_KEY_Down)) {
    int current = list_->GetCurSel();
    int step = args.key == GDK_KEY_Up ? -1 : 1;
    // Past items that cannot be chosen (hidden or disabled), never past the ends.
    for (int row = current + step; row >= 0 && row < list_->GetCount(); row += step) {
      if (SelectItem(row)) break;
    }
  }
  Box::HandleEvent(args);
}

void Combo::PaintText(cairo_t* cr) {
  const auto* item = dynamic_cast<const LabelBox*>(list_->GetItemAt(list_->GetCurSel()));
  if (!item) return;
  std::string text = item->GetText();
  if (text.empty()) return;
  // The chosen item's text, in the item's own font, colour and horizontal alignment, on one line
  // centred in the box's height, as desktop combo boxes show it.
  unsigned style = (item->GetTextStyle() & ~(text_style::kBottom)) | text_style::kVCenter | text_style::kSingleLine |
                   text_style::kEndEllipsis;
  chosen_text_.Set(text, item->GetFont(), style, false);
  const std::string& colour = item->GetStateTextColor(ControlState::kNormal);
  chosen_text_.Draw(cr, GetPos().Deflate(item->GetTextPadding()),
                    GlobalManager::GetColor(colour.empty() ? GlobalManager::GetDefaultTextColor() : colour), 1.0);
}

Size Combo::DropListSize() {
  int width = drop_box_size_.cx > 0 ? drop_box_size_.cx : GetPos().Width();
  int height = 2;
  for (int i = 0; i < list_->GetCount(); ++i) {
    Control* item = list_->GetItemAt(i);
    if (item->IsVisible()) height += item->EstimateSize(Size{width, drop_box_size_.cy}).cy;
  }
  return Size{width, std::min(height, drop_box_size_.cy)};
}

}  // namespace ui
