#pragma once

// The window-message vocabulary of the program's windows: the same numbers and meanings the game's
// windows have always exchanged, carried by our own native-window layer. Messages are delivered on a
// later turn of the UI thread's loop, in the order posted, to the window's message handling.

#include <cstdint>
#include <memory>
#include <utility>

namespace native {

using MessageId = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// Messages the platform produces for every window.
inline constexpr MessageId WM_DESTROY = 0x0002;   // the native window is going away
inline constexpr MessageId WM_MOVE = 0x0003;      // lparam: client left (low 16 bits), top (high 16 bits)
inline constexpr MessageId WM_SIZE = 0x0005;      // wparam: SIZE_*; lparam: width (low), height (high)
inline constexpr MessageId WM_ACTIVATE = 0x0006;  // wparam: WA_*
inline constexpr MessageId WM_SETFOCUS = 0x0007;
inline constexpr MessageId WM_KILLFOCUS = 0x0008;
inline constexpr MessageId WM_CLOSE = 0x0010;       // wparam: the close code given to Close
inline constexpr MessageId WM_SHOWWINDOW = 0x0018;  // wparam: 1 shown, 0 hidden
// The input the window took with NativeWindow::GrabInput was taken from it (another grab, the
// desktop); the window no longer sees every press and key.
inline constexpr MessageId WM_CAPTURECHANGED = 0x0215;
// The screen started or stopped compositing (a compositing manager came or went).
inline constexpr MessageId WM_DWMCOMPOSITIONCHANGED = 0x031E;
// First number free for a program's own messages.
inline constexpr MessageId WM_USER = 0x0400;

inline constexpr WParam SIZE_RESTORED = 0;
inline constexpr WParam SIZE_MINIMIZED = 1;
inline constexpr WParam SIZE_MAXIMIZED = 2;

inline constexpr WParam WA_INACTIVE = 0;
inline constexpr WParam WA_ACTIVE = 1;
inline constexpr WParam WA_CLICKACTIVE = 2;

// Packs and unpacks the two 16-bit halves of WM_MOVE / WM_SIZE parameters (signed, as screen
// coordinates left of or above the primary monitor are negative).
constexpr LParam MakeLParam(int low, int high) {
  return static_cast<LParam>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}
constexpr int LowWord(LParam value) { return static_cast<std::int16_t>(value & 0xFFFF); }
constexpr int HighWord(LParam value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

// Names a native window without keeping it alive: it is looked up each time it is used, so a handle
// of a window that is gone simply finds nothing. Zero is no window.
class WindowHandle {
 public:
  constexpr WindowHandle() = default;
  constexpr explicit WindowHandle(std::uint64_t id) : id_(id) {}

  constexpr std::uint64_t id() const { return id_; }
  constexpr explicit operator bool() const { return id_ != 0; }
  friend constexpr bool operator==(WindowHandle, WindowHandle) = default;

  // True while the window the handle names still exists.
  bool IsWindow() const;

 private:
  std::uint64_t id_ = 0;
};

// Who receives messages for a native window (the kit's window object).
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LResult OnWindowMessage(MessageId msg, WParam wparam, LParam lparam) = 0;
};

// Queues `msg` for `window` on a later turn of the UI thread's loop. False when the window does not
// exist now or the UI thread runs no loop; a window that is gone by delivery time drops the message.
bool PostMessage(WindowHandle window, MessageId msg, WParam wparam, LParam lparam);

// As PostMessage, with a payload the message owns. During handling, lparam points at the payload
// (PostedPayload<T>(lparam)); the kit destroys it once the handler has returned, and also when
// the message cannot be posted or its window is gone before delivery. Handlers read or move from it
// but never delete it.
template <typename T>
bool PostMessage(WindowHandle window, MessageId msg, WParam wparam, std::unique_ptr<T> payload);

// The payload of a message posted with one of type T, while the message is handled; null for none.
template <typename T>
T* PostedPayload(LParam lparam) {
  return reinterpret_cast<T*>(lparam);
}

// Delivers `msg` to the window at once, on the calling (UI) thread; 0 when there is no such window.
LResult SendMessage(WindowHandle window, MessageId msg, WParam wparam, LParam lparam);

namespace internal {
// Type-erased owner of a posted payload.
struct PayloadOwner {
  virtual ~PayloadOwner() = default;
  virtual LParam Address() = 0;
};
template <typename T>
struct TypedPayloadOwner final : PayloadOwner {
  explicit TypedPayloadOwner(std::unique_ptr<T> p) : payload(std::move(p)) {}
  LParam Address() override { return reinterpret_cast<LParam>(payload.get()); }
  std::unique_ptr<T> payload;
};
bool PostOwnedMessage(WindowHandle window, MessageId msg, WParam wparam,
                      std::unique_ptr<PayloadOwner> payload);
}  // namespace internal

template <typename T>
bool PostMessage(WindowHandle window, MessageId msg, WParam wparam, std::unique_ptr<T> payload) {
  return internal::PostOwnedMessage(
      window, msg, wparam, std::make_unique<internal::TypedPayloadOwner<T>>(std::move(payload)));
}

}  // namespace native
