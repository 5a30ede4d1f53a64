#pragma once

// The vocabulary of the kit, named in `ui` so code built on the kit writes ui::Rect, ui::WM_SIZE and
// ui::ControlState: the program's geometry, the native layer's window messages and the control words
// the skin shares with the kit.

#include "base/geometry.h"
#include "native/window_message.h"
#include "skin/control_vocabulary.h"
#include "native/window_style.h"

namespace ui {

using base::Point;
using base::Rect;
using base::Size;

using native::LParam;
using native::LResult;
using native::MessageId;
using native::WindowHandle;
using native::WParam;

using native::PostedPayload;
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
using native::PosFlags;
using native::WindowStyle;

using skin::ControlState;
using skin::EventType;
using skin::HorizontalAlign;
using skin::kLengthAuto;
using skin::kLengthStretch;
using skin::VerticalAlign;
namespace text_style = skin::text_style;

}  // namespace ui
