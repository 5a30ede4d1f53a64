/*
 * Writes messages as length-prefixed frames and cuts a received byte stream back into them.
 * AppendFrame reserves the header, encodes the payload after it, then fills in the length.
 * FrameReader keeps received bytes in one buffer between begin_ and end_: Space makes room for a
 * read, Commit extends end_, and Next takes whole frames off the front.
 */
#include "bridge/channel_frames.h"

#include <cstring>

namespace bridge {
namespace {

// A buffer this large is given back once it is empty again: one big frame does not pin its size.
constexpr size_t kKeptBuffer = 1u << 20;

template <typename Messages>
bool AppendAnyFrame(const Messages& message, std::string& out) {
  const size_t start = out.size();
  // The length is known only after encoding, so the header starts as zeros.
  out.append(kFrameHeaderSize, '\0');
  AppendEncoded(message, out);
  const size_t size = out.size() - start - kFrameHeaderSize;
  if (size > kMaxFrameSize) {
    // Cutting back to `start` leaves `out` as it was.
    out.resize(start);
    return false;
  }
  // Little-endian: a 300-byte payload gives header bytes 0x2c, 0x01, 0, 0.
  for (size_t i = 0; i < kFrameHeaderSize; ++i) out[start + i] = static_cast<char>((size >> (8 * i)) & 0xff);
  return true;
}

}  // namespace

bool AppendFrame(const PageMessage& message, std::string& out) { return AppendAnyFrame(message, out); }
bool AppendFrame(const ClientMessage& message, std::string& out) { return AppendAnyFrame(message, out); }

char* FrameReader::Space(size_t size) {
  // Once everything held has been taken, the buffer restarts at zero and no bytes move.
  if (begin_ == end_) {
    begin_ = end_ = 0;
    if (buffer_.size() > kKeptBuffer) buffer_ = {};
  } else if (begin_ > 0 && buffer_.size() - end_ < size) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() - end_ < size) buffer_.resize(end_ + size);
  return buffer_.data() + end_;
}

FrameReader::Result FrameReader::Next(std::string_view& payload, std::string& why) {
  if (broken_) {
    why = "the stream broke before";
    return Result::kBroken;
  }
  if (pending() < kFrameHeaderSize) return Result::kNeedMore;
  const auto* header = reinterpret_cast<const unsigned char*>(buffer_.data() + begin_);
  size_t size = 0;
  for (size_t i = 0; i < kFrameHeaderSize; ++i) size |= static_cast<size_t>(header[i]) << (8 * i);
  if (size == 0 || size > kMaxFrameSize) {
    broken_ = true;
    why = "a frame of " + std::to_string(size) + " bytes";
    return Result::kBroken;
  }
  // An incomplete frame leaves begin_ on its header, so the next call reads that header again.
  if (pending() < kFrameHeaderSize + size) return Result::kNeedMore;
  payload = std::string_view(buffer_.data() + begin_ + kFrameHeaderSize, size);
  begin_ += kFrameHeaderSize + size;
  return Result::kFrame;
}

}  // namespace bridge
