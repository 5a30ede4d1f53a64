// A page's channel between two ends in this process: what one end sends, the other reads whole and in
// order; what breaks the stream closes the channel with a reason; nothing blocks either end.
#include "bridge/page_channel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/main_loop.h"

namespace bridge {
namespace {

using test_support::RunLoopFor;
using test_support::RunLoopUntil;
using namespace std::chrono_literals;

// One end under test, recording what it reads and why it closed; the other end is a bare socket.
struct Reader {
  // The channel reports each whole frame's payload to Take and its closing reason to the lambda
  // that records it.
  explicit Reader(base::ScopedFd end, bool read_now = true)
      : channel(std::make_unique<PageChannel>(std::move(end),
                                              PageChannel::Handlers{
                                                  .on_frame = [this](std::string_view payload) { Take(payload); },
                                                  .on_closed =
                                                      [this](const std::string& why) {
                                                        closed = why;
                                                        // Resetting inside on_closed destroys the channel
                                                        // from within its own callback, so the channel must
                                                        // touch nothing of itself after calling it.
                                                        channel.reset();  // an owner may let it go right here
                                                      },
                                              },
                                              read_now)) {}

  // Decoding is left to the owner, so a payload that does not decode is recorded as a refusal and
  // the channel stays open.
  void Take(std::string_view payload) {
    Decoded<PageMessage> decoded = DecodeFromPage(payload);
    if (decoded.message) {
      messages.push_back(*decoded.message);
    } else {
      refusals.push_back(decoded.refusal);
    }
  }

  std::unique_ptr<PageChannel> channel;
  std::vector<PageMessage> messages;
  std::vector<std::string> refusals;
  std::string closed;
};

std::string Frame(const PageMessage& message) {
  std::string bytes;
  EXPECT_TRUE(AppendFrame(message, bytes));
  return bytes;
}

// MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising SIGPIPE.
void Write(int fd, const std::string& bytes) {
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

TEST(PageChannel, MessagesArriveWholeAndInOrderWithoutBlockingEitherEnd) {
  auto ends = PageChannel::NewPair();
  ASSERT_TRUE(ends);
  Reader reader(std::move(ends->first));
  std::vector<PageMessage> sent;
  for (int i = 0; i < 2000; ++i) sent.push_back(CallCppFunction{"f", std::to_string(i), i});
  // Far more than the socket holds at once: the sender queues it and goes on.
  sent.insert(sent.begin() + 1000, CallCppFunction{"big", std::string(5 << 20, 'x'), 7});
  sent.push_back(FocusedNodeChanged{true});
  // Empty handlers: this end only sends, so it never reports frames or closing.
  PageChannel writer(std::move(ends->second), {});
  // Send queues what the socket cannot take yet and returns at once, so all 2002 sends finish
  // before the reader has read anything.
  for (const PageMessage& message : sent) ASSERT_TRUE(writer.Send(message));

  ASSERT_TRUE(RunLoopUntil([&] { return reader.messages.size() == sent.size(); })) << reader.messages.size();
  EXPECT_EQ(reader.messages, sent);
  EXPECT_TRUE(reader.refusals.empty());
  EXPECT_EQ(reader.closed, "");
}

TEST(PageChannel, FramesCutAnywhereByTheStreamArriveWhole) {
  auto ends = PageChannel::NewPair();
  ASSERT_TRUE(ends);
  Reader reader(std::move(ends->first));
  // "é" is two bytes in UTF-8, so the stream is cut inside a character as well as inside frame
  // headers.
  const std::string bytes = Frame(CallCppFunction{"f", "é{}", 1}) + Frame(FocusedNodeChanged{false});
  // One byte per write with the loop run between writes lets the reader see the frames arrive in
  // single-byte pieces.
  for (char byte : bytes) {
    Write(ends->second.get(), std::string(1, byte));
    RunLoopFor(1ms);
  }
  ASSERT_TRUE(RunLoopUntil([&] { return reader.messages.size() == 2; }));
  EXPECT_EQ(reader.messages[0], PageMessage(CallCppFunction{"f", "é{}", 1}));
}

TEST(PageChannel, AStreamThatBreaksTheFormatOrEndsClosesTheChannelAfterWhatCameWhole) {
  const std::string good = Frame(FocusedNodeChanged{true});
  struct Case {
    const char* shows;
    std::string bytes;
    bool close_after;
    const char* closed;
  };
  // Four ways to break the stream: a length the limit forbids, a zero length, an end partway
  // through a frame, and an end right after a whole frame.
  const Case cases[] = {
      {"a length over the limit", good + std::string("\xff\xff\xff\x7f", 4) + "rest", false,
       "the other end sent a frame of 2147483647 bytes"},
      {"an empty frame", good + std::string(4, '\0'), false, "the other end sent a frame of 0 bytes"},
      {"an end mid-frame", good + good.substr(0, 5), true, "closed by the other end in the middle of a frame"},
      {"an end between frames", good, true, "closed by the other end"},
  };
  for (const auto& c : cases) {
    auto ends = PageChannel::NewPair();
    ASSERT_TRUE(ends);
    Reader reader(std::move(ends->first));
    Write(ends->second.get(), c.bytes);
    // Resetting the ScopedFd closes the writing end, so only the close_after cases end the stream;
    // the others close on the bad length alone.
    if (c.close_after) ends->second = base::ScopedFd();
    ASSERT_TRUE(RunLoopUntil([&] { return !reader.closed.empty(); })) << c.shows;
    EXPECT_EQ(reader.closed, c.closed) << c.shows;
    // The whole frame sent before each break is still delivered before the channel closes.
    EXPECT_EQ(reader.messages, std::vector<PageMessage>{FocusedNodeChanged{true}}) << c.shows;
    EXPECT_FALSE(reader.channel) << c.shows;
  }
}

TEST(PageChannel, AMessageThatDoesNotDecodeIsTheOwnersToRefuseAndTheChannelGoesOn) {
  auto ends = PageChannel::NewPair();
  ASSERT_TRUE(ends);
  Reader reader(std::move(ends->first));
  // A four-byte length of 1 followed by a single payload byte the decoder does not know, so the
  // frame is whole and only its content is refused.
  std::string unknown_kind = std::string("\x01\x00\x00\x00", 4) + "\x63";
  Write(ends->second.get(), unknown_kind + Frame(FocusedNodeChanged{true}));
  ASSERT_TRUE(RunLoopUntil([&] { return reader.messages.size() == 1; }));
  EXPECT_EQ(reader.refusals, std::vector<std::string>{"unknown message kind 99"});
  EXPECT_TRUE(reader.channel && reader.channel->is_open());
}

TEST(PageChannel, SendingIsRefusedForAMessageTooLargeAndWhenTheOtherEndLeavesTooMuchUnread) {
  auto ends = PageChannel::NewPair();
  ASSERT_TRUE(ends);
  PageChannel writer(std::move(ends->first), {});
  // A payload of kMaxFrameSize bytes plus the message's other fields is over the frame limit, so
  // Send refuses it before queueing anything.
  EXPECT_FALSE(writer.Send(CallCppFunction{"f", std::string(kMaxFrameSize, 'x'), 1}));

  // The other end reads nothing: the sender keeps what the socket will not take, up to its limit.
  const PageMessage large = CallCppFunction{"f", std::string(kMaxFrameSize / 2, 'x'), 1};
  int sent = 0;
  while (writer.Send(large)) ASSERT_LT(++sent, 100);
  EXPECT_TRUE(writer.backlogged());
  // Refusing a send because of the backlog does not close the channel.
  EXPECT_TRUE(writer.is_open());
}

TEST(PageChannel, AnEndNotReadingYetHearsNothingUntilItStartsButDoesHearAHangUp) {
  auto ends = PageChannel::NewPair();
  ASSERT_TRUE(ends);
  // With read_now false the channel holds the socket but reads nothing until StartReading is
  // called.
  Reader reader(std::move(ends->first), /*read_now=*/false);
  Write(ends->second.get(), Frame(FocusedNodeChanged{true}));
  RunLoopFor(100ms);  // time enough for an end that did read to have heard it
  EXPECT_TRUE(reader.messages.empty());
  reader.channel->StartReading();
  ASSERT_TRUE(RunLoopUntil([&] { return reader.messages.size() == 1; }));

  auto other = PageChannel::NewPair();
  ASSERT_TRUE(other);
  Reader waiting(std::move(other->first), /*read_now=*/false);
  // Closing the other end shows that an end which has not started reading still notices the
  // hang-up and reports it as an ordinary close.
  other->second = base::ScopedFd();
  ASSERT_TRUE(RunLoopUntil([&] { return !waiting.closed.empty(); }));
  EXPECT_EQ(waiting.closed, "closed by the other end");
}

TEST(PageChannel, OnlyALocalStreamSocketCanCarryAChannel) {
  test_support::TempFolder folder("vorl-channel");
  const std::string file = folder.Write("file", "x");
  // The second end is closed at once, because only the kind of socket the first end belongs to
  // matters here.
  auto pair_of = [](int type) {
    int ends[2] = {-1, -1};
    EXPECT_EQ(socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends), 0);
    close(ends[1]);
    return base::ScopedFd(ends[0]);
  };
  int pipe_ends[2];
  ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
  close(pipe_ends[1]);
  struct Case {
    const char* shows;
    base::ScopedFd fd;
    bool carries;
  };
  Case cases[] = {
      {"a stream socket pair", pair_of(SOCK_STREAM), true},
      {"a packet socket pair", pair_of(SOCK_SEQPACKET), false},
      {"a datagram socket pair", pair_of(SOCK_DGRAM), false},
      {"a network socket", base::ScopedFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), false},
      {"a pipe", base::ScopedFd(pipe_ends[0]), false},
      {"a file", base::ScopedFd(open(file.c_str(), O_RDONLY | O_CLOEXEC)), false},
      {"no descriptor", base::ScopedFd(), false},
  };
  // Only the AF_UNIX stream pair passes; packet and datagram pairs, a network socket, a pipe, a
  // file and -1 are all refused.
  for (const auto& c : cases) EXPECT_EQ(PageChannel::IsChannelSocket(c.fd.get()), c.carries) << c.shows;
}

}  // namespace
}  // namespace bridge
