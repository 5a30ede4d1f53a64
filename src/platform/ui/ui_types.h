#pragma once

// The geometry and window-message vocabulary of the kit: the native layer's types, named in `ui` so
// code built on the kit writes ui::Rect and ui::WM_SIZE.

#include "native/geometry.h"
#include "native/window_message.h"
#include "native/window_style.h"

namespace ui {

using native::Point;
using native::Rect;
using native::Size;

using native::LParam;
using native::LResult;
using native::MessageId;
using native::WindowHandle;
using native::WParam;

using native::PostMessage;
using native::SendMessage;

using native::SIZE_MAXIMIZED;
using native::SIZE_MINIMIZED;
using native::SIZE_RESTORED;
using native::WA_ACTIVE;
using native::WA_CLICKACTIVE;
using native::WA_INACTIVE;
using native::WM_ACTIVATE;
using native::WM_CLOSE;
using native::WM_DESTROY;
using native::WM_DWMCOMPOSITIONCHANGED;
using native::WM_KILLFOCUS;
using native::WM_MOVE;
using native::WM_SETFOCUS;
using native::WM_SHOWWINDOW;
using native::WM_SIZE;
using native::WM_USER;

using native::HWND_BOTTOM;
using native::HWND_TOP;
using native::SWP_HIDEWINDOW;
using native::SWP_NOACTIVATE;
using native::SWP_NOMOVE;
using native::SWP_NOSIZE;
using native::SWP_NOZORDER;
using native::SWP_SHOWWINDOW;

using native::WS_CAPTION;
using native::WS_EX_LAYERED;
using native::WS_EX_NOACTIVATE;
using native::WS_EX_TOOLWINDOW;
using native::WS_EX_TOPMOST;
using native::WS_MAXIMIZE;
using native::WS_MINIMIZE;
using native::WS_OVERLAPPEDWINDOW;
using native::WS_POPUP;
using native::WS_VISIBLE;

// A length that is not a number of pixels: the control takes the space its container gives it
// (stretch) or the size of its content (auto).
inline constexpr int kStretch = -1;
inline constexpr int kAuto = -2;

enum class HorAlign { kLeft, kCenter, kRight };
enum class VerAlign { kTop, kCenter, kBottom };

enum class ControlState { kNormal, kHot, kPushed, kDisabled };

}  // namespace ui
