// A skinned window's controls as the desktop's accessibility toolkit sees them, on a real display.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "base/gobject_ptr.h"
#include "base/thread_registry.h"
#include "kit_test_support.h"
#include "support/main_loop.h"
#include "ui/label.h"

namespace {

using test_support::RunLoopUntil;

// The window under test. One row holds a title label and a close button named only by its tooltip.
// Below it, in the same column, come an account box, a password box and a hidden hint label. The
// names and prompts here are what the tests look the accessibles up by.
constexpr const char* kLayout = R"(<Window shadowattached="false" size="300,200"><VBox bkcolor="white">
    <HBox height="30">
      <Label name="title" text="Vorl" width="100"/>
      <Button name="closebtn" width="30" height="30" tooltiptext="Close the game"/>
    </HBox>
    <RichEdit name="account" height="30" text="alice" prompttext="Account"/>
    <RichEdit name="password" height="30" password="true" text="hunter2" prompttext="Password"/>
    <Label name="hint" text="Caps Lock is on" visible="false"/>
  </VBox></Window>)";

using ObjectPtr = base::GObjectPtr<AtkObject>;

// atk_object_get_name may give null; this turns it into an empty string so names can be compared
// with ==.
std::string NameOf(AtkObject* object) {
  const char* name = atk_object_get_name(object);
  return name ? name : "";
}

// The first object at or under `from`, depth first, with `role` and `name`.
ObjectPtr Find(AtkObject* from, AtkRole role, const std::string& name) {
  // A match at `from` itself is returned with a new reference, since ObjectPtr drops one when it
  // goes.
  if (atk_object_get_role(from) == role && NameOf(from) == name) return ObjectPtr(ATK_OBJECT(g_object_ref(from)));
  for (int i = 0; i < atk_object_get_n_accessible_children(from); ++i) {
    // atk_object_ref_accessible_child already hands over a reference. A null child is skipped
    // rather than searched.
    ObjectPtr child(atk_object_ref_accessible_child(from, i));
    if (!child) continue;
    if (ObjectPtr found = Find(child.get(), role, name)) return found;
  }
  return nullptr;
}

bool HasState(AtkObject* object, AtkStateType state) {
  // The state set comes with a reference that the GObjectPtr releases.
  base::GObjectPtr<AtkStateSet> states(atk_object_ref_state_set(object));
  return atk_state_set_contains_state(states.get(), state);
}

// The focus changes of every accessible object while it lives, as "<role> <name>: focused on|off".
// The toolkit's global listeners take no data of their own: one recorder at a time.
class FocusChanges {
 public:
  FocusChanges() {
    // Set before the listener is added, so the very first callback already finds this recorder.
    current_ = this;
    id_ = atk_add_global_event_listener(Record, "ATK:AtkObject:state-change");
  }
  ~FocusChanges() {
    atk_remove_global_event_listener(id_);
    current_ = nullptr;
  }
  FocusChanges(const FocusChanges&) = delete;
  FocusChanges& operator=(const FocusChanges&) = delete;
  const std::vector<std::string>& seen() const { return seen_; }

 private:
  static gboolean Record(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    // The state-change emission carries the object, the state name and the new value. Anything
    // shorter, or about a state other than focused, is ignored. Returning TRUE keeps the listener
    // attached.
    if (count < 3 || !current_ || g_strcmp0(g_value_get_string(&values[1]), "focused") != 0) return TRUE;
    auto* object = ATK_OBJECT(g_value_get_object(&values[0]));
    current_->seen_.push_back(std::string(atk_role_get_name(atk_object_get_role(object))) + " " + NameOf(object) +
                              ": focused " + (g_value_get_boolean(&values[2]) ? "on" : "off"));
    return TRUE;
  }

  // Static because Record is a plain function reached without user data; null while no recorder
  // lives.
  static inline FocusChanges* current_ = nullptr;
  guint id_ = 0;
  std::vector<std::string> seen_;
};

class AccessibilityDisplayTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    gtk_init(nullptr, nullptr);
    base::RegisterThread(base::kThreadUI);
  }

  void SetUp() override {
    // The layout goes into the scoped theme first, since the window loads it by file name.
    theme_.Write("test/a11y.xml", kLayout);
    window_ = new kit_test::TestWindow("test", "a11y.xml");
    // alive_ expires once the window is destroyed. TearDown and the click test use that to tell
    // whether it is gone.
    alive_ = window_->GetWeakFlag();
    ASSERT_TRUE(window_->Create(nullptr, "Vorl start", ui::WS_VISIBLE, 0));
    // The tests later expect screen extents to be the drawn rectangles moved by exactly 120, 90.
    window_->SetPos(ui::Rect::FromXYWH(120, 90, 300, 200), ui::SWP_NOZORDER);
    // Where the X server has put it, not only where it was asked to go.
    ASSERT_TRUE(RunLoopUntil([&] {
      GtkWidget* widget = window_->GetNativeWindow()->gtk_window();
      int x = 0, y = 0;
      // gdk_window_get_origin gives the origin of the widget's GDK window rather than the frame's.
      // It is asked only once the widget is mapped.
      if (gtk_widget_get_mapped(widget)) gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
      return x == 120 && y == 90;
    }));
    // Borrowed from the widget, not owned, and valid while the window lives.
    top_ = gtk_widget_get_accessible(window_->GetNativeWindow()->gtk_window());
  }

  void TearDown() override {
    // A test that already closed the window leaves nothing to close.
    if (alive_.expired()) return;
    window_->Close(1);
    ASSERT_TRUE(RunLoopUntil([&] { return alive_.expired(); }));
  }

  kit_test::ScopedTheme theme_;
  ui::Window* window_ = nullptr;
  std::weak_ptr<const void> alive_;
  AtkObject* top_ = nullptr;  // the window's own accessible, held by its widget
};

TEST_F(AccessibilityDisplayTest, TheWindowsControlsAreFoundByRoleAndNameWhereTheyAreDrawn) {
  EXPECT_EQ(atk_object_get_role(top_), ATK_ROLE_FRAME);
  // The frame takes its name from the title given to Create.
  EXPECT_EQ(NameOf(top_), "Vorl start");
  ObjectPtr close = Find(top_, ATK_ROLE_PUSH_BUTTON, "Close the game");
  ASSERT_TRUE(close);
  ASSERT_TRUE(Find(top_, ATK_ROLE_LABEL, "Vorl"));
  // Hidden controls are not in the tree.
  EXPECT_FALSE(Find(top_, ATK_ROLE_LABEL, "Caps Lock is on"));

  // Its parents lead back up to the window, and it stands where its parent counts it.
  AtkObject* parent = atk_object_get_parent(close.get());
  ASSERT_NE(parent, nullptr);
  int index = atk_object_get_index_in_parent(close.get());
  // Asking the parent for the child at the reported index must give back the very same object.
  ObjectPtr again(atk_object_ref_accessible_child(parent, index));
  EXPECT_EQ(again.get(), close.get());
  AtkObject* up = parent;
  while (up && up != top_) up = atk_object_get_parent(up);
  EXPECT_EQ(up, top_);

  ui::Rect drawn = window_->FindControl("closebtn")->GetPos();
  int x = 0, y = 0, width = 0, height = 0;
  atk_component_get_extents(ATK_COMPONENT(close.get()), &x, &y, &width, &height, ATK_XY_SCREEN);
  // Screen extents are the drawn rectangle moved by the origin of 120, 90 awaited in SetUp. Window
  // extents are the drawn rectangle itself.
  EXPECT_EQ(ui::Rect::FromXYWH(x, y, width, height), drawn.Offset(120, 90));
  atk_component_get_extents(ATK_COMPONENT(close.get()), &x, &y, &width, &height, ATK_XY_WINDOW);
  EXPECT_EQ(ui::Rect::FromXYWH(x, y, width, height), drawn);

  EXPECT_TRUE(HasState(close.get(), ATK_STATE_ENABLED));
  EXPECT_TRUE(HasState(close.get(), ATK_STATE_FOCUSABLE));
  ASSERT_TRUE(ATK_IS_ACTION(close.get()));
  // Exactly one action, named click.
  ASSERT_EQ(atk_action_get_n_actions(ATK_ACTION(close.get())), 1);
  EXPECT_STREQ(atk_action_get_name(ATK_ACTION(close.get()), 0), "click");
}

TEST_F(AccessibilityDisplayTest, TheClickActionDoesWhatAClickDoes) {
  ObjectPtr close = Find(top_, ATK_ROLE_PUSH_BUTTON, "Close the game");
  ASSERT_TRUE(close);
  // Returns TRUE as soon as the click is accepted.
  EXPECT_TRUE(atk_action_do_action(ATK_ACTION(close.get()), 0));
  // Asked from outside, done on a later turn: the window is still there when the call returns.
  EXPECT_TRUE(window_->IsWindowVisible());
  // The reserved close button closes its window.
  EXPECT_TRUE(RunLoopUntil([&] { return alive_.expired(); }));
  // What is left of the button answers as a dead object.
  EXPECT_TRUE(HasState(close.get(), ATK_STATE_DEFUNCT));
  // The held reference keeps the accessible alive after its control is gone, but asking it to act
  // now fails.
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(close.get()), 0));
}

TEST_F(AccessibilityDisplayTest, APasswordBoxNeverGivesItsTextAndFocusMovesAreAnnounced) {
  // Must exist before focus moves, so that every announcement is caught.
  FocusChanges changes;
  ui::Control* account = window_->FindControl("account");
  // Focus reaches readers even for controls no reader has walked to yet.
  account->SetFocus();
  // Moving focus forward from the account box lands on the password box.
  window_->MoveFocus(true);
  ASSERT_EQ(window_->GetFocus(), window_->FindControl("password"));
  EXPECT_EQ(changes.seen(), (std::vector<std::string>{"text Account: focused on", "text Account: focused off",
                                                      "password text Password: focused on"}));

  ObjectPtr plain = Find(top_, ATK_ROLE_TEXT, "Account");
  ObjectPtr password = Find(top_, ATK_ROLE_PASSWORD_TEXT, "Password");
  ASSERT_TRUE(plain && password);
  ASSERT_TRUE(ATK_IS_TEXT(plain.get()));
  // Offsets 0 to -1 ask for the whole text. The returned copy is the caller's to g_free.
  char* text = atk_text_get_text(ATK_TEXT(plain.get()), 0, -1);
  EXPECT_STREQ(text, "alice");
  g_free(text);
  EXPECT_EQ(atk_text_get_character_count(ATK_TEXT(plain.get())), 5);
  // The password accessible does not implement the text interface at all.
  EXPECT_FALSE(ATK_IS_TEXT(password.get()));
  EXPECT_TRUE(HasState(password.get(), ATK_STATE_FOCUSED));
  EXPECT_TRUE(HasState(password.get(), ATK_STATE_EDITABLE));

  // The window getting the keyboard back: after GTK's word on the canvas, the focused control's.
  GtkWidget* canvas = window_->GetNativeWindow()->canvas();
  const size_t before = changes.seen().size();
  // A focus-in event built by hand and sent straight to the canvas widget.
  GdkEvent* focus_in = gdk_event_new(GDK_FOCUS_CHANGE);
  // The event holds its own reference to the GDK window, which gdk_event_free drops below.
  focus_in->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(canvas)));
  focus_in->focus_change.in = TRUE;
  gtk_widget_send_focus_change(canvas, focus_in);
  gdk_event_free(focus_in);
  // At least one new announcement is needed for back() to belong to this test.
  ASSERT_GT(changes.seen().size(), before);
  EXPECT_EQ(changes.seen().back(), "password text Password: focused on");
}

TEST_F(AccessibilityDisplayTest, ShowingAndHidingAControlChangesItsParentsChildren) {
  ObjectPtr title = Find(top_, ATK_ROLE_LABEL, "Vorl");
  ASSERT_TRUE(title);
  // Two steps up: the title's parent is the row, and the row's parent is the column.
  AtkObject* column = atk_object_get_parent(atk_object_get_parent(title.get()));
  // The row, the account box and the password box; the hint is hidden.
  ASSERT_EQ(atk_object_get_n_accessible_children(column), 3);
  struct Recorder {
    std::vector<std::string> changes;
    void Record(const char* what, guint index, gpointer child) {
      changes.push_back(std::string(what) + " " + std::to_string(index) + " " + NameOf(ATK_OBJECT(child)));
    }
  } recorder;
  // The unary + turns each captureless lambda into a plain function pointer for G_CALLBACK. The
  // recorder arrives as the last argument, the signal's user data.
  gulong added = g_signal_connect(column, "children-changed::add",
                                  G_CALLBACK(+[](AtkObject*, guint index, gpointer child, Recorder* r) {
                                    r->Record("add", index, child);
                                  }),
                                  &recorder);
  gulong removed = g_signal_connect(column, "children-changed::remove",
                                    G_CALLBACK(+[](AtkObject*, guint index, gpointer child, Recorder* r) {
                                      r->Record("remove", index, child);
                                    }),
                                    &recorder);
  ui::Control* hint = window_->FindControl("hint");
  hint->SetVisible(true);
  // Showing the hint adds it at index 3, after the three children already shown.
  EXPECT_EQ(atk_object_get_n_accessible_children(column), 4);
  ObjectPtr shown = Find(top_, ATK_ROLE_LABEL, "Caps Lock is on");
  ASSERT_TRUE(shown);
  // Hiding the account box removes index 1. The hint, now moved down to index 2, is then removed
  // from its parent.
  window_->FindControl("account")->SetVisible(false);
  hint->GetParent()->Remove(hint);
  EXPECT_EQ(recorder.changes, (std::vector<std::string>{"add 3 Caps Lock is on", "remove 1 Account",
                                                        "remove 2 Caps Lock is on"}));
  EXPECT_EQ(atk_object_get_n_accessible_children(column), 2);
  // The accessible held by shown outlives the removed control and now reports itself defunct.
  EXPECT_TRUE(HasState(shown.get(), ATK_STATE_DEFUNCT));
  // Disconnected before the stack-local recorder goes out of scope.
  g_signal_handler_disconnect(column, added);
  g_signal_handler_disconnect(column, removed);
}

}  // namespace
