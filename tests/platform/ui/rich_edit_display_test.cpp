// The text box in a real window on a display: keys typed by xdotool through the window's input
// method, the desktop's clipboard, and the input method's own signals.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/thread_registry.h"
#include "kit_test_support.h"
#include "native/clipboard.h"
#include "support/main_loop.h"
#include "ui/rich_edit.h"

namespace {

using kit_test::XdoTool;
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
  EXPECT_TRUE(RunLoopUntil([&] { return Edit("edit")->GetSelectedText() == "Hello, world 42"; }));
  EXPECT_TRUE(RunLoopUntil([&] { return Clipboard() == "Hello, world 42"; })) << Clipboard().value_or("(none)");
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
  // A key typed after them shows when the box has had them all: the cut left the text where it was.
  XdoTool({"key", "--delay", "30", "ctrl+a", "ctrl+c", "ctrl+x", "End", "z"});
  EXPECT_TRUE(RunLoopUntil([&] { return Edit("secret")->GetText() == "pw9z"; })) << Edit("secret")->GetText();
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

// The context menu on screen: its top-left corner and its enabled items' labels.
struct ShownMenu {
  ui::Point corner;
  std::vector<std::string> enabled;
};

std::optional<ShownMenu> FindShownMenu() {
  std::optional<ShownMenu> found;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(l->data));
    if (!gtk_widget_get_mapped(GTK_WIDGET(l->data)) || !child || !GTK_IS_MENU(child)) continue;
    found.emplace();
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(l->data)), &found->corner.x, &found->corner.y);
    GList* items = gtk_container_get_children(GTK_CONTAINER(child));
    for (GList* i = items; i; i = i->next) {
      if (GTK_IS_SEPARATOR_MENU_ITEM(i->data) || !gtk_widget_get_sensitive(GTK_WIDGET(i->data))) continue;
      found->enabled.push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(i->data)));
    }
    g_list_free(items);
  }
  g_list_free(toplevels);
  return found;
}

TEST_F(RichEditDisplayTest, TheContextMenuOffersWhatTheBoxCanDoAndDoesIt) {
  using Labels = std::vector<std::string>;
  native::SetClipboardText("pasted");
  ClickInto("edit");
  ui::RichEdit* edit = Edit("edit");
  edit->SetText("hello world");
  edit->SetSelection(6, 11);
  // A right click opens the menu at the pointer; its access letter chooses an entry.
  ui::Rect window = window_->GetWindowRect();
  ui::Point click{window.left + edit->GetPos().left + 30, window.top + edit->GetPos().top + 12};
  XdoTool({"mousemove", std::to_string(click.x), std::to_string(click.y), "click", "3"});
  ASSERT_TRUE(RunLoopUntil([&] { return FindShownMenu().has_value(); }));
  ShownMenu menu = *FindShownMenu();
  EXPECT_EQ(menu.enabled, (Labels{"Cu_t", "_Copy", "_Paste", "_Delete", "Select _All"}));
  EXPECT_NEAR(menu.corner.x, click.x, 4);
  EXPECT_NEAR(menu.corner.y, click.y, 4);
  XdoTool({"key", "t"});
  ASSERT_TRUE(RunLoopUntil([&] { return edit->GetText() == "hello "; })) << edit->GetText();
  EXPECT_EQ(Clipboard(), "world");
  ASSERT_TRUE(RunLoopUntil([&] { return !FindShownMenu(); }));
  // The menu key opens it at the caret; Undo brings the cut text back.
  XdoTool({"key", "Menu"});
  ASSERT_TRUE(RunLoopUntil([&] { return FindShownMenu().has_value(); }));
  menu = *FindShownMenu();
  EXPECT_EQ(menu.enabled, (Labels{"_Undo", "_Paste", "Select _All"}));
  ui::Rect caret = edit->GetCaretRect();
  EXPECT_NEAR(menu.corner.x, window.left + caret.left, 4);
  EXPECT_NEAR(menu.corner.y, window.top + caret.bottom, 4);
  XdoTool({"key", "u"});
  ASSERT_TRUE(RunLoopUntil([&] { return edit->GetText() == "hello world"; })) << edit->GetText();
  ASSERT_TRUE(RunLoopUntil([&] { return !FindShownMenu(); }));

  // What each kind of box offers, with a word selected (Shift+F10 opens the menu; Escape closes it).
  struct Case {
    const char* name;
    bool read_only;
    Labels enabled;
  } cases[] = {
      {"secret", false, {"_Paste", "_Delete", "Select _All"}},
      {"edit", true, {"_Copy", "Select _All"}},
  };  // each in a box the focus moves to, so the click is over before the text is set
  for (const Case& c : cases) {
    ClickInto(c.name);
    Edit(c.name)->SetReadOnly(c.read_only);
    Edit(c.name)->SetText("some text");
    Edit(c.name)->SetSelection(0, 4);
    XdoTool({"key", "shift+F10"});
    ASSERT_TRUE(RunLoopUntil([&] { return FindShownMenu().has_value(); })) << c.name;
    EXPECT_EQ(FindShownMenu()->enabled, c.enabled) << c.name;
    XdoTool({"key", "Escape"});
    ASSERT_TRUE(RunLoopUntil([&] { return !FindShownMenu(); })) << c.name;
    EXPECT_EQ(Edit(c.name)->GetText(), "some text") << c.name;
  }
}

TEST_F(RichEditDisplayTest, TheInputMethodReadsAroundTheCaretAndDeletesThere) {
  ClickInto("edit");
  ui::RichEdit* edit = Edit("edit");
  edit->SetText("one\nab\xE4\xB8\xAD" "cd\nthree");  // "中" at bytes 6 to 8
  edit->SetSelection(9, 9);
  GtkIMContext* im = window_->GetNativeWindow()->im_context();
  auto surrounding = [&]() -> std::optional<std::pair<std::string, int>> {
    gchar* text = nullptr;
    gint cursor = -1;
    if (!gtk_im_context_get_surrounding(im, &text, &cursor)) return std::nullopt;
    std::pair<std::string, int> got{text, cursor};
    g_free(text);
    return got;
  };
  EXPECT_EQ(surrounding(), (std::pair<std::string, int>{"ab\xE4\xB8\xAD" "cd", 5}));  // the caret's line
  auto delete_surrounding = [&](int offset, int count) {
    gboolean handled = FALSE;
    g_signal_emit_by_name(im, "delete-surrounding", offset, count, &handled);
    return handled == TRUE;
  };
  EXPECT_TRUE(delete_surrounding(-2, 2));  // "b中", before the caret
  EXPECT_EQ(edit->GetText(), "one\nacd\nthree");
  EXPECT_EQ(edit->GetCaret(), 5u);
  // Outside the text: refused, nothing changes, the client goes on.
  EXPECT_FALSE(delete_surrounding(-100, 1));
  EXPECT_FALSE(delete_surrounding(0, 1000));
  EXPECT_FALSE(delete_surrounding(G_MININT, G_MAXINT));
  EXPECT_EQ(edit->GetText(), "one\nacd\nthree");
  // A password box shows the input method nothing and lets it delete nothing.
  ClickInto("secret");
  Edit("secret")->SetText("hidden");
  EXPECT_EQ(surrounding(), std::nullopt);
  EXPECT_FALSE(delete_surrounding(-1, 1));
  EXPECT_EQ(Edit("secret")->GetText(), "hidden");
}

TEST_F(RichEditDisplayTest, TypedKeysRaiseKeyAndCharacterEventsWithOrWithoutTheInputMethod) {
  for (const char* name : {"edit", "secret"}) {  // the password box types without the input method
    ClickInto(name);
    std::vector<std::string> seen;
    Edit(name)->AttachEvent(ui::EventType::kKeyDown, [&](const ui::EventArgs& args) {
      // Letters by their key, whatever the case; Shift is a key of no use to the kit.
      int letter = static_cast<int>(args.key) - static_cast<int>(ui::Key::kA);
      seen.push_back(letter >= 0 && letter < 26 ? "down " + std::string(1, static_cast<char>('A' + letter))
                                                : "down other");
      return true;
    });
    Edit(name)->AttachEvent(ui::EventType::kChar, [&](const ui::EventArgs& args) {
      seen.push_back("char " + std::string(1, static_cast<char>(args.character)));
      return true;
    });
    XdoTool({"type", "--delay", "30", "aB"});
    ASSERT_TRUE(RunLoopUntil([&] { return Edit(name)->GetText() == "aB"; })) << name << ": " << Edit(name)->GetText();
    std::vector<std::string> letters;
    for (const std::string& event : seen) {
      if (event != "down other") letters.push_back(event);
    }
    EXPECT_EQ(letters, (std::vector<std::string>{"down A", "char a", "down B", "char B"})) << name;
  }
  // What the input method commits on its own (a finished composition) raises a char event per character.
  ClickInto("edit");
  Edit("edit")->SetSelection(2, 2);
  std::vector<std::uint32_t> chars;
  Edit("edit")->AttachEvent(ui::EventType::kChar, [&](const ui::EventArgs& args) {
    chars.push_back(args.character);
    return true;
  });
  g_signal_emit_by_name(window_->GetNativeWindow()->im_context(), "commit", "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(chars, (std::vector<std::uint32_t>{0x4E2D, 0x6587}));
  EXPECT_EQ(Edit("edit")->GetText(), "aB\xE4\xB8\xAD\xE6\x96\x87");
}

}  // namespace
