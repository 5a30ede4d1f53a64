#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "components/kit/toast.h"
#include "ui/timer.h"
#include "ui/window_ref.h"

namespace components {
class CefControlBase;
}  // namespace components

// The toasts of one window's page messages. A page that sends messages in a loop would otherwise
// cover the screen with them: a new one past the limit takes the place of the oldest. It takes its
// window too, since building a toast's window and skin for each of thousands of messages would hold
// the UI thread for seconds. Messages that come faster than the screen shows frames are shown one a
// frame, the newest, since laying a toast out again for each would cost the UI thread the whole time.
class MessageToasts {
 public:
  static constexpr size_t kMaxShown = 3;
  // At most one message is shown in this time; one frame at 60 Hz.
  static constexpr std::chrono::milliseconds kTick{16};

  explicit MessageToasts(ui::Window& owner, std::chrono::milliseconds duration = components::Toast::kDefaultDuration)
      : owner_(owner), duration_(duration) {}

  // Shows what MessageText keeps of a page's text, as plain text. The toast is returned for tests
  // (nullptr when its skin cannot load) and may be kept only as a weak reference.
  components::Toast* Show(std::string_view page_text);
  // Shows the page's text as Show does, on a later turn of the loop: at once after a quiet frame,
  // otherwise when the current frame is over, with only the newest of the texts given meanwhile.
  void Post(std::string_view page_text);

  // Oldest first; for tests.
  const std::deque<ui::WindowRef<components::Toast>>& shown() const { return shown_; }

 private:
  // `text` is what MessageText kept.
  components::Toast* ShowText(const std::string& text);
  void ShowPosted();

  ui::Window& owner_;
  const std::chrono::milliseconds duration_;
  std::deque<ui::WindowRef<components::Toast>> shown_;  // oldest first
  std::optional<std::string> posted_;                    // what MessageText keeps of the newest posted text
  ui::Timer show_posted_;
  std::chrono::steady_clock::time_point last_shown_;
};

// Lets the pages of `browser` call "ShowMessageBox": its text appears in a toast over `window`, and
// the page is told it succeeded. Bound weakly to the window: once the window is gone, calls are
// dropped unanswered. The bridge refuses a second registration, so calling this on every load end
// keeps the first.
void RegisterShowMessageBox(components::CefControlBase& browser, ui::Window& window);
