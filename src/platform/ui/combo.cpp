#include "combo.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>

#include "base/log.h"
#include "drop_down_placement.h"
#include "global_manager.h"
#include "image.h"
#include "label.h"
#include "list_box.h"
#include "scroll_box.h"
#include "skin/value_syntax.h"
#include "window.h"

namespace ui {
namespace {

// The popup's content: the combo's own list, shown here without being owned, so the list and its
// items never outlive the combo whatever becomes of the popup.
class DropListHost : public Box {
 public:
  explicit DropListHost(ListBox& list) : list_(&list) {}

  ListBox* list() const { return list_; }
  // Hands the list back: from here it belongs to no window.
  void Release() {
    if (ListBox* list = std::exchange(list_, nullptr)) list->SetWindow(nullptr, nullptr);
  }

  int GetChildCount() const override { return list_ ? 1 : 0; }
  Control* GetChildAt(int index) const override { return index == 0 ? list_ : nullptr; }
  void SetWindow(Window* window, Box* parent) override {
    Box::SetWindow(window, parent);
    if (list_) list_->SetWindow(window, this);
  }
  void SetPos(const Rect& rect) override {
    Control::SetPos(rect);
    if (list_) list_->SetPos(rect);
  }

 protected:
  // A desktop list's window colour under whatever the skin's `dropbox` paints: the popup shows no
  // window behind it.
  void PaintBkColor(cairo_t* cr) override {
    const Rect& area = GetPos();
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
    cairo_fill(cr);
    cairo_restore(cr);
  }
  void PaintChildren(cairo_t* cr, const Rect& dirty) override {
    if (list_) list_->Paint(cr, dirty);
  }

 private:
  ListBox* list_;
};

}  // namespace

// The popup window of an open drop-down list. It takes the desktop's pointer and keyboard while
// open, so a press anywhere outside it closes it, and keys move a highlight (the hot state) over
// the items until one is chosen; the combo's choice changes only then.
class ComboDropDown : public Window {
 public:
  explicit ComboDropDown(Combo& combo) : combo_(&combo), combo_alive_(combo.GetWeakFlag()) {}
  ~ComboDropDown() override {
    if (host_) host_->Release();
  }

  // Shows the popup and takes the input; false, and gone, when the desktop refuses it.
  bool Open() {
    ShowWindow(true, false);
    if (GetNativeWindow()->GrabInput()) return true;
    base::LogInfo("a combo's drop-down list closed at once: it could not take the pointer and keyboard");
    Finish(-1);
    return false;
  }

  // Closes the popup, then chooses `row` in the combo (none for -1).
  void Finish(int row) {
    Combo* combo = Owner();
    DestroyWindow();
    if (combo && row >= 0) combo->SelectItem(row);
  }

  // The combo is going: the list goes back at once and nothing is chosen.
  void Detach() {
    combo_ = nullptr;
    Finish(-1);
  }

  bool OnNativeKey(const native::KeyEvent& event) override {
    if (event.type != native::KeyEvent::Type::kDown) return true;
    bool alt = event.modifiers & kModAlt;
    switch (event.key) {
      case Key::kEscape:
      case Key::kTab:
        Finish(-1);
        break;
      case Key::kReturn:
      case Key::kF4:
        Finish(highlight_);
        break;
      case Key::kUp:
      case Key::kDown:
        if (alt) {
          Finish(highlight_);
          break;
        }
        [[fallthrough]];
      case Key::kHome:
      case Key::kEnd:
      case Key::kPageUp:
      case Key::kPageDown:
        if (ListBox* list = host_->list()) Highlight(list->RowAfterKey(highlight_, event.key), true);
        break;
      default:
        break;
    }
    // Every key stays with the open list.
    return true;
  }

  void OnNativeMouse(const native::MouseEvent& event) override {
    using Type = native::MouseEvent::Type;
    ListBox* list = host_->list();
    switch (event.type) {
      case Type::kButtonDown:
      case Type::kDoubleClick:
        // A press anywhere else closes the list and goes no further.
        if (!GetClientRect().Contains(event.point)) {
          Finish(-1);
          return;
        }
        if (event.button != 1) return;
        pressed_row_ = RowAt(event.point);
        if (pressed_row_ >= 0) return;  // the item is chosen when the button comes up on it
        break;
      case Type::kButtonUp:
        if (pressed_row_ >= 0) {
          int row = RowAt(event.point);
          pressed_row_ = -1;
          if (list && row >= 0 && list->IsSelectableRow(row)) Finish(row);
          return;
        }
        break;
      case Type::kWheel:
        // The view scrolls, whatever the list's `scrollselect`: only a choice changes the selection.
        if (list) list->ScrollBox::ScrollByWheel(event.wheel_delta);
        return;
      case Type::kMove: {
        auto alive = GetWeakFlag();
        Window::OnNativeMouse(event);
        int row = RowAt(event.point);
        if (!alive.expired() && list && list->IsSelectableRow(row)) Highlight(row, false);
        return;
      }
      case Type::kLeave:
        break;
    }
    Window::OnNativeMouse(event);
  }

 protected:
  bool BuildContent() override {
    SetShadowAttached(false);
    auto host = std::make_unique<DropListHost>(combo_->GetListBox());
    host_ = host.get();
    AttachRoot(std::move(host));
    return true;
  }

  void OnReady() override {
    ListBox* list = host_->list();
    if (list) Highlight(list->GetCurSel(), true);
  }

  void PrepareCreate(native::CreateParams& params) override { params.popup = true; }

  LResult HandleWindowMessage(MessageId msg, WParam wparam, LParam lparam) override {
    // The desktop took the input away (another program's grab): the list can no longer see the
    // press that would close it, so it closes now.
    if (msg == native::WM_CAPTURECHANGED || msg == native::WM_CLOSE) {
      Finish(-1);
      return 0;
    }
    return Window::HandleWindowMessage(msg, wparam, lparam);
  }

  void OnFinalMessage() override {
    if (ListBox* list = host_->list()) {
      if (Control* item = list->GetItemAt(highlight_)) item->SetState(ControlState::kNormal);
    }
    host_->Release();
    if (Combo* combo = Owner()) combo->OnDropDownClosed();
  }

 private:
  Combo* Owner() const { return combo_alive_.expired() ? nullptr : combo_; }

  // The row of the item at a client point, -1 for none.
  int RowAt(Point point) const {
    ListBox* list = host_->list();
    if (!list) return -1;
    for (Control* control = FindControl(point); control; control = control->GetParent()) {
      if (control->GetParent() == list) return list->GetItemIndex(control);
    }
    return -1;
  }

  void Highlight(int row, bool scroll_into_view) {
    ListBox* list = host_->list();
    if (!list || row < 0 || row == highlight_) return;
    if (Control* old = list->GetItemAt(highlight_)) old->SetState(ControlState::kNormal);
    highlight_ = row;
    if (Control* item = list->GetItemAt(row)) item->SetState(ControlState::kHot);
    if (scroll_into_view) list->EnsureRowVisible(row);
  }

  Combo* combo_;
  std::weak_ptr<const void> combo_alive_;
  DropListHost* host_ = nullptr;
  int highlight_ = -1;
  int pressed_row_ = -1;
};

Combo::Combo() : list_(std::make_unique<ListBox>("VListBox")) {
  ApplyElementDefaults("Combo");
  // Chosen from the keyboard as from the mouse: Up and Down choose, F4 and Alt+Down open the list.
  SetFocusPolicy(FocusPolicy::kTabStop);
  list_->SetPadding(Rect{1, 1, 1, 1});
  list_->SetBorderSize(Rect{1, 1, 1, 1});
  list_->EnableScrollBar(true, false);
}

Combo::~Combo() {
  if (ComboDropDown* drop_down = drop_down_.get()) drop_down->Detach();
}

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

namespace {

// The drop-down list is as high as its items, so an item cannot take its height from the list: one
// without a height of its own (stretching, the default) is as tall as its text.
std::unique_ptr<Control> AsDropListItem(std::unique_ptr<Control> control) {
  if (control && control->GetFixedHeight() == kLengthStretch) control->SetFixedHeight(kLengthAuto);
  return control;
}

}  // namespace

// Box::Add would insert at the combo's own count, always 0, and turn the list's order round.
bool Combo::Add(std::unique_ptr<Control> control) { return list_->Add(AsDropListItem(std::move(control))); }

bool Combo::AddAt(std::unique_ptr<Control> control, int index) {
  if (index > list_->GetCount()) return false;
  return list_->AddAt(AsDropListItem(std::move(control)), index);
}

int Combo::GetCurSel() const { return list_->GetCurSel(); }

bool Combo::SelectItem(int index) {
  int before = list_->GetCurSel();
  auto alive = GetWeakFlag();
  if (!list_->SelectItem(index) || alive.expired()) return false;
  Invalidate();
  if (list_->GetCurSel() != before) {
    NotifyAccessibleChanged();
    FireEvent(EventType::kSelect);
  }
  return true;
}

std::string Combo::GetAccessibleName() const {
  const auto* item = dynamic_cast<const LabelBox*>(list_->GetItemAt(list_->GetCurSel()));
  std::string text = item ? item->GetText() : std::string();
  return text.empty() ? GetToolTipText() : text;
}

void Combo::HandleEvent(const EventArgs& args) {
  bool usable = IsEnabled() && IsMouseEnabled();
  if (args.type == EventType::kButtonUp && args.button == 1 && usable && GetPos().Contains(args.mouse)) {
    // Opened by the click's release, so the press and the release both reach this window: a popup
    // taking the input between them would leave the combo held.
    OpenDropDown();
  } else if ((args.type == EventType::kKeyDown && args.key == Key::kF4) ||
             (args.type == EventType::kSysKey && (args.key == Key::kDown || args.key == Key::kUp))) {
    if (IsEnabled()) OpenDropDown();
  } else if (args.type == EventType::kKeyDown && IsEnabled() && (args.key == Key::kUp || args.key == Key::kDown)) {
    int current = list_->GetCurSel();
    int step = args.key == Key::kUp ? -1 : 1;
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

void Combo::OnCaptureLost() {
  CloseDropDown();
  Box::OnCaptureLost();
}

bool Combo::OpenDropDown() {
  Window* window = GetWindow();
  if (IsDroppedDown() || !window || !window->IsWindowVisible() || !IsVisible() || !IsEnabled()) return false;
  window->FlushLayout();
  Rect window_rect = window->GetWindowRect();
  Rect anchor = GetPos().Offset(window_rect.left, window_rect.top);
  Rect at = PlaceDropDown(anchor, DropListSize(), native::NativeWindow::GetWorkAreaNear(anchor), popup_top_);
  drop_down_ = CreateWindow(std::make_unique<ComboDropDown>(*this), window->GetHWND(), "", 0, 0, false, at);
  ComboDropDown* drop_down = drop_down_.get();
  if (!drop_down) return false;
  window->TrackPopup(*drop_down, this);
  return drop_down->Open();
}

void Combo::CloseDropDown() {
  if (ComboDropDown* drop_down = drop_down_.get()) drop_down->Finish(-1);
}

bool Combo::IsDroppedDown() const {
  ComboDropDown* drop_down = drop_down_.get();
  return drop_down && drop_down->IsWindowVisible();
}

Window* Combo::GetDropDownWindow() const { return IsDroppedDown() ? drop_down_.get() : nullptr; }

void Combo::OnDropDownClosed() {
  drop_down_ = {};
  Invalidate();
}

Size Combo::DropListSize() {
  int width = drop_box_size_.cx > 0 ? drop_box_size_.cx : GetPos().Width();
  int height = 2;
  for (int i = 0; i < list_->GetCount(); ++i) {
    Control* item = list_->GetItemAt(i);
    if (item->IsVisible()) height += std::max(0, item->EstimateSize(Size{width, drop_box_size_.cy}).cy);
  }
  return Size{width, std::min(height, drop_box_size_.cy)};
}

}  // namespace ui
