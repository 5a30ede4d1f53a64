#pragma once

// What the native window asks of the accessibility code, which alone talks to the accessibility
// toolkit: the widget the kit paints a window's controls on, whose accessible presents the controls
// as its children (accessible.h), and the window's own part for screen readers. For the native window
// only.

#include <string_view>

typedef struct _GtkWidget GtkWidget;

namespace native {

class NativeWindow;

// A floating reference, as gtk_drawing_area_new gives.
GtkWidget* NewAccessibleCanvas(NativeWindow& owner);
// The owner is going: the canvas's accessible has no controls from now on.
void ForgetAccessibleCanvasOwner(GtkWidget* canvas);

// Presents `window` to assistive technologies as a notification carrying `text`.
void PresentAsNotification(GtkWidget* window, std::string_view text);

}  // namespace native
