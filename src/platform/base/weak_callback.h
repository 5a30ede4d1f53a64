#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace base {

// A callable that runs only while the object that made it is alive. A skipped call returns the
// result type's default value, so a skipped yes/no callback answers no.
template <typename F>
class WeakCallback {
 public:
  WeakCallback(std::weak_ptr<const void> alive, F function)
      : alive_(std::move(alive)), function_(std::move(function)) {}

  template <typename... Args>
  auto operator()(Args&&... args) const -> std::invoke_result_t<const F&, Args&&...> {
    using Result = std::invoke_result_t<const F&, Args&&...>;
    if (alive_.expired()) {
      if constexpr (std::is_void_v<Result>) {
        return;
      } else {
        return Result{};
      }
    }
    return function_(std::forward<Args>(args)...);
  }

  bool Expired() const { return alive_.expired(); }

 private:
  std::weak_ptr<const void> alive_;
  F function_;
};

// Base of every object that hands callbacks to code that may outlive it (windows, controls, the
// engine). Callbacks made here are skipped once the object is destroyed.
class SupportWeakCallback {
 public:
  SupportWeakCallback() = default;
  // A copy is a new object with a life of its own.
  SupportWeakCallback(const SupportWeakCallback&) : SupportWeakCallback() {}
  SupportWeakCallback& operator=(const SupportWeakCallback&) { return *this; }
  virtual ~SupportWeakCallback() = default;

  template <typename F>
  WeakCallback<std::decay_t<F>> ToWeakCallback(F&& function) const {
    return WeakCallback<std::decay_t<F>>(alive_, std::forward<F>(function));
  }

  // A token that expires with this object, for callers that check liveness themselves.
  std::weak_ptr<const void> GetWeakFlag() const { return alive_; }

 private:
  std::shared_ptr<const void> alive_ = std::make_shared<char>();
};

}  // namespace base
