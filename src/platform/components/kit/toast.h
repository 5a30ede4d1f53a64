#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "ui/timer.h"
#include "ui/window_impl_base.h"

namespace components {

// A small message window centred over its owner: the text in the rich-edit "content" (its height
// fitted to the text), a close button "close_btn" faded in while the mouse is over the toast. It
// closes itself after its duration or by its button. Skin "toast/toast.xml".
class Toast : public ui::WindowImplBase {
 public:
  static constexpr std::chrono::milliseconds kDefaultDuration{3000};

  // Creates and shows a toast over `owner` (which may be null). The toast deletes itself when
  // closed; the pointer is for tests and may be kept only as a weak reference. nullptr when the
  // toast's skin cannot load.
  static Toast* Show(std::string_view text, ui::Window* owner,
                     std::chrono::milliseconds duration = kDefaultDuration);

  std::string GetWindowClassName() const override;
  std::string GetSkinFolder() override;
  std::string GetSkinFile() override;
  void InitWindow() override;

  void SetText(std::string_view text);
  // Shows `text` as a new toast would: fitted, centred over the owner again, above the other windows
  // and for its whole duration from now. Far cheaper than another toast, whose window and skin are
  // built from nothing. False, and nothing changed, once the toast is on its way out (its time is up
  // or its button was pressed).
  bool Restart(std::string_view text);

 private:
  Toast(std::string text, std::chrono::milliseconds duration);

  // Hidden at once, so a toast on its way out no longer shows; the close itself comes a turn later.
  void Dismiss();

  std::string text_;
  std::chrono::milliseconds duration_;
  ui::Timer close_timer_;
  bool dismissed_ = false;
};

}  // namespace components
