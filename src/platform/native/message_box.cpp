/*
 * Shows a blocking GTK message dialog with an OK button. MessageBoxIcon is mapped to GTK's message
 * types, and the dialog runs its own loop until the user closes it, after which it is destroyed.
 */
#include "message_box.h"

#include <gtk/gtk.h>

#include <string>

namespace native {

void ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon) {
  // kNone keeps GTK_MESSAGE_OTHER, which shows no icon.
  GtkMessageType type = GTK_MESSAGE_OTHER;
  switch (icon) {
    case MessageBoxIcon::kInformation:
      type = GTK_MESSAGE_INFO;
      break;
    case MessageBoxIcon::kWarning:
      type = GTK_MESSAGE_WARNING;
      break;
    case MessageBoxIcon::kError:
      type = GTK_MESSAGE_ERROR;
      break;
    case MessageBoxIcon::kQuestion:
      type = GTK_MESSAGE_QUESTION;
      break;
    case MessageBoxIcon::kNone:
      break;
  }
  // The text goes in as plain text ("%s"), never as markup: paths and messages may hold "<" and "&".
  std::string message(text);
  // A string_view need not end in NUL, so text and caption are copied into std::string before
  // c_str() is used.
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), std::string(caption).c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  // gtk_dialog_run blocks in a nested main loop, so events of other windows keep being handled
  // while the box is open.
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace native
