/*
 * Collects the startup-notification messages that programs broadcast as X client messages, so a
 * test can wait for the message that ends a given launch. The constructor opens a display
 * connection, interns the two message-type atoms and syncs. WaitForRemoval polls Listener::Read,
 * which drains the pending events, joins 20-byte pieces per sending window and files each finished
 * message in a set. Events are read only while WaitForRemoval polls, and finished messages stay in
 * the set across calls.
 */
#include "startup_notifications.h"

#include <X11/Xlib.h>

#include <cstring>
#include <map>
#include <set>

#include "support/main_loop.h"

namespace e2e {

struct StartupNotifications::Listener {
  Display* display = XOpenDisplay(nullptr);
  Atom begin = None;
  Atom more = None;
  // Keyed by window so that pieces from senders whose messages interleave never mix into one text.
  std::map<Window, std::string> pieces;  // by the window each sender speaks through
  std::set<std::string> messages;

  // A message ends at its first piece with fewer than 20 non-NUL bytes: 45 bytes arrive as 20, 20
  // and 5, and only the third piece moves the text into `messages`. strnlen is capped at 20
  // because a full piece has no terminator.
  void Read() {
    while (display && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != ClientMessage || event.xclient.format != 8) continue;
      const Atom type = event.xclient.message_type;
      if (type != begin && type != more) continue;
      std::string& message = pieces[event.xclient.window];
      if (type == begin) message.clear();
      const size_t length = strnlen(event.xclient.data.b, 20);
      message.append(event.xclient.data.b, length);
      if (length < 20) {
        messages.insert(message);
        pieces.erase(event.xclient.window);
      }
    }
  }
};

StartupNotifications::StartupNotifications() : listener_(std::make_unique<Listener>()) {
  Display* display = listener_->display;
  if (!display) return;
  XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
  listener_->begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  listener_->more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  XSync(display, False);
}

StartupNotifications::~StartupNotifications() {
  if (listener_->display) XCloseDisplay(listener_->display);
}

// Both the quoted and the unquoted form of the ID count, and a removal seen in an earlier call
// still counts.
bool StartupNotifications::WaitForRemoval(const std::string& id, std::chrono::milliseconds timeout) {
  return test_support::RunLoopUntil(
      [&] {
        listener_->Read();
        // Values may stand in quotes.
        return listener_->messages.count("remove: ID=" + id) > 0 ||
               listener_->messages.count("remove: ID=\"" + id + "\"") > 0;
      },
      timeout);
}

}  // namespace e2e
