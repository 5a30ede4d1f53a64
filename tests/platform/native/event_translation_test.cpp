/*
 * Checks the functions that turn raw GDK events into the kit's own mouse and key events:
 * MouseEventFromGdk, WheelDelta, KeyEventFromGdk and KeyFromGdk. Each test builds an event with
 * NewEvent, fills the union member that matches its type, translates it and compares fields.
 * NewEvent marks every event as coming from the display's pointer device. EventPtr owns each event
 * so it is released through gdk_event_free.
 */
#include "native/event_translation.h"

#include <gtest/gtest.h>

#include <memory>

namespace native {
namespace {

// Deleter for EventPtr, so events made by gdk_event_new go back through gdk_event_free rather than
// plain delete.
struct EventFree {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};
using EventPtr = std::unique_ptr<GdkEvent, EventFree>;

// An event from the display's mouse, as GDK hands them out (a mouse is neither a touch screen nor a
// pen).
EventPtr NewEvent(GdkEventType type) {
  // Set up once, on the first call, and shared by every test in the process. GDK is initialised
  // against the default display, and the default seat's pointer is taken as the mouse. A display
  // must be reachable.
  static GdkDevice* const mouse = [] {
    gdk_init(nullptr, nullptr);
    return gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  }();
  EventPtr event(gdk_event_new(type));
  // Device and source device both name the mouse, and the tests expect from_touch_or_pen to stay
  // false for such events.
  gdk_event_set_device(event.get(), mouse);
  gdk_event_set_source_device(event.get(), mouse);
  return event;
}

// The GDK state bits for Shift and Control together. Every mouse case except the leave expects
// them back as kModShift | kModControl.
constexpr guint kShiftControl = GDK_SHIFT_MASK | GDK_CONTROL_MASK;

// Every kind of mouse event goes through one translation; each kind keeps what it always carried.
TEST(EventTranslation, EachKindOfMouseEventCarriesItsTypeButtonPointAndKeys) {
  // One row per GDK event type, giving the kit type it should become, the button expected and the
  // modifier bits expected. The button is 3 for presses and releases and 0 where the event has no
  // button.
  struct Case {
    GdkEventType gdk_type;
    MouseEvent::Type type;
    int button;
    unsigned modifiers;
  };
  const Case cases[] = {
      {GDK_BUTTON_PRESS, MouseEvent::Type::kButtonDown, 3, kModShift | kModControl},
      {GDK_2BUTTON_PRESS, MouseEvent::Type::kDoubleClick, 3, kModShift | kModControl},
      {GDK_BUTTON_RELEASE, MouseEvent::Type::kButtonUp, 3, kModShift | kModControl},
      {GDK_MOTION_NOTIFY, MouseEvent::Type::kMove, 0, kModShift | kModControl},
      // A leave names no keys and no button.
      {GDK_LEAVE_NOTIFY, MouseEvent::Type::kLeave, 0, 0},
  };
  for (const Case& c : cases) {
    // One test body runs every row, so failures are labelled with the numeric GDK type.
    SCOPED_TRACE(static_cast<int>(c.gdk_type));
    EventPtr event = NewEvent(c.gdk_type);
    // Generic because the motion, crossing and button structs are distinct types that share the x,
    // y, state and time fields.
    auto place = [](auto& fields) {
      fields.x = 10.7;
      fields.y = -0.5;
      fields.state = kShiftControl;
      fields.time = 42;
    };
    // Only the union member matching the event type is filled. A button number is set only for the
    // button kinds.
    if (c.gdk_type == GDK_MOTION_NOTIFY) {
      place(event->motion);
    } else if (c.gdk_type == GDK_LEAVE_NOTIFY) {
      place(event->crossing);
    } else {
      place(event->button);
      event->button.button = 3;
    }
    MouseEvent mouse = MouseEventFromGdk(*event);
    EXPECT_EQ(mouse.type, c.type);
    // Coordinates are floored, not rounded: 10.7 becomes 10 and -0.5 becomes -1.
    EXPECT_EQ(mouse.point, (Point{10, -1}));
    EXPECT_EQ(mouse.button, c.button);
    EXPECT_EQ(mouse.modifiers, c.modifiers);
    EXPECT_EQ(mouse.time, 42u);
    EXPECT_EQ(mouse.wheel_delta, 0);
    EXPECT_FALSE(mouse.from_touch_or_pen);
  }
}

TEST(EventTranslation, WheelNotchesAndSmoothScrollingCountInSteps) {
  EventPtr event = NewEvent(GDK_SCROLL);
  event->scroll.x = 5;
  event->scroll.y = 6;
  event->scroll.state = GDK_MOD1_MASK;
  event->scroll.direction = GDK_SCROLL_UP;
  // One notch counts as 120, so up gives 120 and down gives -120.
  EXPECT_EQ(WheelDelta(event->scroll), 120);
  MouseEvent mouse = MouseEventFromGdk(*event);
  EXPECT_EQ(mouse.type, MouseEvent::Type::kWheel);
  EXPECT_EQ(mouse.wheel_delta, 120);
  EXPECT_EQ(mouse.point, (Point{5, 6}));
  // GDK_MOD1_MASK is read as Alt.
  EXPECT_EQ(mouse.modifiers, kModAlt);

  event->scroll.direction = GDK_SCROLL_DOWN;
  EXPECT_EQ(MouseEventFromGdk(*event).wheel_delta, -120);
  event->scroll.direction = GDK_SCROLL_SMOOTH;
  event->scroll.delta_y = 0.5;  // towards the user
  // Smooth scrolling scales the same step: a delta_y of 0.5 gives -0.5 × 120 = -60.
  EXPECT_EQ(MouseEventFromGdk(*event).wheel_delta, -60);
  event->scroll.direction = GDK_SCROLL_LEFT;
  // A horizontal direction has no wheel delta at all, so WheelDelta gives nullopt rather than 0.
  EXPECT_EQ(WheelDelta(event->scroll), std::nullopt);
}

TEST(EventTranslation, KeysTypeTheirCharacterUnlessControlIsHeldOrTheInputMethodTookThem) {
  EventPtr event = NewEvent(GDK_KEY_PRESS);
  event->key.keyval = GDK_KEY_a;
  event->key.state = GDK_SHIFT_MASK;
  // The second argument says whether the input method already took the key. The text follows the
  // keyval as given, so Shift in the state does not turn a into A.
  KeyEvent key = KeyEventFromGdk(event->key, false);
  EXPECT_EQ(key.type, KeyEvent::Type::kDown);
  EXPECT_EQ(key.key, Key::kA);
  EXPECT_EQ(key.modifiers, kModShift);
  EXPECT_EQ(key.text, "a");
  EXPECT_FALSE(key.taken_by_input_method);

  // When the input method took the key, the key itself is still reported, but nothing is typed.
  key = KeyEventFromGdk(event->key, true);
  EXPECT_TRUE(key.taken_by_input_method);
  EXPECT_EQ(key.text, "");

  // Holding Control suppresses the text, even for a printable key.
  event->key.state = GDK_CONTROL_MASK;
  EXPECT_EQ(KeyEventFromGdk(event->key, false).text, "");
  event->key.state = 0;
  event->key.keyval = GDK_KEY_Return;  // a control character types nothing
  EXPECT_EQ(KeyEventFromGdk(event->key, false).text, "");

  EventPtr release = NewEvent(GDK_KEY_RELEASE);
  release->key.keyval = GDK_KEY_eacute;
  // A release is translated too and still carries the text of its keyval.
  KeyEvent up = KeyEventFromGdk(release->key, false);
  EXPECT_EQ(up.type, KeyEvent::Type::kUp);
  EXPECT_EQ(up.text, "\xC3\xA9");
}

TEST(EventTranslation, KeysAreTheKitsWhateverKeyOfTheKeypadOrCaseSentThem) {
  struct Case {
    guint keyval;
    Key key;
  };
  const Case cases[] = {
      {GDK_KEY_Return, Key::kReturn},      {GDK_KEY_KP_Enter, Key::kReturn},    {GDK_KEY_ISO_Enter, Key::kReturn},
      {GDK_KEY_Tab, Key::kTab},            {GDK_KEY_KP_Tab, Key::kTab},         {GDK_KEY_Escape, Key::kEscape},
      {GDK_KEY_Left, Key::kLeft},          {GDK_KEY_KP_Left, Key::kLeft},       {GDK_KEY_KP_Up, Key::kUp},
      {GDK_KEY_KP_Right, Key::kRight},     {GDK_KEY_KP_Down, Key::kDown},       {GDK_KEY_KP_Home, Key::kHome},
      {GDK_KEY_KP_End, Key::kEnd},         {GDK_KEY_KP_Page_Up, Key::kPageUp},  {GDK_KEY_Page_Down, Key::kPageDown},
      {GDK_KEY_KP_Delete, Key::kDelete},   {GDK_KEY_KP_Insert, Key::kInsert},   {GDK_KEY_BackSpace, Key::kBackSpace},
      {GDK_KEY_KP_Add, Key::kPlus},        {GDK_KEY_minus, Key::kMinus},        {GDK_KEY_KP_Subtract, Key::kMinus},
      {GDK_KEY_space, Key::kSpace},        {GDK_KEY_F4, Key::kF4},              {GDK_KEY_F5, Key::kF5},
      {GDK_KEY_F10, Key::kF10},            {GDK_KEY_F11, Key::kF11},
      {GDK_KEY_Menu, Key::kMenu},          {GDK_KEY_a, Key::kA},                {GDK_KEY_Z, Key::kZ},
      {GDK_KEY_z, Key::kZ},                {GDK_KEY_eacute, Key::kUnknown},     {GDK_KEY_F2, Key::kUnknown},
      {GDK_KEY_KP_5, Key::kUnknown},       {GDK_KEY_0, Key::kUnknown},
  };
  // gdk_keyval_name labels a failing row. Keypad and case variants collapse onto one kit key. Keys
  // the kit has no member for, digits and F2 among them, give kUnknown.
  for (const Case& c : cases) EXPECT_EQ(KeyFromGdk(c.keyval), c.key) << gdk_keyval_name(c.keyval);
}

TEST(EventTranslation, TheBackTabIsTabWithShift) {
  EventPtr event = NewEvent(GDK_KEY_PRESS);
  // Shift+Tab as its own keyval, here with no Shift bit in the state. The translation turns it
  // back into Tab and adds Shift.
  event->key.keyval = GDK_KEY_ISO_Left_Tab;
  event->key.state = 0;
  KeyEvent key = KeyEventFromGdk(event->key, false);
  EXPECT_EQ(key.key, Key::kTab);
  EXPECT_EQ(key.modifiers, kModShift);
  event->key.state = GDK_CONTROL_MASK | GDK_SHIFT_MASK;
  // With Shift already held, adding Shift again leaves the modifiers as Shift plus Control.
  EXPECT_EQ(KeyEventFromGdk(event->key, false).modifiers, kModShift | kModControl);
}

}  // namespace
}  // namespace native
