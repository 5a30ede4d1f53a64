#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge_messages.h"

namespace bridge {

// The byte stream of a page's channel: frames, each a 4-byte little-endian payload length and the
// payload, one message in the channel's encoding (AppendEncoded in bridge/bridge_messages.h).

// The largest payload either end sends or takes. A page's biggest call text fits many times over.
inline constexpr size_t kMaxFrameSize = 32u << 20;
inline constexpr size_t kFrameHeaderSize = 4;

// Appends `message` as one frame to `out`. False, `out` unchanged, when the payload would be larger
// than kMaxFrameSize.
bool AppendFrame(const PageMessage& message, std::string& out);
bool AppendFrame(const ClientMessage& message, std::string& out);

// Cuts the bytes read from a channel into frames. A stream that breaks the format (an empty frame, or
// a length over the limit) stays broken: nothing after it can be trusted to start where a frame starts.
class FrameReader {
 public:
  enum class Result { kFrame, kNeedMore, kBroken };

  // Room for `size` more bytes after those held; Commit says how many were written there.
  char* Space(size_t size);
  void Commit(size_t written) { end_ += written; }

  // The next whole frame's payload, valid until the next call of Space. On kBroken, `why` says what
  // was wrong, for a log.
  Result Next(std::string_view& payload, std::string& why);

  // Bytes held that are not a whole frame yet.
  size_t pending() const { return end_ - begin_; }

 private:
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool broken_ = false;
};

}  // namespace bridge
