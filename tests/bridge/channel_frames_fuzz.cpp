// A page's channel is read by the client from a web process it does not trust, and by the web process
// from the client: whatever bytes arrive, however the stream cuts them, the frame reader either yields
// frames or says the stream is broken, and a message decoded from a frame encodes back to that frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "bridge/channel_frames.h"

namespace {

template <typename Messages>
void CheckPayload(std::string_view payload, bridge::Decoded<Messages> (*decode)(std::string_view)) {
  bridge::Decoded<Messages> decoded = decode(payload);
  if (!decoded.message) {
    if (decoded.refusal.empty()) std::abort();
    return;
  }
  std::string again;
  bridge::AppendEncoded(*decoded.message, again);
  if (again != payload) std::abort();
}

}  // namespace

// Input: one byte giving the size of the pieces the stream is read in, then the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t piece = data[0] + 1u;
  bridge::FrameReader reader;
  for (size_t at = 1; at < size; at += piece) {
    const size_t length = std::min(piece, size - at);
    std::memcpy(reader.Space(length), data + at, length);
    reader.Commit(length);
    std::string_view payload;
    std::string why;
    for (;;) {
      bridge::FrameReader::Result result = reader.Next(payload, why);
      if (result == bridge::FrameReader::Result::kNeedMore) break;
      if (result == bridge::FrameReader::Result::kBroken) {
        if (why.empty()) std::abort();
        return 0;
      }
      if (payload.empty() || payload.size() > bridge::kMaxFrameSize) std::abort();
      CheckPayload(payload, bridge::DecodeFromPage);
      CheckPayload(payload, bridge::DecodeFromClient);
    }
  }
  return 0;
}
