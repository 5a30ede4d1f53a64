/*
 * Connects one window's canvas to a GTK input method context and relays what the context produces
 * to the window's delegate. While text input is active, HandleKey filters each key through the
 * context. Text committed or composed during that filtering is queued in held_ and delivered after
 * the key's own event; text arriving at other times goes straight through Deliver. The Signals
 * handlers answer the context's requests to read or delete surrounding text only while active. The
 * realize and focus handlers keep the context's client window and focus in step with the canvas,
 * and Detach cuts every connection before the window goes.
 */
#include "input_method.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "base/log.h"
#include "event_translation.h"
#include "native_window.h"

namespace native {

struct InputMethod::Signals {
  static void OnCommit(GtkIMContext*, const gchar* text, gpointer data) {
    auto* self = static_cast<InputMethod*>(data);
    // Malformed text is logged and dropped, so the delegate only ever receives valid UTF-8.
    if (!text || !g_utf8_validate(text, -1, nullptr)) {
      base::LogInfo("input method text refused: not well-formed UTF-8");
      return;
    }
    TextInputEvent event;
    event.text = text;
    self->Deliver(std::move(event));
  }

  static void OnPreeditChanged(GtkIMContext* context, gpointer data) {
    auto* self = static_cast<InputMethod*>(data);
    gchar* text = nullptr;
    gint cursor = 0;
    // The cursor arrives as a character count; it is clamped to the string's length and turned
    // into a byte offset: for "añb" with cursor 2 the offset is 3, since ñ takes two bytes.
    gtk_im_context_get_preedit_string(context, &text, nullptr, &cursor);
    TextInputEvent event;
    event.type = TextInputEvent::Type::kPreedit;
    if (text && g_utf8_validate(text, -1, nullptr)) {
      event.text = text;
      glong length = g_utf8_strlen(text, -1);
      event.cursor = static_cast<size_t>(g_utf8_offset_to_pointer(text, std::clamp<glong>(cursor, 0, length)) - text);
    } else if (text) {
      base::LogInfo("input method composition refused: not well-formed UTF-8");
    }
    g_free(text);
    // The event goes out even when empty, which clears the shown composition when it ends or when
    // its text was refused.
    self->Deliver(std::move(event));
  }

  static gboolean OnRetrieveSurrounding(GtkIMContext* context, gpointer data) {
    auto* self = static_cast<InputMethod*>(data);
    if (!self->active_) return FALSE;
    std::optional<SurroundingText> surrounding = self->window_.delegate().OnNativeSurroundingText();
    if (!surrounding) return FALSE;
    // Length and cursor are passed as byte counts, matching SurroundingText's byte offsets.
    gtk_im_context_set_surrounding(context, surrounding->text.c_str(), static_cast<gint>(surrounding->text.size()),
                                   static_cast<gint>(surrounding->cursor));
    return TRUE;
  }

  static gboolean OnDeleteSurrounding(GtkIMContext*, gint offset, gint n_chars, gpointer data) {
    auto* self = static_cast<InputMethod*>(data);
    if (!self->active_) return FALSE;
    // offset and n_chars are passed on as the context gives them, counted in characters from the
    // caret.
    return self->window_.delegate().OnNativeDeleteSurrounding(offset, n_chars) ? TRUE : FALSE;
  }

  static void OnCanvasRealize(GtkWidget* canvas, gpointer data) {
    auto* self = static_cast<InputMethod*>(data);
    // The context needs the canvas's GdkWindow to place its candidate window, and that window
    // exists only once the canvas is realized.
    gtk_im_context_set_client_window(self->context_.get(), gtk_widget_get_window(canvas));
  }

  static gboolean OnCanvasFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto* self = static_cast<InputMethod*>(data);
    if (!self->active_) return FALSE;
    event->in ? gtk_im_context_focus_in(self->context_.get()) : gtk_im_context_focus_out(self->context_.get());
    // Returning FALSE lets the canvas's own focus handling run as well.
    return FALSE;
  }
};

InputMethod::InputMethod(NativeWindow& window, GtkWidget* canvas)
    : window_(window), canvas_(canvas), context_(gtk_im_multicontext_new()) {
  g_signal_connect(context_.get(), "commit", G_CALLBACK(Signals::OnCommit), this);
  g_signal_connect(context_.get(), "preedit-changed", G_CALLBACK(Signals::OnPreeditChanged), this);
  g_signal_connect(context_.get(), "retrieve-surrounding", G_CALLBACK(Signals::OnRetrieveSurrounding), this);
  g_signal_connect(context_.get(), "delete-surrounding", G_CALLBACK(Signals::OnDeleteSurrounding), this);
  g_signal_connect(canvas_, "realize", G_CALLBACK(Signals::OnCanvasRealize), this);
  g_signal_connect(canvas_, "focus-in-event", G_CALLBACK(Signals::OnCanvasFocus), this);
  g_signal_connect(canvas_, "focus-out-event", G_CALLBACK(Signals::OnCanvasFocus), this);
}

void InputMethod::Detach() {
  active_ = false;
  // Disconnecting by `this` removes exactly the handlers the constructor connected; nulling
  // canvas_ makes any later SetActive return at once.
  g_signal_handlers_disconnect_by_data(context_.get(), this);
  if (GtkWidget* canvas = std::exchange(canvas_, nullptr)) g_signal_handlers_disconnect_by_data(canvas, this);
  gtk_im_context_set_client_window(context_.get(), nullptr);
}

void InputMethod::SetActive(bool active) {
  // A call that repeats the current state does nothing, so focus-in or reset is never sent twice.
  if (!canvas_ || active == active_) return;
  active_ = active;
  if (active) {
    // If the canvas lacks focus now, OnCanvasFocus sends the focus-in once it arrives.
    if (gtk_widget_has_focus(canvas_)) gtk_im_context_focus_in(context_.get());
  } else {
    // A composition left half done is dropped with the box that had it.
    gtk_im_context_reset(context_.get());
    gtk_im_context_focus_out(context_.get());
  }
}

void InputMethod::SetCursorLocation(const base::Rect& caret) {
  GdkRectangle area{caret.left, caret.top, caret.Width(), caret.Height()};
  gtk_im_context_set_cursor_location(context_.get(), &area);
}

bool InputMethod::HandleKey(GdkEventKey* event) {
  NativeWindowDelegate& delegate = window_.delegate();
  // While inactive, the key goes straight to the delegate and its answer is returned.
  if (!active_) return delegate.OnNativeKey(KeyEventFromGdk(*event, false));
  // The input method commits what a plain key types from inside the filter; that text follows
  // the key's own event, as it does without an input method.
  filtering_key_ = true;
  bool taken = gtk_im_context_filter_keypress(context_.get(), event);
  filtering_key_ = false;
  // The queue is moved out and emptied before the delegate runs, so a key handled from inside
  // OnNativeKey starts from an empty queue and no text is delivered twice.
  std::vector<TextInputEvent> held = std::exchange(held_, {});
  bool used = true;
  if (taken) {
    // A key the input method took is reported for information only and counts as used whatever the
    // delegate answers.
    delegate.OnNativeKey(KeyEventFromGdk(*event, true));
  } else {
    used = delegate.OnNativeKey(KeyEventFromGdk(*event, false));
  }
  // A handler of the key may have closed the window: the object stays to a later turn, the
  // delegate hears nothing more.
  for (const TextInputEvent& text : held) {
    if (!window_.IsAlive()) break;
    delegate.OnNativeTextInput(text);
  }
  return used;
}

void InputMethod::Deliver(TextInputEvent event) {
  // Only text produced inside gtk_im_context_filter_keypress is held; HandleKey delivers it after
  // reporting the key.
  if (filtering_key_) {
    held_.push_back(std::move(event));
    return;
  }
  window_.delegate().OnNativeTextInput(event);
}

}  // namespace native
