/*
 * Reads the desktop's UI font, text rendering options and double-click limits from GTK and GDK;
 * each function gives an empty, null or default answer when no display is open.
 */
#include "desktop.h"

#include <gtk/gtk.h>

namespace native {

std::string DesktopUiFontFamily() {
  if (!gdk_display_get_default()) return {};
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return {};
  gchar* font_name = nullptr;
  // g_object_get hands back a copy of the setting, freed below with g_free; it is a Pango font
  // description such as "Sans 10", of which only the family ("Sans") is kept.
  g_object_get(settings, "gtk-font-name", &font_name, nullptr);
  std::string family;
  if (font_name) {
    PangoFontDescription* description = pango_font_description_from_string(font_name);
    if (const char* name = pango_font_description_get_family(description)) family = name;
    pango_font_description_free(description);
    g_free(font_name);
  }
  return family;
}

const cairo_font_options_t* DesktopFontOptions() {
  GdkScreen* screen = gdk_screen_get_default();
  return screen ? gdk_screen_get_font_options(screen) : nullptr;
}

MultiClickLimits DesktopMultiClickLimits() {
  MultiClickLimits limits;
  // With no display, GtkSettings is never asked and the struct's own defaults of 400 ms and 5
  // pixels are returned.
  if (!gdk_display_get_default()) return limits;
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_get(settings, "gtk-double-click-time", &limits.time_ms, "gtk-double-click-distance", &limits.distance,
                 nullptr);
  }
  return limits;
}

}  // namespace native
