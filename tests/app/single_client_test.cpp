// One client per data folder: the lock between two starts, and the raise request the second sends, with
// peers that send anything else.
#include "app/single_client.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/files.h"
#include "support/main_loop.h"

namespace {

using test_support::RunLoopUntil;
using Claim = SingleClient::Claim;

// A peer on the holder's socket, connected when made (never waiting for the holder to take it).
class Peer {
 public:
  // The socket is non-blocking, so neither connect nor the recv in ClosedByHolder can stall the
  // test. If connect fails for any reason, connected_ stays false, and the tests check it before
  // sending.
  explicit Peer(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address is zero-initialised and at most size-1 bytes are copied, so sun_path always ends in
    // a NUL. A longer path is cut short rather than overflowing.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    connected_ = connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~Peer() { close(fd_); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool connected() const { return connected_; }
  // Sends as much of `bytes` as the socket takes now.
  void Send(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      // MSG_NOSIGNAL makes a send to a holder that has already closed fail with EPIPE instead of
      // raising SIGPIPE, which would end the whole test process.
      ssize_t sent = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      // A full socket buffer (EAGAIN), an error or a zero-byte send all stop here. Whatever is
      // left of `bytes` is simply not sent.
      if (sent <= 0) return;
      at += static_cast<size_t>(sent);
    }
  }
  // This is a half-close: the holder reads end of stream after the bytes, while the peer can still
  // read the holder's own close.
  void StopSending() { shutdown(fd_, SHUT_WR); }
  // True once the holder has closed its end.
  bool ClosedByHolder() {
    char byte;
    ssize_t got = recv(fd_, &byte, 1, 0);
    // A zero-byte read is an orderly close, and any error other than EAGAIN (such as a reset)
    // counts as closed too. EAGAIN means the connection is still open with nothing to read.
    return got == 0 || (got < 0 && errno != EAGAIN);
  }

 private:
  int fd_;
  bool connected_ = false;
};

// Each test gets its own temporary folder. Every client shares the lock folder Locks(), and
// Data(name) gives a data folder path ending in "/".
class SingleClientTest : public testing::Test {
 protected:
  std::string Locks() const { return temp_.path() + "locks"; }
  std::string Data(const std::string& name) const { return temp_.path() + name + "/"; }

  // A holder of data folder "a" that counts the raise requests it is given.
  std::unique_ptr<SingleClient> ServingHolder() {
    auto holder = std::make_unique<SingleClient>(Data("a"), Locks());
    // This is EXPECT rather than ASSERT because the helper returns a value. raised_ counts each
    // raise callback the holder runs.
    EXPECT_EQ(holder->ClaimDataFolder(), Claim::kFirst);
    holder->ServeRaiseRequests([this] { ++raised_; });
    return holder;
  }

  test_support::TempFolder temp_{"vorl-single-client"};
  int raised_ = 0;
};

TEST_F(SingleClientTest, AFolderIsHeldOnceAndOtherFoldersRunBeside) {
  SingleClient first(Data("a"), Locks());
  ASSERT_EQ(first.ClaimDataFolder(), Claim::kFirst);
  SingleClient again(Data("a"), Locks());
  // A second claim on the same data folder is refused while the first client lives, but a
  // different folder in the same lock folder is claimed independently.
  EXPECT_EQ(again.ClaimDataFolder(), Claim::kTaken);
  SingleClient other(Data("b"), Locks());
  EXPECT_EQ(other.ClaimDataFolder(), Claim::kFirst);

  struct stat info {};
  ASSERT_EQ(stat(Locks().c_str(), &info), 0);
  // The mask 07777 drops the file-type bits from st_mode, so only the permission bits are
  // compared. The lock folder is expected to be reachable by its owner alone.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(SingleClientTest, ALockFolderThatIsALinkIsNotUsedAndTheClientRunsUnguarded) {
  const std::string elsewhere = temp_.path() + "elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), Locks().c_str()), 0);
  SingleClient client(Data("a"), Locks());
  EXPECT_EQ(client.ClaimDataFolder(), Claim::kUnguarded);
  EXPECT_NE(client.problem().find("another client may use the same data folder"), std::string::npos);
  // The link's target stays empty: nothing was written through the link. The client still runs,
  // reports kUnguarded and explains why in problem().
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(SingleClientTest, AHolderThatEndsLeavesNothingBehind) {
  {
    SingleClient holder(Data("a"), Locks());
    ASSERT_EQ(holder.ClaimDataFolder(), Claim::kFirst);
    EXPECT_FALSE(std::filesystem::is_empty(Locks()));
  }
  // Ending the holder removes everything it put in the lock folder, so the next claim below gets
  // kFirst.
  EXPECT_TRUE(std::filesystem::is_empty(Locks()));
  SingleClient next(Data("a"), Locks());
  EXPECT_EQ(next.ClaimDataFolder(), Claim::kFirst);
}

TEST_F(SingleClientTest, ASecondStartRaisesTheHolderOnce) {
  auto holder = ServingHolder();
  SingleClient second(Data("a"), Locks());
  ASSERT_EQ(second.ClaimDataFolder(), Claim::kTaken);
  ASSERT_TRUE(second.AskHolderToRaise());
  EXPECT_TRUE(RunLoopUntil([&] { return raised_ == 1; }));
  // Pending work runs after the first raise is seen, so a second raise from the same request would
  // show up as raised_ == 2.
  test_support::RunPending();
  EXPECT_EQ(raised_, 1);
}

TEST_F(SingleClientTest, AHolderKilledWithoutCleaningUpBlocksNoStart) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child holds the claim and reports the result over the pipe. pause() then keeps it alive,
  // holding the folder until it is killed.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SingleClient holder(Data("a"), Locks());
    char claimed = holder.ClaimDataFolder() == Claim::kFirst ? '1' : '0';
    [[maybe_unused]] ssize_t written = write(ready[1], &claimed, 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char claimed = 0;
  ASSERT_EQ(read(ready[0], &claimed, 1), 1);
  close(ready[0]);
  ASSERT_EQ(claimed, '1');
  SingleClient while_alive(Data("a"), Locks());
  EXPECT_EQ(while_alive.ClaimDataFolder(), Claim::kTaken);

  // SIGKILL skips the holder's destructor, so its files stay behind. waitpid returns only once the
  // child is gone, so the claim below cannot race with it.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // Its lock file and its socket are still there; the next start takes the folder and answers.
  auto holder = ServingHolder();
  SingleClient second(Data("a"), Locks());
  ASSERT_EQ(second.ClaimDataFolder(), Claim::kTaken);
  ASSERT_TRUE(second.AskHolderToRaise());
  EXPECT_TRUE(RunLoopUntil([&] { return raised_ == 1; }));
}

// No holder was ever started here, so nothing answers and the request reports false.
TEST_F(SingleClientTest, ANobodyToAskIsNoHolder) {
  SingleClient second(Data("a"), Locks());
  EXPECT_FALSE(second.AskHolderToRaise());
}

struct HostileCase {
  const char* what;
  std::string bytes;
  // kEnds half-closes after the bytes, kKeepsSending adds 4096 more bytes on every check, and
  // kWaits sends nothing more and keeps the connection open.
  enum Then { kEnds, kKeepsSending, kWaits } then;  // after the bytes
};

class HostilePeerTest : public SingleClientTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePeerTest, IsClosedWithoutARaiseAndTheNextRealStartIsHeard) {
  auto holder = ServingHolder();
  Peer peer(holder->socket_path());
  ASSERT_TRUE(peer.connected());
  peer.Send(GetParam().bytes);
  if (GetParam().then == HostileCase::kEnds) peer.StopSending();
  EXPECT_TRUE(RunLoopUntil([&] {
    // The stream is topped up on every check, so the holder is only seen closing if it stops
    // reading on its own rather than waiting for the sender to finish.
    if (GetParam().then == HostileCase::kKeepsSending) peer.Send(std::string(4096, 'r'));
    return peer.ClosedByHolder();
  })) << "the holder kept the connection";
  test_support::RunPending();
  // None of the cases, including a lone "raise" followed by more text or a partial one, may
  // trigger the callback.
  EXPECT_EQ(raised_, 0);

  // The holder must still accept and act on a proper request after dealing with the bad peer.
  SingleClient second(Data("a"), Locks());
  ASSERT_EQ(second.ClaimDataFolder(), Claim::kTaken);
  ASSERT_TRUE(second.AskHolderToRaise());
  EXPECT_TRUE(RunLoopUntil([&] { return raised_ == 1; }));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HostilePeerTest,
    testing::Values(HostileCase{"garbage", "\x01\xff\xfe garbage\n", HostileCase::kEnds},
                    HostileCase{"another command", "quit\n", HostileCase::kEnds},
                    HostileCase{"a raise with a path", "raise /tmp/elsewhere\n", HostileCase::kEnds},
                    HostileCase{"a raise and more", "raise\nquit\n", HostileCase::kEnds},
                    HostileCase{"a raise in capitals", "RAISE\n", HostileCase::kEnds},
                    HostileCase{"a raise cut short", "rais", HostileCase::kEnds},
                    HostileCase{"nothing at all", "", HostileCase::kEnds},
                    HostileCase{"a megabyte and more", std::string(1 << 20, 'r'), HostileCase::kKeepsSending},
                    // Neither ends nor finishes: the deadline closes them.
                    HostileCase{"the start of a raise, then silence", "rai", HostileCase::kWaits},
                    HostileCase{"silence", "", HostileCase::kWaits}),
    test_support::NameByWhat());

// Twenty connections that stay open without sending must not keep the holder from reaching the
// real request that comes after them.
TEST_F(SingleClientTest, PeersThatNeverSpeakDoNotLockOutARealStart) {
  auto holder = ServingHolder();
  std::vector<std::unique_ptr<Peer>> silent;
  for (int i = 0; i < 20; ++i) silent.push_back(std::make_unique<Peer>(holder->socket_path()));
  // Let the holder take them all in before the real start comes.
  test_support::RunPending();
  SingleClient second(Data("a"), Locks());
  ASSERT_EQ(second.ClaimDataFolder(), Claim::kTaken);
  ASSERT_TRUE(second.AskHolderToRaise());
  EXPECT_TRUE(RunLoopUntil([&] { return raised_ == 1; }));
}

TEST_F(SingleClientTest, AProcessOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
  auto holder = ServingHolder();
  // As if the other user had got past the folder's permissions some other way.
  ASSERT_EQ(chmod(temp_.path().c_str(), 0711), 0);
  ASSERT_EQ(chmod(Locks().c_str(), 0711), 0);
  ASSERT_EQ(chmod(holder->socket_path().c_str(), 0777), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit codes 2 and 3 tell apart a failed switch of ids and a failed connect; 0 means the
    // request was sent.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    Peer peer(holder->socket_path());
    if (!peer.connected()) _exit(3);
    peer.Send(std::string(SingleClient::kRaiseRequest));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Connections are taken in the order they came: once the player's own start is heard, the other
  // user's request has been dealt with too.
  SingleClient second(Data("a"), Locks());
  // The request works without a prior claim, since it only needs the holder's socket.
  ASSERT_TRUE(second.AskHolderToRaise());
  EXPECT_TRUE(RunLoopUntil([&] { return raised_ > 0; }));
  test_support::RunPending();
  // Exactly one raise, from the player's own start, shows that the other user's request was
  // refused.
  EXPECT_EQ(raised_, 1);
}

}  // namespace
