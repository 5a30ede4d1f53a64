#pragma once

#include <glib-object.h>

#include <memory>

namespace base {

// One owned reference to a GObject, dropped with the holder.
struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace base
