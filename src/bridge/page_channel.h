#pragma once

#include <glib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/regular_file.h"
#include "bridge/bridge_messages.h"
#include "bridge/channel_frames.h"

namespace bridge {

// One end of a page's own channel between the client and the page bridge in its web process: an
// anonymous AF_UNIX stream socket pair the client makes, one end handed to the web process. It carries
// the bridge's messages in frames (bridge/channel_frames.h) and is watched by the main context of the
// thread that made this end. Nothing here blocks: what the socket will not take at once waits here and
// goes as the other end reads.
//
// Whatever the other end writes is checked: a frame over the size limit or one that is not a message
// closes the channel, as does the other end closing or an error. The owner hears of it once, through
// `on_closed`; closing it itself (Close or destruction) says nothing.
class PageChannel {
 public:
  struct Handlers {
    // A whole frame's payload, in the order sent: one message, not checked yet. May close or destroy
    // the channel.
    std::function<void(std::string_view payload)> on_frame;
    // Why the channel closed, fit for a log. May destroy the channel.
    std::function<void(const std::string& why)> on_closed;
  };

  // Both ends of a new socket pair, close-on-exec and non-blocking; nullopt when the system refuses
  // (errno says why).
  static std::optional<std::pair<base::ScopedFd, base::ScopedFd>> NewPair();
  // True only for an AF_UNIX stream socket, the only kind a channel runs over.
  static bool IsChannelSocket(int fd);

  // Takes `fd`; reading starts at once, or with StartReading.
  PageChannel(base::ScopedFd fd, Handlers handlers, bool read_now = true);
  ~PageChannel();
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;

  void StartReading();
  bool is_reading() const { return reading_; }
  bool is_open() const { return fd_.valid(); }
  // More than kMaxUnsent waits for the other end to read.
  bool backlogged() const { return unsent_.size() - unsent_begin_ > kMaxUnsent; }

  // Queues one message for the other end. False, sending nothing, when the channel is closed, the
  // frame would be over the size limit, or the other end has left more than kMaxUnsent unread.
  bool Send(const PageMessage& message);
  bool Send(const ClientMessage& message);

  // Stops reading and writing and lets the socket go; what was not sent yet is dropped.
  void Close();

  // How much may wait for the other end to read before sending is refused.
  static constexpr size_t kMaxUnsent = 2 * kMaxFrameSize;

 private:
  struct Watch;
  template <typename Messages>
  bool SendAny(const Messages& message);
  enum class Flushed { kAll, kWaiting, kFailed };

  static gboolean Prepare(GSource* source, gint* timeout);
  static gboolean Dispatch(GSource* source, GSourceFunc, gpointer);
  void OnReady(GIOCondition ready);
  void Read();
  Flushed Flush();
  // Watches for room to write while anything waits, or after a failed write, whose error the next
  // turn then reports.
  void UpdateWatch(bool failed = false);
  // Closes and tells the owner; nothing of this object may be touched after.
  void Fail(const std::string& why);

  base::ScopedFd fd_;
  Handlers handlers_;
  GSource* watch_ = nullptr;  // one reference held
  gpointer watch_tag_ = nullptr;
  int watching_ = 0;
  bool reading_ = false;
  FrameReader reader_;
  std::string unsent_;
  size_t unsent_begin_ = 0;
  bool wrote_this_turn_ = false;  // of the loop
  bool flush_due_ = false;        // at the start of the next turn
  // Expires with this object, for callbacks that may destroy it.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace bridge
