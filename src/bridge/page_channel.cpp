#include "bridge/page_channel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/callback_boundary.h"

namespace bridge {
namespace {

constexpr size_t kReadChunk = 64u << 10;
// Read in one turn of the loop at most, so that a peer that writes without pause cannot hold the
// thread; the rest waits for the next turn.
constexpr size_t kReadPerTurn = 1u << 20;

std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

struct PageChannel::Watch {
  GSource source;
  PageChannel* channel;
};

std::optional<std::pair<base::ScopedFd, base::ScopedFd>> PageChannel::NewPair() {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) return std::nullopt;
  return std::make_pair(base::ScopedFd(ends[0]), base::ScopedFd(ends[1]));
}

bool PageChannel::IsChannelSocket(int fd) {
  struct stat status {};
  if (fd < 0 || fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  int value = 0;
  socklen_t length = sizeof value;
  if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &value, &length) != 0 || value != AF_UNIX) return false;
  length = sizeof value;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &value, &length) == 0 && value == SOCK_STREAM;
}

PageChannel::PageChannel(base::ScopedFd fd, Handlers handlers, bool read_now)
    : fd_(std::move(fd)), handlers_(std::move(handlers)), reading_(read_now) {
  if (!fd_.valid()) return;
  // The end may have come from another process, which decides nothing about how it is used here.
  int flags = fcntl(fd_.get(), F_GETFL);
  if (flags >= 0) fcntl(fd_.get(), F_SETFL, flags | O_NONBLOCK);
  static GSourceFuncs funcs = {Prepare, nullptr, Dispatch, nullptr, nullptr, nullptr};
  watch_ = g_source_new(&funcs, sizeof(Watch));
  reinterpret_cast<Watch*>(watch_)->channel = this;
  g_source_set_name(watch_, "page channel");
  watching_ = reading_ ? G_IO_IN : 0;
  watch_tag_ = g_source_add_unix_fd(watch_, fd_.get(), GIOCondition(watching_));
  GMainContext* context = g_main_context_ref_thread_default();
  g_source_attach(watch_, context);
  g_main_context_unref(context);
}

PageChannel::~PageChannel() { Close(); }

void PageChannel::Close() {
  if (watch_) {
    g_source_destroy(watch_);
    g_source_unref(std::exchange(watch_, nullptr));
  }
  fd_ = base::ScopedFd();
  reading_ = false;
  unsent_.clear();
  unsent_begin_ = 0;
  flush_due_ = false;
}

void PageChannel::StartReading() {
  if (!is_open() || reading_) return;
  reading_ = true;
  UpdateWatch();
}

template <typename Messages>
bool PageChannel::SendAny(const Messages& message) {
  if (!is_open() || backlogged()) return false;
  const bool was_idle = unsent_begin_ == unsent_.size();
  if (!AppendFrame(message, unsent_)) return false;
  if (!was_idle) return true;  // goes after what waits already
  if (wrote_this_turn_) {
    // More in one turn (a page's burst of calls, a batch of answers) goes together at the end of
    // the turn: one write instead of one each, and the other end woken once.
    flush_due_ = true;
    return true;
  }
  // The first of a turn is written at once: the other end hears of it without waiting for the
  // turn to end. A failure is left for the watch, so the owner never hears of a close from inside
  // its own call.
  wrote_this_turn_ = true;
  if (Flush() == Flushed::kFailed) UpdateWatch(/*failed=*/true);
  return true;
}

bool PageChannel::Send(const PageMessage& message) { return SendAny(message); }

bool PageChannel::Send(const ClientMessage& message) { return SendAny(message); }

gboolean PageChannel::Prepare(GSource* source, gint* timeout) {
  PageChannel* channel = reinterpret_cast<Watch*>(source)->channel;
  channel->wrote_this_turn_ = false;
  *timeout = -1;
  return channel->flush_due_;
}

gboolean PageChannel::Dispatch(GSource* source, GSourceFunc, gpointer) {
  auto* watch = reinterpret_cast<Watch*>(source);
  PageChannel* channel = watch->channel;
  GIOCondition ready = g_source_query_unix_fd(source, channel->watch_tag_);
  std::weak_ptr<char> alive = channel->alive_;
  base::CatchAtBoundary("page channel", [&](const std::string& why) {
    if (!alive.expired() && channel->is_open()) channel->Fail(why);
  }, [&] { channel->OnReady(ready); });
  return G_SOURCE_CONTINUE;
}

void PageChannel::OnReady(GIOCondition ready) {
  std::weak_ptr<char> alive = alive_;
  if (reading_ && (ready & (G_IO_IN | G_IO_HUP | G_IO_ERR))) {
    Read();
    if (alive.expired() || !is_open()) return;
  } else if (!reading_ && (ready & (G_IO_HUP | G_IO_ERR))) {
    // Not reading yet, so a hang-up is all there is to hear.
    Fail("closed by the other end");
    return;
  }
  // Also what was sent while the frames just read were handled: it goes in one write, now.
  flush_due_ = false;
  if (unsent_begin_ < unsent_.size() && Flush() == Flushed::kFailed) Fail(SystemError("write failed"));
}

void PageChannel::Read() {
  std::weak_ptr<char> alive = alive_;
  for (size_t taken = 0; taken < kReadPerTurn;) {
    ssize_t got = recv(fd_.get(), reader_.Space(kReadChunk), kReadChunk, MSG_DONTWAIT);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got < 0) return Fail(SystemError("read failed"));
    if (got == 0) {
      return Fail(reader_.pending() ? "closed by the other end in the middle of a frame"
                                    : "closed by the other end");
    }
    reader_.Commit(static_cast<size_t>(got));
    taken += static_cast<size_t>(got);
    std::string_view payload;
    std::string why;
    for (;;) {
      FrameReader::Result result = reader_.Next(payload, why);
      if (result == FrameReader::Result::kNeedMore) break;
      if (result == FrameReader::Result::kBroken) return Fail("the other end sent " + why);
      if (handlers_.on_frame) handlers_.on_frame(payload);
      if (alive.expired() || !reading_) return;
    }
  }
}

PageChannel::Flushed PageChannel::Flush() {
  while (unsent_begin_ < unsent_.size()) {
    ssize_t sent = send(fd_.get(), unsent_.data() + unsent_begin_, unsent_.size() - unsent_begin_,
                        MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      unsent_begin_ += static_cast<size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      UpdateWatch();
      return Flushed::kWaiting;
    } else {
      return Flushed::kFailed;
    }
  }
  unsent_.clear();
  unsent_begin_ = 0;
  UpdateWatch();
  return Flushed::kAll;
}

void PageChannel::UpdateWatch(bool failed) {
  int condition = reading_ ? G_IO_IN : 0;
  if (failed || unsent_begin_ < unsent_.size()) condition |= G_IO_OUT;
  // Changing the watch wakes the loop, so it is changed only when it must.
  if (!watch_ || condition == watching_) return;
  watching_ = condition;
  g_source_modify_unix_fd(watch_, watch_tag_, GIOCondition(condition));
}

void PageChannel::Fail(const std::string& why) {
  Close();
  // Moved out first: the owner may destroy this channel, and the handler with it.
  auto on_closed = std::move(handlers_.on_closed);
  handlers_ = {};
  if (on_closed) on_closed(why);
}

}  // namespace bridge
