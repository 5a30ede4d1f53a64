// The text box in offscreen windows: keys, characters and input-method text as the native window
// hands them to the kit, mouse selection, scrolling and painting.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kit_input.h"
#include "kit_test_support.h"
#include "support/main_loop.h"
#include "ui/rich_edit.h"
#include "ui/scroll_bar.h"

namespace {

using kit_test::BuildOffscreen;
using kit_test::Click;
using kit_test::Keystroke;
using kit_test::Mouse;
using kit_test::PressKey;
using kit_test::Type;
using kit_test::ScopedTheme;
using native::MouseEvent;
using ui::EventArgs;
using ui::EventType;
using ui::Key;

// Modifier bits that are or-ed together in a Keystroke, as in {Key::kLeft, kCtrl | kShift}.
constexpr unsigned kShift = ui::kModShift;
constexpr unsigned kCtrl = ui::kModControl;

// The left list is taken by value and extended in place, so chains like Type("ab") +
// {{Key::kLeft}} + Type("X") build one sequence in left-to-right order without changing either
// operand.
std::vector<Keystroke> operator+(std::vector<Keystroke> a, const std::vector<Keystroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A 300 x 100 window: the editor "edit" with the attributes asked for, and a button after it.
std::unique_ptr<kit_test::TestWindow> EditWindow(const ScopedTheme& theme, const std::string& attributes) {
  // The caller's attributes are spliced into the RichEdit tag just before "/>", so they must be
  // well-formed attribute text; an empty string gives a plain box. The button gives focus
  // somewhere to go when the box lets it leave.
  return BuildOffscreen(theme, R"(<Window shadowattached="false" size="300,100"><VBox>
      <RichEdit name="edit" height="60" )" + attributes + R"(/><Button name="next" height="20"/></VBox></Window>)");
}

// dynamic_cast yields nullptr if "edit" is missing or is not a RichEdit; the tests dereference the
// result directly.
ui::RichEdit* Edit(ui::Window& window) { return dynamic_cast<ui::RichEdit*>(window.FindControl("edit")); }

TEST(RichEditTest, KeysEditTheTextAsTheBoxAllows) {
  // Each row gives the box's attributes, its starting text, the keys pressed, and the text and
  // selection expected afterwards. For "up keeps the column", SetText leaves the caret at the end
  // (offset 9). Left moves it to column 3 of the second line, and Up moves it to column 3 of the
  // first line, so X gives "aaaX" + "a\naaaa".
  struct Case {
    const char* what;
    std::string attributes;
    std::string initial;
    std::vector<Keystroke> strokes;
    std::string text;
    std::string selected;
  } cases[] = {
      {"typing", "", "", Type("abc"), "abc", ""},
      {"typing at the caret", "", "", Type("ab") + std::vector<Keystroke>{{Key::kLeft}} + Type("X"), "aXb", ""},
      {"a word selected backwards and typed over", "", "hello world",
       std::vector<Keystroke>{{Key::kLeft, kCtrl | kShift}} + Type("there"), "hello there", ""},
      {"a line selected from its start", "", "one\ntwo",
       {{Key::kHome}, {Key::kEnd, kShift}}, "one\ntwo", "two"},
      {"select all and delete", "", "one\ntwo", {{Key::kA, kCtrl}, {Key::kBackSpace}}, "", ""},
      {"delete forward from the start", "", "abc", {{Key::kHome, kCtrl}, {Key::kDelete}}, "bc", ""},
      {"backspace a word", "", "one two", {{Key::kBackSpace, kCtrl}}, "one ", ""},
      {"up keeps the column", "", "aaaa\naaaa", std::vector<Keystroke>{{Key::kLeft}, {Key::kUp}} + Type("X"),
       "aaaXa\naaaa", ""},
      {"return breaks a line", "", "", Type("a") + std::vector<Keystroke>{{Key::kReturn}} + Type("b"), "a\nb", ""},
      {"a single line takes no line break", R"(multiline="false")", "a", {{Key::kReturn}}, "a", ""},
      {"tab is typed by default", "", "a", {{Key::kTab}}, "a\t", ""},
      {"number-only", R"(number="true")", "", Type("1a2-3"), "123", ""},
      {"read-only", R"(readonly="true")", "abc", Type("x") + std::vector<Keystroke>{{Key::kBackSpace}}, "abc", ""},
      {"undo a typed word at once", "", "", Type("abc") + std::vector<Keystroke>{{Key::kZ, kCtrl}}, "", ""},
      {"redo", "", "", Type("abc") + std::vector<Keystroke>{{Key::kZ, kCtrl}, {Key::kY, kCtrl}}, "abc", ""},
      {"redo with shift", "", "x",
       std::vector<Keystroke>{{Key::kBackSpace}, {Key::kZ, kCtrl}, {Key::kZ, kCtrl | kShift}}, "", ""},
      {"password", R"(password="true")", "", Type("pw"), "pw", ""},
  };
  ScopedTheme theme;
  // Each row gets a fresh window, so focus, undo history and attributes never carry over from one
  // case to the next.
  for (const Case& c : cases) {
    auto window = EditWindow(theme, c.attributes);
    ASSERT_TRUE(window);
    ui::RichEdit* edit = Edit(*window);
    // The text is set before focusing, so the keys start with the caret at the end of the initial
    // text. "backspace a word" therefore removes "two" from "one two" and leaves "one ".
    edit->SetText(c.initial);
    edit->SetFocus();
    for (const Keystroke& stroke : c.strokes) PressKey(*window, stroke);
    EXPECT_EQ(edit->GetText(), c.text) << c.what;
    EXPECT_EQ(edit->GetSelectedText(), c.selected) << c.what;
    // Focus stays on the box in every case, including the Tab row, where the tab is typed rather
    // than moving focus.
    EXPECT_EQ(window->GetFocus(), edit) << c.what;
  }
}

TEST(RichEditTest, TabAndReturnFollowTheBoxSettings) {
  // Each row presses one key on a box holding "a". It records the text afterwards, which of the
  // kTab and kReturn events fired, and whether focus stayed. For example, with wanttab="false" Tab
  // raises "tab", leaves the text unchanged and lets the focus go. With returnmsgwantctrl plain
  // Return types a line break, and only Ctrl+Return raises "return".
  struct Case {
    std::string attributes;
    Keystroke stroke;
    std::string text;              // after the key, from "a"
    std::vector<std::string> events;
    bool keeps_focus;
  } cases[] = {
      {"", {Key::kTab}, "a\t", {}, true},
      {R"(wanttab="false")", {Key::kTab}, "a", {"tab"}, false},
      {"", {Key::kTab, kShift}, "a", {}, false},
      {R"(readonly="true")", {Key::kTab}, "a", {}, false},
      {R"(wantreturnmsg="true")", {Key::kReturn}, "a", {"return"}, true},
      {R"(wantreturnmsg="true")", {Key::kReturn, kShift}, "a", {"return"}, true},
      {R"(wantreturnmsg="true" returnmsgwantctrl="true")", {Key::kReturn}, "a\n", {}, true},
      {R"(wantreturnmsg="true" returnmsgwantctrl="true")", {Key::kReturn, kCtrl}, "a", {"return"}, true},
      {R"(multiline="false" wantreturnmsg="true")", {Key::kReturn}, "a", {"return"}, true},
  };
  ScopedTheme theme;
  for (const Case& c : cases) {
    auto window = EditWindow(theme, c.attributes);
    ASSERT_TRUE(window);
    ui::RichEdit* edit = Edit(*window);
    edit->SetText("a");
    std::vector<std::string> events;
    // Both handlers return true and only record the event's name, so the order of entries in
    // events follows the order in which the box raised them.
    edit->AttachEvent(EventType::kTab, [&](const EventArgs&) {
      events.push_back("tab");
      return true;
    });
    edit->AttachEvent(EventType::kReturn, [&](const EventArgs&) {
      events.push_back("return");
      return true;
    });
    edit->SetFocus();
    PressKey(*window, c.stroke);
    EXPECT_EQ(edit->GetText(), c.text) << c.attributes << " key " << static_cast<int>(c.stroke.key);
    EXPECT_EQ(events, c.events) << c.attributes << " key " << static_cast<int>(c.stroke.key);
    // Only whether the box still holds focus is compared; where the focus went is not checked.
    EXPECT_EQ(window->GetFocus() == edit, c.keeps_focus) << c.attributes << " key " << static_cast<int>(c.stroke.key);
  }
}

TEST(RichEditTest, TextChangesAreReportedOncePerChange) {
  ScopedTheme theme;
  auto window = EditWindow(theme, "");
  ASSERT_TRUE(window);
  ui::RichEdit* edit = Edit(*window);
  std::vector<std::string> seen;
  edit->AttachEvent(EventType::kTextChange, [&](const EventArgs& args) {
    seen.push_back(dynamic_cast<ui::RichEdit*>(args.sender)->GetText());
    return true;
  });
  edit->SetFocus();
  // The strokes are a, then b, then Left (caret between a and b), then Backspace (removes "a").
  // Each edit reports once, giving "a", "ab", "b".
  for (const Keystroke& stroke : Type("ab") + std::vector<Keystroke>{{Key::kLeft}, {Key::kBackSpace}}) {
    PressKey(*window, stroke);
  }
  edit->SetText("new");
  edit->SetText("new");  // unchanged: no event
  // The second SetText("new") repeats the current text, so it adds no entry; that is why there are
  // four entries, not five.
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", "b", "new"}));
}

TEST(RichEditTest, InputMethodCompositionShowsAtTheCaretUntilCommitted) {
  ScopedTheme theme;
  auto window = EditWindow(theme, "");
  ASSERT_TRUE(window);
  ui::RichEdit* edit = Edit(*window);
  edit->SetText("ab");
  edit->SetSelection(1, 1);
  edit->SetFocus();
  int changes = 0;
  // Counts kTextChange events; the final expectation of 1 shows the preedit raises none and the
  // commit raises exactly one.
  edit->AttachEvent(EventType::kTextChange, [&](const EventArgs&) { return ++changes; });
  // Caret x before the composition, so the preedit's effect on the caret position can be measured
  // against it.
  int caret_before = edit->GetCaretRect().left;
  native::TextInputEvent preedit;
  preedit.type = native::TextInputEvent::Type::kPreedit;
  preedit.text = "zhong";
  // The cursor is 5, the end of the five-byte "zhong", so the caret is drawn after the whole
  // composition, well to the right of caret_before.
  preedit.cursor = 5;
  window->OnNativeTextInput(preedit);
  EXPECT_EQ(edit->GetPreedit(), "zhong");
  EXPECT_EQ(edit->GetText(), "ab");  // the composition is not text yet
  EXPECT_GT(edit->GetCaretRect().left, caret_before + 10);  // the caret stands at the composition's caret
  native::TextInputEvent commit;
  commit.text = "\xE4\xB8\xAD";  // 中
  window->OnNativeTextInput(commit);
  EXPECT_EQ(edit->GetPreedit(), "");
  EXPECT_EQ(edit->GetText(), "a\xE4\xB8\xAD" "b");
  // The commit replaces the preedit at offset 1. "a" is one byte and the committed character
  // three, so the caret ends at byte 1 + 3 = 4, before "b".
  EXPECT_EQ(edit->GetCaret(), 4u);
  EXPECT_EQ(changes, 1);
  // A password box and a read-only box take nothing from the input method.
  for (const char* attributes : {R"(password="true")", R"(readonly="true")"}) {
    auto other = EditWindow(theme, attributes);
    Edit(*other)->SetFocus();
    other->OnNativeTextInput(commit);
    // The committed text is refused in both the password box and the read-only box, so each stays
    // empty.
    EXPECT_EQ(Edit(*other)->GetText(), "") << attributes;
  }
}

TEST(RichEditTest, MouseSelectsByDragWordAndLine) {
  ScopedTheme theme;
  auto window = EditWindow(theme, "");
  ASSERT_TRUE(window);
  ui::RichEdit* edit = Edit(*window);
  edit->SetText("alpha beta gamma\nsecond line");
  // Points on the text, found through the caret of known offsets.
  auto point_at = [&](size_t offset) {
    edit->SetSelection(offset, offset);
    ui::Rect caret = edit->GetCaretRect();
    return ui::Point{caret.left + 1, caret.top + caret.Height() / 2};
  };
  ui::Point in_beta = point_at(8);
  ui::Point in_gamma = point_at(13);
  ui::Point start = point_at(0);
  // In "alpha beta gamma", offset 8 is the "t" of beta and 13 the "m" of gamma. Dragging from 0 to
  // 13 selects bytes 0 to 12, "alpha beta ga".
  Mouse(*window, MouseEvent::Type::kButtonDown, start, {.time = 1000});
  Mouse(*window, MouseEvent::Type::kMove, in_gamma, {.time = 1010});
  Mouse(*window, MouseEvent::Type::kButtonUp, in_gamma, {.time = 1020});
  EXPECT_EQ(edit->GetSelectedText(), "alpha beta ga");
  EXPECT_EQ(window->GetFocus(), edit);
  // Shift and a press extend the selection.
  Mouse(*window, MouseEvent::Type::kButtonDown, in_beta, {.modifiers = kShift, .time = 2000});
  Mouse(*window, MouseEvent::Type::kButtonUp, in_beta, {.time = 2010});
  EXPECT_EQ(edit->GetSelectedText(), "alpha be");
  // A double click takes the word, a third press soon after the line.
  Mouse(*window, MouseEvent::Type::kButtonDown, in_beta, {.time = 3000});
  Mouse(*window, MouseEvent::Type::kButtonUp, in_beta, {.time = 3010});
  Mouse(*window, MouseEvent::Type::kButtonDown, in_beta, {.time = 3100});
  Mouse(*window, MouseEvent::Type::kDoubleClick, in_beta, {.time = 3100});
  Mouse(*window, MouseEvent::Type::kButtonUp, in_beta, {.time = 3110});
  EXPECT_EQ(edit->GetSelectedText(), "beta");
  Mouse(*window, MouseEvent::Type::kButtonDown, in_beta, {.time = 3200});
  Mouse(*window, MouseEvent::Type::kButtonUp, in_beta, {.time = 3210});
  EXPECT_EQ(edit->GetSelectedText(), "alpha beta gamma");
  // A press long after is a plain click again.
  Mouse(*window, MouseEvent::Type::kButtonDown, in_beta, {.time = 9000});
  Mouse(*window, MouseEvent::Type::kButtonUp, in_beta, {.time = 9010});
  EXPECT_EQ(edit->GetSelectedText(), "");
  EXPECT_EQ(edit->GetCaret(), 8u);
}

TEST(RichEditTest, AClickNeverPutsTheCaretInsideACharacter) {
  ScopedTheme theme;
  auto window = EditWindow(theme, "");
  ASSERT_TRUE(window);
  ui::RichEdit* edit = Edit(*window);
  // "e" with a combining acute (bytes 1 to 4), then a flag of two regional letters (bytes 5 to 13).
  edit->SetText("ae\xCC\x81" "b\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5" "c");
  edit->SetSelection(0, 0);
  ui::Rect caret = edit->GetCaretRect();
  std::set<size_t> reached;
  // Sweeps 80 pixels from the caret at offset 0, one click per pixel. The expected set includes
  // 14, the end of the text, so the sweep reaches past the last character.
  for (int x = caret.left; x < caret.left + 80; ++x) {
    ui::Point point{x, caret.top + caret.Height() / 2};
    // The times are 10000 apart per pixel, so no two successive presses are read as a double or
    // triple click.
    Mouse(*window, MouseEvent::Type::kButtonDown, point, {.time = 10000u * static_cast<std::uint32_t>(x)});
    Mouse(*window, MouseEvent::Type::kButtonUp, point, {.time = 10000u * static_cast<std::uint32_t>(x) + 1});
    reached.insert(edit->GetCaret());
  }
  // Only cluster boundaries appear. Offsets 2 and 3 lie inside the accented e and 6 to 12 inside
  // the flag, so a click never lands there.
  EXPECT_EQ(reached, (std::set<size_t>{0, 1, 4, 5, 13, 14}));
}

TEST(RichEditTest, TheCaretAtTheEndOfALineStandsAfterItsLastCharacter) {
  // The text reaches the box before the box has its width (from the skin), or the box changes width
  // after the text came: either way the end of the text stays on its line.
  struct Case {
    const char* what;
    bool text_from_skin;
    bool resized;
    std::string text;
  } cases[] = {
      {"short text from the skin", true, false, "short text"},
      {"long text from the skin", true, false, std::string(60, 'w')},
      {"short text, then a resize", false, true, "short text"},
      {"long text, then a resize", false, true, std::string(60, 'w')},
  };
  ScopedTheme theme;
  for (const Case& c : cases) {
    // The text goes into the skin's text attribute only in the skin cases; otherwise SetText
    // supplies it after the window is built.
    std::string text_attribute = c.text_from_skin ? R"(text=")" + c.text + R"(")" : "";
    auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="300,60"><VBox>
        <RichEdit name="edit" height="24" multiline="false" )" + text_attribute + R"(/></VBox></Window>)");
    ASSERT_TRUE(window);
    ui::RichEdit* edit = Edit(*window);
    if (!c.text_from_skin) edit->SetText(c.text);
    // The new client size is wider than the 300 the skin gave, so the box's width changes after
    // the text is already laid out.
    if (c.resized) window->OnNativeClientSize({320, 60});
    edit->SetFocus();
    edit->SetSelection(0, 0);
    ui::Rect start = edit->GetCaretRect();
    // Both End and Ctrl+End must reach the end, byte offset text.size(). The text is ASCII, so the
    // byte count equals the character count.
    for (Keystroke stroke : {Keystroke{Key::kEnd}, Keystroke{Key::kEnd, kCtrl}}) {
      edit->SetSelection(0, 0);
      PressKey(*window, stroke);
      ui::Rect end = edit->GetCaretRect();
      EXPECT_EQ(edit->GetCaret(), c.text.size()) << c.what;
      // The same top as at offset 0 shows the end stayed on the first line, in the box, and at
      // least 20 pixels to the right.
      EXPECT_EQ(end.top, start.top) << c.what;
      EXPECT_TRUE(edit->GetPos().Contains(end.TopLeft())) << c.what;
      EXPECT_GT(end.left, start.left + 20) << c.what;
    }
    // Only short text can end before the right edge. With 60 w's, a click 5 pixels inside the edge
    // would land in the middle of the text.
    if (c.text.size() < 20) {
      edit->SetSelection(0, 0);
      Click(*window, {edit->GetPos().right - 5, start.top + start.Height() / 2});
      EXPECT_EQ(edit->GetCaret(), c.text.size()) << c.what;
      EXPECT_EQ(edit->GetCaretRect().top, start.top) << c.what;
      // Right at the end of the text must not move the caret onto a line below.
      PressKey(*window, {Key::kRight});
      EXPECT_EQ(edit->GetCaretRect().top, start.top) << c.what;
    }
  }
}

TEST(RichEditTest, TheViewFollowsTheCaretWhereTheBoxScrolls) {
  ScopedTheme theme;
  std::string many_lines;
  // Thirty lines, each ending in a line break, which is more than the 60-pixel box can show.
  for (int i = 0; i < 30; ++i) many_lines += "line " + std::to_string(i) + "\n";
  struct Case {
    std::string attributes;
    std::string text;
    bool scrolls_down, scrolls_across, has_vbar;
  } cases[] = {
      {R"(vscrollbar="true")", many_lines, true, false, true},
      {R"(autovscroll="true")", many_lines, true, false, false},
      {"", many_lines, false, false, false},
      {R"(multiline="false")", std::string(200, 'w'), false, true, false},
      {R"(autohscroll="true")", std::string(200, 'w'), false, true, false},
      {"", std::string(200, 'w'), false, false, false},  // wrapped: nothing to scroll across
  };
  for (const Case& c : cases) {
    auto window = EditWindow(theme, c.attributes);
    ASSERT_TRUE(window);
    ui::RichEdit* edit = Edit(*window);
    edit->SetFocus();
    // Ctrl+Home first, on the still-empty box; then SetText moves the caret to the end and
    // Ctrl+End confirms it there.
    PressKey(*window, {Key::kHome, kCtrl});
    edit->SetText(c.text);  // the caret goes to the end
    PressKey(*window, {Key::kEnd, kCtrl});
    // Only boxes that scroll the matching way may leave a nonzero offset. A wrapped box or one
    // without vertical scrolling stays at zero even with the caret at the end.
    EXPECT_EQ(edit->GetScrollPos().cy > 0, c.scrolls_down) << c.attributes;
    EXPECT_EQ(edit->GetScrollPos().cx > 0, c.scrolls_across) << c.attributes;
    EXPECT_EQ(edit->GetVerticalScrollBar() != nullptr, c.has_vbar) << c.attributes;
    if (c.scrolls_down || c.scrolls_across) {
      // The caret is inside the box, and the wheel or Ctrl+Home brings the start back.
      ui::Rect caret = edit->GetCaretRect();
      EXPECT_TRUE(edit->GetPos().Contains(caret.TopLeft())) << c.attributes;
      PressKey(*window, {Key::kHome, kCtrl});
      // Ctrl+Home must bring both offsets back to zero.
      EXPECT_EQ(edit->GetScrollPos(), ui::Size{}) << c.attributes;
    }
  }
  // The bar shows the range and the position; the wheel scrolls the text. (A box tall enough for the
  // thumb to move.)
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="300,200">
      <RichEdit name="edit" vscrollbar="true"/></Window>)");
  ui::RichEdit* edit = Edit(*window);
  edit->SetText(many_lines);
  ui::ScrollBar* bar = edit->GetVerticalScrollBar();
  // The bar's range must equal the box's vertical scroll range, which is positive once 30 lines
  // overflow.
  EXPECT_EQ(bar->GetScrollRange(), edit->GetScrollRange().cy);
  EXPECT_GT(bar->GetScrollRange(), 0);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_LE(bar->GetPos().right, edit->GetPos().right);
  // A wheel delta of -120 scrolls down, and the bar's position then follows the box's vertical
  // offset.
  Mouse(*window, MouseEvent::Type::kWheel, {20, 20}, {.wheel_delta = -120});
  EXPECT_GT(edit->GetScrollPos().cy, 0);
  EXPECT_EQ(bar->GetScrollPos(), edit->GetScrollPos().cy);
  // Dragging the thumb scrolls the text with it.
  edit->SetSelection(0, 0);
  ASSERT_EQ(edit->GetScrollPos().cy, 0);
  ui::Rect thumb = bar->GetThumbRect();
  ui::Point grab{thumb.left + thumb.Width() / 2, thumb.top + thumb.Height() / 2};
  // The pointer moves onto the thumb before the press. The drag is then 15 pixels down, enough to
  // scroll the text.
  Mouse(*window, MouseEvent::Type::kMove, grab);
  Mouse(*window, MouseEvent::Type::kButtonDown, grab);
  Mouse(*window, MouseEvent::Type::kMove, {grab.x, grab.y + 15});
  Mouse(*window, MouseEvent::Type::kButtonUp, {grab.x, grab.y + 15});
  EXPECT_GT(edit->GetScrollPos().cy, 0);
  EXPECT_EQ(bar->GetScrollPos(), edit->GetScrollPos().cy);
  // vscrollbar with any other value than "true" removes the bar.
  edit->SetAttribute("vscrollbar", "yes");
  EXPECT_EQ(edit->GetVerticalScrollBar(), nullptr);
}

TEST(RichEditTest, TheSelectionStaysShownInGreyWithoutTheFocus) {
  ScopedTheme theme;
  // With white background and white text, only the selection highlight can colour the pixels being
  // sampled.
  auto window = EditWindow(theme, R"(bkcolor="white" normaltextcolor="white")");
  ASSERT_TRUE(window);
  ui::RichEdit* edit = Edit(*window);
  edit->SetText("selected");
  edit->SetFocus();
  edit->SetSelection(0, 8);
  ui::Rect caret = edit->GetCaretRect();  // at the selection's end
  // Ten pixels left of the selection's end lies inside the selected text.
  ui::Point inside{caret.left - 10, caret.top + 2};
  auto shade = [&] {
    kit_test::Argb pixel = kit_test::Rendering(*window).At(inside.x, inside.y);
    // "Blue" means blue exceeds red by more than 40. "Grey" means equal red and blue, darker than
    // 230.
    return std::tuple{pixel.b > pixel.r + 40, pixel.r == pixel.b && pixel.r < 230};  // blue, grey
  };
  // While the box has focus, the selection shows blue, not grey.
  EXPECT_EQ(shade(), std::tuple(true, false));
  window->FindControl("next")->SetFocus();
  EXPECT_EQ(edit->GetSelectedText(), "selected");
  // After focus moves to the button, the selection is kept and drawn grey instead of blue.
  EXPECT_EQ(shade(), std::tuple(false, true));
}

TEST(RichEditTest, CaretBlinksInItsColourWhileFocused) {
  ScopedTheme theme;
  auto window = BuildOffscreen(theme, R"(<Window shadowattached="false" size="100,40">
      <RichEdit name="edit" bkcolor="white" caretcolor="red" normaltextcolor="black" padding="4,4,4,4"/></Window>)");
  ASSERT_TRUE(window);
  ui::RichEdit* edit = Edit(*window);
  auto red_at_caret = [&] {
    kit_test::Rendering rendering(*window);
    ui::Rect caret = edit->GetCaretRect();
    // True only when the pixel mid-height on the caret's left edge is exactly opaque red, the
    // caretcolor.
    return rendering.At(caret.left, caret.top + caret.Height() / 2) == kit_test::Argb{255, 255, 0, 0};
  };
  // Before focus no caret is drawn, so the pixel is not red.
  EXPECT_FALSE(red_at_caret());
  edit->SetFocus();
  EXPECT_TRUE(edit->IsCaretShown());
  EXPECT_TRUE(red_at_caret());
  // Waits up to two seconds for the blink to hide the caret, then up to two seconds more for it to
  // show again.
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return !edit->IsCaretShown(); }, std::chrono::seconds(2)));
  EXPECT_FALSE(red_at_caret());
  EXPECT_TRUE(test_support::RunLoopUntil([&] { return edit->IsCaretShown(); }, std::chrono::seconds(2)));
  // Losing focus hides the caret at once rather than waiting for the next blink.
  window->KillFocus();
  EXPECT_FALSE(edit->IsCaretShown());
}

}  // namespace
