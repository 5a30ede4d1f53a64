/*
 * Builds a GTK popup menu from MenuItem entries and opens it below an anchor rectangle in a native
 * window. The chosen callback is stored on the menu object under kChosenKey, and each item stores
 * its own position under kIndexKey. OnItemActivate reads both to report the picked index. When the
 * menu deactivates, OnMenuDeactivate queues its destruction for an idle turn, and that destruction
 * also frees the stored callback through the data's destroy notifier.
 */
#include "context_menu.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "native_window.h"

namespace native {
namespace {

using Chosen = std::function<void(size_t)>;
constexpr const char* kChosenKey = "vorl-chosen";
constexpr const char* kIndexKey = "vorl-index";

void OnItemActivate(GtkMenuItem* item, gpointer menu) {
  // The callback lives on the menu rather than on each item, so one heap copy serves every item
  // and is deleted with the menu.
  auto* chosen = static_cast<Chosen*>(g_object_get_data(G_OBJECT(menu), kChosenKey));
  if (chosen && *chosen) (*chosen)(GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(item), kIndexKey)));
}

gboolean DestroyMenu(gpointer menu) {
  gtk_widget_destroy(GTK_WIDGET(menu));
  return G_SOURCE_REMOVE;
}

// The menu goes once it closes, on a later turn: the chosen item is activated after the close.
void OnMenuDeactivate(GtkMenuShell* menu, gpointer) {
  // The extra reference keeps the menu object valid until DestroyMenu runs, even if the window
  // destroys it first; g_object_unref releases that reference afterwards.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, DestroyMenu, g_object_ref(menu), g_object_unref);
}

}  // namespace

void PopUpMenu(NativeWindow& window, const base::Rect& anchor, const std::vector<MenuItem>& items,
               std::function<void(size_t)> chosen) {
  GtkWidget* toplevel = window.gtk_window();
  GdkWindow* gdk_window = toplevel ? gtk_widget_get_window(toplevel) : nullptr;
  // Without a GdkWindow there is nothing to anchor to, and an empty list shows nothing; in both
  // cases `chosen` is dropped without being called.
  if (!gdk_window || items.empty()) return;
  GtkWidget* menu = gtk_menu_new();
  // Attached, the menu is destroyed with the window if that goes first.
  gtk_menu_attach_to_widget(GTK_MENU(menu), toplevel, nullptr);
  g_object_set_data_full(G_OBJECT(menu), kChosenKey, new Chosen(std::move(chosen)),
                         [](gpointer data) { delete static_cast<Chosen*>(data); });
  for (size_t i = 0; i < items.size(); ++i) {
    GtkWidget* item = items[i].label.empty()
                          ? gtk_separator_menu_item_new()
                          : gtk_menu_item_new_with_mnemonic(g_dgettext("gtk30", items[i].label.c_str()));
    gtk_widget_set_sensitive(item, items[i].enabled);
    // The index is stored in the pointer value itself, so no per-item storage needs freeing;
    // separators get an index too, which keeps each index equal to the item's position in `items`.
    g_object_set_data(G_OBJECT(item), kIndexKey, GSIZE_TO_POINTER(i));
    g_signal_connect(item, "activate", G_CALLBACK(OnItemActivate), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  g_signal_connect(menu, "deactivate", G_CALLBACK(OnMenuDeactivate), nullptr);
  gtk_widget_show_all(menu);
  // Width and height are raised to at least 1, so a zero-size anchor at 10,20 becomes the 1x1
  // rectangle at 10,20; the menu's top-left meets the anchor's bottom-left, so it opens below with
  // left edges aligned.
  GdkRectangle rect{anchor.left, anchor.top, std::max(1, anchor.Width()), std::max(1, anchor.Height())};
  gtk_menu_popup_at_rect(GTK_MENU(menu), gdk_window, &rect, GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
}

}  // namespace native
