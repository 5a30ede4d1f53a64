/*
 * Wraps GTK's default clipboard for text. Each request puts its callback on the heap and passes it
 * to GTK as user data. The GTK callback takes ownership back and frees it after one call. Incoming
 * text reaches the caller only when it is well-formed UTF-8.
 */
#include "clipboard.h"

#include <gtk/gtk.h>

#include <memory>

#include "base/log.h"
#include "base/string_convert.h"

namespace native {
namespace {

GtkClipboard* DefaultClipboard() {
  GdkDisplay* display = gdk_display_get_default();
  return display ? gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD) : nullptr;
}

using TextCallback = std::function<void(std::optional<std::string>)>;

void OnText(GtkClipboard*, const gchar* text, gpointer data) {
  // Takes ownership of the callback, so it is freed whichever way this returns.
  std::unique_ptr<TextCallback> done(static_cast<TextCallback*>(data));
  // A null text means the clipboard holds no text.
  if (!text) return (*done)(std::nullopt);
  std::string_view view(text);
  if (!base::IsUtf8(view)) {
    base::LogInfo("clipboard text refused: not well-formed UTF-8");
    return (*done)(std::nullopt);
  }
  (*done)(std::string(view));
}

using HasTextCallback = std::function<void(bool)>;

void OnTargets(GtkClipboard*, GdkAtom* targets, gint count, gpointer data) {
  std::unique_ptr<HasTextCallback> done(static_cast<HasTextCallback*>(data));
  (*done)(targets && gtk_targets_include_text(targets, count));
}

}  // namespace

void SetClipboardText(std::string_view text) {
  if (GtkClipboard* clipboard = DefaultClipboard()) {
    // The length is passed explicitly, so the view need not be NUL-terminated.
    gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
  }
}

void RequestClipboardText(std::function<void(std::optional<std::string>)> done) {
  GtkClipboard* clipboard = DefaultClipboard();
  if (!clipboard) return done(std::nullopt);
  // Ownership of the callback passes to OnText.
  gtk_clipboard_request_text(clipboard, OnText, new TextCallback(std::move(done)));
}

void RequestClipboardHasText(std::function<void(bool)> done) {
  GtkClipboard* clipboard = DefaultClipboard();
  if (!clipboard) return done(false);
  gtk_clipboard_request_targets(clipboard, OnTargets, new HasTextCallback(std::move(done)));
}

}  // namespace native
