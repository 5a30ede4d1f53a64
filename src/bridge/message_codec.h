#pragma once

#include <glib.h>

#include <optional>
#include <string>

#include "bridge/process_message.h"

namespace bridge {

// The arguments as a floating GVariant tuple: int32 as "i", bool as "b", string as "s". A string
// that is not valid UTF-8, or holds a NUL, travels with U+FFFD in place of each offending sequence,
// since a GVariant string cannot carry either.
GVariant* ToVariant(const ProcessMessage& message);

// Reads a tuple of "i", "b" and "s" children back into a message named `name`. A missing (null)
// parameter reads as no arguments. For the five bridge messages the argument types must match the
// message's own list exactly; anything else gives nullopt, so a reader can take the arguments as
// typed without checking again.
std::optional<ProcessMessage> FromVariant(std::string name, GVariant* parameters);

}  // namespace bridge
