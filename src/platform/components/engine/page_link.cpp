#include "components/engine/page_link.h"

#include <gio/gunixfdlist.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/gobject_ptr.h"
#include "bridge/user_message.h"

namespace components {

PageLink::PageLink(WebKitWebView* view, Receiver receive, Log log, bool offer_channels)
    : view_(view), receive_(std::move(receive)), log_(std::move(log)), offer_channels_(offer_channels) {}

PageLink::~PageLink() = default;

bool PageLink::ReceiveUserMessage(WebKitUserMessage* message) {
  // No page message carries a descriptor; one that does is refused before anything else is looked at.
  if (size_t closed = bridge::CloseDescriptors(message)) {
    ++refused_with_descriptors_;
    if (descriptor_log_lines_.TryTake()) {
      log_("dropped a message from a web process: " + std::to_string(refused_with_descriptors_) +
           " message(s) carrying descriptors (" + std::to_string(closed) + " in the last), closed unread");
      refused_with_descriptors_ = 0;
    }
    return false;
  }
  bridge::Decoded<bridge::PageMessage> decoded =
      bridge::DecodeFromPage(webkit_user_message_get_name(message), webkit_user_message_get_parameters(message));
  if (!decoded.message) {
    log_("dropped a message from a web process: " + decoded.refusal);
    return false;
  }
  if (std::holds_alternative<bridge::OpenChannel>(*decoded.message)) {
    OfferChannel(message);
    return true;
  }
  if (std::holds_alternative<bridge::ChannelReady>(*decoded.message)) {
    log_("dropped a message from a web process: ChannelReady: said outside a channel");
    return false;
  }
  // The answer may come on a later turn; the call's message is kept until then.
  auto held = std::make_shared<base::GObjectPtr<WebKitUserMessage>>(WEBKIT_USER_MESSAGE(g_object_ref(message)));
  Reply reply = [held](const bridge::ClientMessage& answer) {
    if (!*held) return;
    webkit_user_message_send_reply(held->get(), bridge::NewUserMessage(answer));
    held->reset();
  };
  return receive_(*decoded.message, std::move(reply));
}

void PageLink::Send(const bridge::ClientMessage& message) {
  if (channel_in_use()) {
    SendOnChannel(message);
  } else {
    webkit_web_view_send_message_to_page(view_, bridge::NewUserMessage(message), nullptr, nullptr, nullptr);
  }
}

void PageLink::CloseChannel(const std::string& why) {
  if (!channel_) return;
  log_(Prefix() + "channel closed: " + why);
  channel_.reset();
  channel_in_use_ = false;
}

// A request comes from the web process that holds the page now; a channel of an earlier one (a process
// that died, or one the page has moved away from) is closed first. The reply goes only to the process
// that asked.
void PageLink::OfferChannel(WebKitUserMessage* request) {
  CloseChannel("the page asked for a new one");
  const uint32_t id = ++channel_id_;
  base::GObjectPtr<GUnixFDList> descriptors;
  if (offer_channels_) {
    if (auto ends = bridge::PageChannel::NewPair()) {
      descriptors.reset(g_unix_fd_list_new());
      // The list holds a copy of the page's end; this one closes at the end of the block, so the
      // reply's copy is the only one left on this side, and goes with the reply.
      if (g_unix_fd_list_append(descriptors.get(), ends->second.get(), nullptr) < 0) {
        log_(Prefix() + "no channel: its descriptor could not be passed on");
        descriptors.reset();
      } else {
        channel_ = std::make_unique<bridge::PageChannel>(
            std::move(ends->first),
            bridge::PageChannel::Handlers{
                .on_frame = [this, id](std::string_view payload) { ReceiveFrame(id, payload); },
                .on_closed =
                    [this](const std::string& why) {
                      log_(Prefix() + "channel closed: " + why);
                      channel_.reset();
                      channel_in_use_ = false;
                    },
            });
      }
    } else {
      log_(Prefix() + "no channel: " + std::strerror(errno));
    }
  }
  bridge::ChannelOffer offer{id};
  WebKitUserMessage* reply =
      descriptors ? webkit_user_message_new_with_fd_list(offer.kName, bridge::Encode(offer), descriptors.get())
                  : bridge::NewUserMessage(bridge::ClientMessage(offer));
  webkit_user_message_send_reply(request, reply);
}

void PageLink::ReceiveFrame(uint32_t channel_id, std::string_view payload) {
  if (!channel_ || channel_id != channel_id_) return;
  bridge::Decoded<bridge::PageMessage> decoded = bridge::DecodeFromPage(payload);
  if (!decoded.message) {
    log_("dropped a message from a web process: " + decoded.refusal);
    return;
  }
  if (!channel_in_use_) {
    // The first word on a channel is the page taking it; anything else is a peer this side does not
    // know, and is not listened to.
    const auto* ready = std::get_if<bridge::ChannelReady>(&*decoded.message);
    if (!ready || ready->channel_id != channel_id) return CloseChannel("the page spoke on it before taking it");
    channel_in_use_ = true;
    // The last user message: the page reads the channel after it, so nothing sent before is overtaken.
    webkit_web_view_send_message_to_page(view_, bridge::NewUserMessage(bridge::ClientMessage(bridge::ChannelInUse{channel_id})),
                                         nullptr, nullptr, nullptr);
    return;
  }
  if (std::holds_alternative<bridge::OpenChannel>(*decoded.message) ||
      std::holds_alternative<bridge::ChannelReady>(*decoded.message)) {
    log_("dropped a message from a web process: " +
         std::string(std::visit([](const auto& typed) { return bridge::NameOf(typed); }, *decoded.message)) +
         ": said on the channel in use");
    return;
  }
  receive_(*decoded.message, ChannelReply(channel_id));
}

PageLink::Reply PageLink::ChannelReply(uint32_t channel_id) {
  return ToWeakCallback([this, channel_id](const bridge::ClientMessage& answer) {
    if (channel_id == channel_id_ && channel_in_use()) SendOnChannel(answer);
  });
}

void PageLink::SendOnChannel(const bridge::ClientMessage& message) {
  if (channel_->Send(message)) return;
  if (channel_->backlogged()) return CloseChannel("the page has left too much of it unread");
  log_(Prefix() + "dropped a message for the page: too large for its channel");
}

std::string PageLink::Prefix() const {
  return "browser " + std::to_string(webkit_web_view_get_page_id(view_)) + ": ";
}

}  // namespace components
