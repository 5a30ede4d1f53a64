#pragma once

#include <glib-object.h>

#include <utility>

namespace components {

// Holds one reference to a GObject and drops it when the holder goes. Widgets leave their container
// and engine objects outlive the calls that made them; a holder makes plain in the type who keeps
// them alive, and keeps unrefs out of the rest of the code.
template <typename T>
class GObjectRef {
 public:
  GObjectRef() = default;
  // Takes over a reference the caller owns (a full one, or a floating one that is sunk here).
  static GObjectRef Adopt(T* object) {
    GObjectRef ref;
    if (object) {
      if (g_object_is_floating(object)) g_object_ref_sink(object);
      ref.object_ = object;
    }
    return ref;
  }
  // Adds a reference of its own to an object someone else keeps.
  static GObjectRef Share(T* object) {
    GObjectRef ref;
    if (object) ref.object_ = static_cast<T*>(g_object_ref_sink(object));
    return ref;
  }

  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  ~GObjectRef() { reset(); }

  void reset() {
    if (T* object = std::exchange(object_, nullptr)) g_object_unref(object);
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace components
