#pragma once

// The engine's user message for a bridge message, for both halves. Each half brings its own WebKit
// header (the client's or the web process's), which must come first.
#if !defined(__WEBKIT_H__) && !defined(__WEBKIT_WEB_PROCESS_EXTENSION_H__)
#error "include <webkit2/webkit2.h> or <webkit2/webkit-web-extension.h> before bridge/user_message.h"
#endif

#include <variant>

#include "bridge/bridge_messages.h"

namespace bridge {

template <typename Messages>
WebKitUserMessage* NewUserMessage(const Messages& message) {
  return std::visit([](const auto& typed) { return webkit_user_message_new(NameOf(typed), Encode(typed)); },
                    message);
}

}  // namespace bridge
