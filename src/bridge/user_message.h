#pragma once

// The engine's user message for a bridge message, for both halves. Each half brings its own WebKit
// header (the client's or the web process's), which must come first.
#if !defined(__WEBKIT_H__) && !defined(__WEBKIT_WEB_PROCESS_EXTENSION_H__)
#error "include <webkit2/webkit2.h> or <webkit2/webkit-web-extension.h> before bridge/user_message.h"
#endif

#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <cstddef>
#include <variant>

#include "bridge/bridge_messages.h"

namespace bridge {

template <typename Messages>
WebKitUserMessage* NewUserMessage(const Messages& message) {
  return std::visit([](const auto& typed) { return webkit_user_message_new(NameOf(typed), Encode(typed)); },
                    message);
}

// Closes at once every descriptor the message carries, and answers how many there were. Only the
// client's offer of a page's channel hands one over; any other message would keep its descriptors
// open for as long as it is kept, and a process sending thousands could use up the other's table.
inline size_t CloseDescriptors(WebKitUserMessage* message) {
  GUnixFDList* list = webkit_user_message_get_fd_list(message);
  if (!list || g_unix_fd_list_get_length(list) == 0) return 0;
  gint count = 0;
  gint* descriptors = g_unix_fd_list_steal_fds(list, &count);
  for (gint i = 0; i < count; ++i) close(descriptors[i]);
  g_free(descriptors);
  return static_cast<size_t>(count);
}

}  // namespace bridge
