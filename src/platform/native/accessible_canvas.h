#pragma once

// The widget the kit paints a window's controls on, whose accessible presents the controls as its
// children (accessible.h). For the native window only.

typedef struct _GtkWidget GtkWidget;

namespace native {

class NativeWindow;

// A floating reference, as gtk_drawing_area_new gives.
GtkWidget* NewAccessibleCanvas(NativeWindow& owner);
// The owner is going: the canvas's accessible has no controls from now on.
void ForgetAccessibleCanvasOwner(GtkWidget* canvas);

}  // namespace native
