// The text box in a real window on a display: keys typed by xdotool through the window's input
// method, the desktop's clipboard, and the input method's own signals.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "base/thread_registry.h"
#include "kit_test_support.h"
#include "native/clipboard.h"
#include "support/main_loop.h"
#include "ui/rich_edit.h"

namespace {

using kit_test::XdoTool;
using test_support::RunLoopFor;
using test_support::RunLoopUntil;

constexpr const char* kLayout = R"(<Window size="300,160" shadowattached="false"><VBox bkcolor="white">
    <RichEdit name="edit" height="40"/><RichEdit name="other" height="40"/>
    <RichEdit name="secret" height="40" password="true"/></VBox></Window>)";

class RichEditDisplayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    base::RegisterThread(base::kThreadUI);
  }

  void SetUp() override {
    theme_.Write("test/edit.xml", kLayout);
    window_ = new kit_test::TestWindow("test", "edit.xml");
    ASSERT_TRUE(window_->Create(nullptr, "Edit", native::WS_VISIBLE, 0));
    alive_ = window_->GetWeakFlag();
    ASSERT_TRUE(RunLoopUntil([&] { return window_->GetNativeWindow()->IsActive(); }));
    RunLoopFor(std::chrono::milliseconds(100));
  }

  void TearDown() override {
    if (alive_.expired()) return;
    window_->Close(1);
    EXPECT_TRUE(RunLoopUntil([&] { return alive_.expired(); }));
  }

  ui::RichEdit* Edit(const char* name) { return dynamic_cast<ui::RichEdit*>(window_->FindControl(name)); }

  // Clicks into a box with the real mouse.
  void ClickInto(const char* name) {
    ui::Rect window = window_->GetWindowRect();
    ui::Rect box = Edit(name)->GetPos();
    XdoTool({"mousemove", std::to_string(window.left + box.left + 10), std::to_string(window.top + box.top + 10),
             "click", "1"});
    ASSERT_TRUE(RunLoopUntil([&] { return window_->GetFocus() == Edit(name); }));
  }

  static std::optional<std::string> Clipboard() {
    std::optional<std::string> text;
    bool done = false;
    native::RequestClipboardText([&](std::optional<std::string> got) {
      text = std::move(got);
      done = true;
    });
    EXPECT_TRUE(RunLoopUntil([&] { return done; }));
    return text;
  }

  kit_test::ScopedTheme theme_;
  kit_test::TestWindow* window_ = nullptr;
  std::weak_ptr<const void> alive_;
};

TEST_F(RichEditDisplayTest, TypedKeysTabAndTheClipboardRoundTrip) {
  ClickInto("edit");
  EXPECT_TRUE(window_->GetNativeWindow()->IsTextInputActive());
  XdoTool({"type", "--delay", "30", "Hello, world 42"});
  ASSERT_TRUE(RunLoopUntil([&] { return Edit("edit")->GetText() == "Hello, world 42"; }))
      << Edit("edit")->GetText();
  // Selected with Shift+Home, copied, and pasted into the next box after a tab.
  XdoTool({"key", "--delay", "30", "shift+Home", "ctrl+c"});
  EXPECT_EQ(Edit("edit")->GetSelectedText(), "Hello, world 42");
  EXPECT_EQ(Clipboard(), "Hello, world 42");
  ClickInto("other");
  XdoTool({"key", "--delay", "30", "Tab", "ctrl+v"});
  ASSERT_TRUE(RunLoopUntil([&] { return Edit("other")->GetText() == "\tHello, world 42"; }))
      << Edit("other")->GetText();
  EXPECT_EQ(window_->GetFocus(), Edit("other"));  // the tab was typed, not taken by the window
  XdoTool({"key", "--delay", "30", "ctrl+a", "ctrl+x"});
  ASSERT_TRUE(RunLoopUntil([&] { return Edit("other")->GetText().empty(); }));
  EXPECT_EQ(Clipboard(), "\tHello, world 42");
  // A password box types without the input method and never gives its text to the clipboard.
  ClickInto("secret");
  EXPECT_FALSE(window_->GetNativeWindow()->IsTextInputActive());
  XdoTool({"type", "--delay", "30", "pw9"});
  ASSERT_TRUE(RunLoopUntil([&] { return Edit("secret")->GetText() == "pw9"; })) << Edit("secret")->GetText();
  XdoTool({"key", "--delay", "30", "ctrl+a", "ctrl+c", "ctrl+x"});
  RunLoopFor(std::chrono::milliseconds(200));
  EXPECT_EQ(Edit("secret")->GetText(), "pw9");
  EXPECT_EQ(Clipboard(), "\tHello, world 42");
}

TEST_F(RichEditDisplayTest, TheInputMethodsTextReachesTheFocusedBox) {
  ClickInto("edit");
  GtkIMContext* im = window_->GetNativeWindow()->im_context();
  g_signal_emit_by_name(im, "commit", "\xE4\xB8\xAD\xE6\x96\x87");  // 中文
  EXPECT_EQ(Edit("edit")->GetText(), "\xE4\xB8\xAD\xE6\x96\x87");
  // Ill-formed text from the input method is refused.
  g_signal_emit_by_name(im, "commit", "\xE4\xB8");
  EXPECT_EQ(Edit("edit")->GetText(), "\xE4\xB8\xAD\xE6\x96\x87");
  // Leaving the box turns the input method off; what it sends then goes nowhere.
  ClickInto("secret");
  EXPECT_FALSE(window_->GetNativeWindow()->IsTextInputActive());
  g_signal_emit_by_name(im, "commit", "x");
  EXPECT_EQ(Edit("secret")->GetText(), "");
  EXPECT_EQ(Edit("edit")->GetText(), "\xE4\xB8\xAD\xE6\x96\x87");
}

}  // namespace
