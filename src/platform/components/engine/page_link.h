#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/token_bucket.h"
#include "base/weak_callback.h"
#include "bridge/bridge_messages.h"
#include "bridge/page_channel.h"

namespace components {

// The client's end of one browser's talk with the page bridge in its web process. The web process asks
// for the page's own channel (a socket pair this side makes, one end handed over in the reply); until
// it has taken it, and again should it close, the engine's user messages carry the bridge's messages.
// Every message is checked here (bridge::DecodeFromPage) before anyone acts on it; one that fails is
// logged and dropped.
//
// The channel belongs to the web process that asked for it: it closes when that process ends
// (CloseChannel), when the page asks again (a new process took the page over), or with this link. An
// answer to a call goes back the way the call came, and is dropped should that way be gone: the call
// came from a process that is gone, and its successor counts its calls from zero again.
class PageLink : public base::SupportWeakCallback {
 public:
  // Answers a page's call, at most once.
  using Reply = std::function<void(const bridge::ClientMessage&)>;
  // A checked message from the page, and how to answer it when it is a call. False when the message
  // was not taken (the receiver logs why).
  using Receiver = std::function<bool(const bridge::PageMessage&, Reply)>;
  using Log = std::function<void(const std::string&)>;

  // `view` is not owned and must outlive the link. With `offer_channels` false every request is
  // answered with no channel, and user messages carry everything.
  PageLink(WebKitWebView* view, Receiver receive, Log log, bool offer_channels = true);
  ~PageLink() override;
  PageLink(const PageLink&) = delete;
  PageLink& operator=(const PageLink&) = delete;

  // A user message from the view's page. False when it was not taken.
  bool ReceiveUserMessage(WebKitUserMessage* message);
  // To the page: on its channel when both ends use it, else as a user message.
  void Send(const bridge::ClientMessage& message);
  // The page's web process has ended; its channel goes with it. `why` is for the log.
  void CloseChannel(const std::string& why);

  bool channel_in_use() const { return channel_ && channel_in_use_; }

 private:
  void OfferChannel(WebKitUserMessage* request);
  void ReceiveFrame(uint32_t channel_id, std::string_view payload);
  // Answers go on the channel the call came on, while it is still the page's.
  Reply ChannelReply(uint32_t channel_id);
  void SendOnChannel(const bridge::ClientMessage& message);
  std::string Prefix() const;

  WebKitWebView* view_;
  Receiver receive_;
  Log log_;
  bool offer_channels_;
  std::unique_ptr<bridge::PageChannel> channel_;
  uint32_t channel_id_ = 0;  // of the current channel; each new one counts up
  bool channel_in_use_ = false;
  // Messages refused for carrying descriptors are logged a few lines at a time, each counting them.
  base::TokenBucket descriptor_log_lines_{3, std::chrono::seconds(10)};
  size_t refused_with_descriptors_ = 0;
};

}  // namespace components
