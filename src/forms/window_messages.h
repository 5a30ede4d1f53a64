#pragma once

#include "ui/ui_types.h"

// The start window's private messages, in the numbering the game's windows have always used.

// From the login window: open the game window on the address the message carries (a std::string
// payload owned by the message).
inline constexpr ui::MessageId kOpenGameRequest = ui::WM_USER + 100;
// From the game window: reload the login page and show the start window again.
inline constexpr ui::MessageId kBackToLoginRequest = ui::WM_USER + 101;
