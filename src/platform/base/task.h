#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace base {

// Work handed to a loop to run later. Move-only, so a task may own what it carries (a message's
// payload, a unique_ptr) and destroys it with itself whether it runs or is dropped.
class Task {
 public:
  Task() = default;

  template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Task> && std::is_invocable_r_v<void, std::decay_t<F>&>)
  Task(F&& function) {  // NOLINT: any callable converts, as it would to a std::function
    using Function = std::decay_t<F>;
    // An empty function pointer or std::function makes an empty task, which posting refuses.
    if constexpr (std::is_constructible_v<bool, const Function&>) {
      if (!static_cast<bool>(function)) return;
    }
    callable_ = std::make_unique<Holder<Function>>(std::forward<F>(function));
  }

  Task(Task&&) noexcept = default;
  Task& operator=(Task&&) noexcept = default;

  explicit operator bool() const { return callable_ != nullptr; }
  // Only on a task that is not empty. A task may run more than once (a repeating timer's tick).
  void operator()() { callable_->Run(); }

 private:
  struct Callable {
    virtual ~Callable() = default;
    virtual void Run() = 0;
  };
  template <typename F>
  struct Holder final : Callable {
    explicit Holder(F f) : function(std::move(f)) {}
    void Run() override { function(); }
    F function;
  };

  std::unique_ptr<Callable> callable_;
};

}  // namespace base
