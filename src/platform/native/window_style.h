#pragma once

// Style bits a window is created with and placement flags, in the numbering the game's windows were
// written against. Only the bits listed here have an effect; every other bit is accepted and ignored.

#include <cstdint>

#include "window_message.h"

namespace native {

using WindowStyle = std::uint32_t;

inline constexpr WindowStyle WS_OVERLAPPED = 0x00000000;
inline constexpr WindowStyle WS_MAXIMIZEBOX = 0x00010000;
inline constexpr WindowStyle WS_MINIMIZEBOX = 0x00020000;
inline constexpr WindowStyle WS_THICKFRAME = 0x00040000;
inline constexpr WindowStyle WS_SYSMENU = 0x00080000;
inline constexpr WindowStyle WS_CAPTION = 0x00C00000;  // always removed: the skin draws the caption
inline constexpr WindowStyle WS_MAXIMIZE = 0x01000000;
inline constexpr WindowStyle WS_VISIBLE = 0x10000000;
inline constexpr WindowStyle WS_MINIMIZE = 0x20000000;
inline constexpr WindowStyle WS_POPUP = 0x80000000;
inline constexpr WindowStyle WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

inline constexpr WindowStyle WS_EX_TOPMOST = 0x00000008;
inline constexpr WindowStyle WS_EX_TOOLWINDOW = 0x00000080;  // kept out of the taskbar and pager
inline constexpr WindowStyle WS_EX_LAYERED = 0x00080000;     // per-pixel alpha
inline constexpr WindowStyle WS_EX_NOACTIVATE = 0x08000000;  // never takes the focus

// Placement flags of Window::SetPos.
using PosFlags = std::uint32_t;
inline constexpr PosFlags SWP_NOSIZE = 0x0001;
inline constexpr PosFlags SWP_NOMOVE = 0x0002;
inline constexpr PosFlags SWP_NOZORDER = 0x0004;
inline constexpr PosFlags SWP_NOACTIVATE = 0x0010;
inline constexpr PosFlags SWP_SHOWWINDOW = 0x0040;
inline constexpr PosFlags SWP_HIDEWINDOW = 0x0080;

// Insert-after values besides a real window: the empty handle stands for the top of the stacking
// order, as in the original numbering.
inline constexpr WindowHandle HWND_TOP{};
inline constexpr WindowHandle HWND_BOTTOM{~std::uint64_t{0}};

}  // namespace native
