// The installed program read through the desktop's accessibility bus, as a screen reader reads it.
// The bus comes up on the test display's private session bus when the client first asks for it, and
// goes with that session bus when the display script ends.
#include <atspi/atspi.h>
#include <gtest/gtest.h>

#include <functional>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "build_config.h"
#include "e2e_support.h"

namespace {

using namespace e2e;

// The default theme's texts for the start window's caption buttons, which have no text of their own
// and are named by their tooltips.
const std::string kExit = "退出";
const std::string kMinimize = "最小化";

struct Unref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
using Accessible = std::unique_ptr<AtspiAccessible, Unref>;

std::string Take(gchar* text) {
  std::string taken = text ? text : "";
  g_free(text);
  return taken;
}

std::string NameOf(AtspiAccessible* accessible) { return Take(atspi_accessible_get_name(accessible, nullptr)); }

// The first accessible at or under `from`, depth first, that `match` accepts.
Accessible Find(AtspiAccessible* from, const std::function<bool(AtspiAccessible*)>& match) {
  if (match(from)) return Accessible(ATSPI_ACCESSIBLE(g_object_ref(from)));
  int count = atspi_accessible_get_child_count(from, nullptr);
  for (int i = 0; i < count; ++i) {
    Accessible child(atspi_accessible_get_child_at_index(from, i, nullptr));
    if (!child) continue;
    if (Accessible found = Find(child.get(), match)) return found;
  }
  return nullptr;
}

// The client's frame titled `title`, once the client has put it on the bus.
Accessible WaitForFrame(pid_t pid, const std::string& title) {
  Accessible frame;
  test_support::RunLoopUntil([&] {
    Accessible desktop(atspi_get_desktop(0));
    int apps = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (int i = 0; i < apps && !frame; ++i) {
      Accessible app(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
      if (!app || static_cast<pid_t>(atspi_accessible_get_process_id(app.get(), nullptr)) != pid) continue;
      int windows = atspi_accessible_get_child_count(app.get(), nullptr);
      for (int w = 0; w < windows && !frame; ++w) {
        Accessible window(atspi_accessible_get_child_at_index(app.get(), w, nullptr));
        if (window && atspi_accessible_get_role(window.get(), nullptr) == ATSPI_ROLE_FRAME &&
            NameOf(window.get()) == title) {
          frame = std::move(window);
        }
      }
    }
    return frame != nullptr;
  }, 20s, 200ms);
  return frame;
}

Accessible FindButton(AtspiAccessible* frame, const std::string& name) {
  return Find(frame, [&](AtspiAccessible* accessible) {
    return atspi_accessible_get_role(accessible, nullptr) == ATSPI_ROLE_PUSH_BUTTON && NameOf(accessible) == name;
  });
}

class AccessibilityE2E : public ClientFixture {
 protected:
  AccessibilityE2E() : ClientFixture("vorl-e2e-a11y") {}

  void SetUp() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "needs a session bus of its own";
    ASSERT_EQ(atspi_init(), 0);
  }
};

TEST_F(AccessibilityE2E, TheStartWindowsButtonsAreFoundByRoleAndNameAndItsCloseButtonEndsTheClient) {
  ASSERT_NO_FATAL_FAILURE(StartSiteAndInstall(DemoSiteOptions()));
  ASSERT_NO_FATAL_FAILURE(LaunchToLoginPage());
  Accessible frame = WaitForFrame(client_->pid(), build_config::kProductName);
  ASSERT_TRUE(frame) << "the start window never reached the accessibility bus";

  Accessible minimize = FindButton(frame.get(), kMinimize);
  Accessible close = FindButton(frame.get(), kExit);
  ASSERT_TRUE(minimize && close);
  AtspiStateSet* states = atspi_accessible_get_state_set(close.get());
  EXPECT_TRUE(atspi_state_set_contains(states, ATSPI_STATE_ENABLED));
  EXPECT_TRUE(atspi_state_set_contains(states, ATSPI_STATE_SHOWING));
  g_object_unref(states);

  // Where the reader says the button is, it is on the screen: inside the start window's top right.
  AtspiComponent* component = atspi_accessible_get_component_iface(close.get());
  ASSERT_NE(component, nullptr);
  AtspiRect* extents = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
  g_object_unref(component);
  ASSERT_NE(extents, nullptr);
  Geometry window = start_->GetGeometry();
  EXPECT_GT(extents->width, 0);
  EXPECT_GE(extents->x, window.x + window.width / 2);
  EXPECT_LE(extents->x + extents->width, window.x + window.width);
  EXPECT_GE(extents->y, window.y);
  EXPECT_LE(extents->y + extents->height, window.y + window.height / 4);
  g_free(extents);

  AtspiAction* action = atspi_accessible_get_action_iface(close.get());
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Take(atspi_action_get_action_name(action, 0, nullptr)), "click");
  EXPECT_TRUE(atspi_action_do_action(action, 0, nullptr));
  g_object_unref(action);

  // As a click on it would, the start window's close button ends the client.
  std::optional<int> code = client_->WaitForExit(15s);
  ASSERT_TRUE(code) << "the client outlived its close button";
  EXPECT_EQ(*code, 0);
}

}  // namespace
