#include "native/display.h"

#include <gtk/gtk.h>

namespace native {

void RequireDisplayBackend(const char* backend) { gdk_set_allowed_backends(backend); }

bool OpenDisplay(int& argc, char**& argv) { return gtk_init_check(&argc, &argv); }

}  // namespace native
