#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The game window's title as the game address carries it: after the address's first "|" come two
// percent-encoded texts in the desktop's legacy code page, "|first|second", shown as "first-second".
// Without a second "|" the one text stands for both. Nullopt when the address has no "|" at all.
// The title keeps no control characters, bidi controls or zero-width characters, and is cut to
// kMaxGameTitleLength UTF-16 units.
inline constexpr size_t kMaxGameTitleLength = 256;
std::optional<std::string> GameTitleFromAddress(std::string_view game_address);
