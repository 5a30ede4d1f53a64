#include "desktop_identity.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "base/gobject_ptr.h"

namespace native {
namespace {

std::string& StoredApplicationId() {
  static std::string app_id;
  return app_id;
}

}  // namespace

void SetApplicationId(const std::string& app_id) {
  StoredApplicationId() = app_id;
  gdk_set_program_class(app_id.c_str());
}

const std::string& ApplicationId() { return StoredApplicationId(); }

void SetDefaultWindowIcon(cairo_surface_t* icon) {
  const int width = cairo_image_surface_get_width(icon);
  const int height = cairo_image_surface_get_height(icon);
  base::GObjectPtr<GdkPixbuf> full(gdk_pixbuf_get_from_surface(icon, 0, 0, width, height));
  if (!full) return;
  // The window manager picks the size that fits its bar or switcher; a large icon alone would be
  // scaled down there by whatever filter it has, and every window carries each size it is given.
  const int longer = std::max(width, height);
  std::vector<base::GObjectPtr<GdkPixbuf>> sizes;
  for (int side : {256, 48, 16}) {
    if (side > longer) continue;
    sizes.emplace_back(gdk_pixbuf_scale_simple(full.get(), std::max(1, width * side / longer),
                                               std::max(1, height * side / longer), GDK_INTERP_BILINEAR));
    if (!sizes.back()) sizes.pop_back();
  }
  if (sizes.empty()) sizes.push_back(std::move(full));
  GList* icons = nullptr;
  for (const auto& pixbuf : sizes) icons = g_list_append(icons, pixbuf.get());
  // GTK takes references of its own.
  gtk_window_set_default_icon_list(icons);
  g_list_free(icons);
}

void SetDefaultWindowIconName(const std::string& name) { gtk_window_set_default_icon_name(name.c_str()); }

void CompleteStartup() { gdk_notify_startup_complete(); }

}  // namespace native
